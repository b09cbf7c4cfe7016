// The test-house page: shows the beacon's identity and test counters, and writes test LiveCode
// records, live-mode auto-tests and the test transmitter parameters through the main window.
#ifndef VESSORA_MWTUVTAB_H
#define VESSORA_MWTUVTAB_H

#include "UNvField.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class UProdSql;

namespace Ui {
class MwTuvTab;
}

class MwTuvTab : public QWidget
{
    Q_OBJECT

public:
    explicit MwTuvTab(QWidget *parent);
    ~MwTuvTab() override;

    // The productInfos list for the hex-ID dialog: "HexID:", "AutoAct:true", "PosDataSrc:"
    // and, for products with the 121.5 option, "Aux:121.5".
    QStringList buildProductInfos(UProdSql *catalogue);

    // The record that "Write Hex ID" and "Write All" write.
    QString selectedRecord() const { return selectedLiveCode; }

signals:
    void sigWriteParams();
    void sigSendSpecCmd(QString command);
    void sigWriteParam(QString param, QString hexId);
    void sigResetBattery();

public slots:
    void slotSetInformations(QList<UNvField> nvfields);
    void slotSetEnable(bool ena);
    void slotClear();

private slots:
    void slotWriteHexId();
    void slotWriteAutoTest();
    void slotGenerateHexId();
    void slotSetEnaHom(bool ena);
    void slotWriteAllButton();
    void slotUpdateProt(int index);
    void slotSetEnaMorse(bool ena);
    void slotWriteParameters();
    void slotUpdateLocProt(int index);
    void slotSpecificData(QString command, QString data);
    void slotResetBatt();

private:
    void showSelectedRecord();
    void writeParam(const char *path, const QString &value);
    void writeTransmitterParams(bool withAutoTest);

    Ui::MwTuvTab *ui;
    QStringList userTestNames;
    QStringList userTestRecords;
    QStringList standardTestNames;
    QStringList standardTestRecords;
    QStringList nationalTestNames;
    QStringList nationalTestRecords;
    QStringList locationTypes;
    QStringList liveModeNames;
    QStringList liveModeCodes;
    int protocolCounts[3];
    QList<QStringList> testNames;
    QList<QStringList> testRecords;
    QString beaconLiveCode;
    QString pcbIdent;
    QString selectedLiveCode;
    QStringList testProtocols;
};

#endif
