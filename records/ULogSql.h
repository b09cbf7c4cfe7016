// The workstation's programming log LocalLogs.db in the per-user folder: one Programming row
// per programmed beacon. The table is created when missing. The connection
// "Local_Logs_Connection" stays registered; the destructor of the last live
// wrapper closes it.
#ifndef VESSORA_ULOGSQL_H
#define VESSORA_ULOGSQL_H

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class ULogSql : public QWidget
{
    Q_OBJECT

public:
    explicit ULogSql(QWidget *parent = nullptr);
    ~ULogSql() override;

    // <per-user folder>/LocalLogs.db
    static QString databasePath();

    // Runs a complete statement; its first column, rows joined by ';', or "".
    QString execQuery(const QString &statement);

    // serial number, model, brand, hex ID, Z number, PCB serial number, AIS, GNSS. The
    // numbers are read as decimal (0 when not a number); DATE is the local time of insertion.
    // True when the row was stored; else lastError() says why.
    bool addProgramming(const QStringList &values);
    bool serialExistsForPcb(const QString &pcbSn);
    bool serialExistsForHexId(const QString &hexId);
    QStringList pcbSerialsByHexId(const QString &hexId);

    // Why the last statement failed (the log's path and the error); empty after one that ran.
    // An answer given with a failure says nothing about the log's rows.
    QString lastError() const { return m_lastError; }

private:
    QString execQuery(const QString &statement, const QVariantList &values);

    QSqlDatabase m_db;
    QString m_lastError;
    QString m_setupError; // why the log's table could not be made, when it could not

};

#endif
