// The workstation's preferences in Preferences.db of the per-user folder: the three printers
// (table Preferences), label position settings per model and label type (Labels) and a use
// counter per MID (MID). Missing tables are created at construction. The connection
// "Preferences" stays registered; the destructor of the last live
// wrapper closes it.
#ifndef VESSORA_UPREFSQL_H
#define VESSORA_UPREFSQL_H

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class UPrefSql : public QWidget
{
    Q_OBJECT

public:
    explicit UPrefSql(QWidget *parent = nullptr);
    ~UPrefSql() override;

    // <per-user folder>/Preferences.db
    static QString databasePath();

    // Runs a complete statement; its first column, rows joined by ';', or "".
    QString execQuery(const QString &statement);

    QString getPrinter();
    QString getPrinterLabel();
    QString getPrinterRear();
    void setPrinter(const QString &name);
    void setPrinterLabel(const QString &name);
    void setPrinterRear(const QString &name);

    // ratio, offsetX, offsetY, size, orientation, border: always six texts.
    QStringList getLabelSettings(const QString &model, const QString &labelType);
    void setLabelSettings(const QString &model, const QString &labelType,
                          const QStringList &values);

    void incMidUse(const QString &mid);
    QStringList sortMidList(const QStringList &mids);

private:
    QString execQuery(const QString &statement, const QVariantList &values);
    QString preference(const char *type);
    void setPreference(const char *type, const QString &name);
    QStringList knownMids();

    QSqlDatabase m_db;
};

#endif
