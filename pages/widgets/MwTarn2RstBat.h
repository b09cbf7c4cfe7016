// Service page of the Tarn2 range (tab 2 of the main window): what identifies the beacon, its
// time counters, the battery reset with the live-usage limit of the chosen battery, and the
// GNSS enable patch for firmware 2.04 and older.
#ifndef VESSORA_MWTARN2RSTBAT_H
#define VESSORA_MWTARN2RSTBAT_H

#include "UNvField.h"
#include "tarn2Values.h"

#include <QWidget>

class Ui_MwTarn2RstBat;

class MwTarn2RstBat : public QWidget
{
    Q_OBJECT

public:
    explicit MwTarn2RstBat(QWidget *parent = nullptr);
    ~MwTarn2RstBat() override;

signals:
    void sigResetBattery();
    void sigSendSpecCmd(QString command);
    void sigWriteParam(QString paramFullName, QString value);

public slots:
    void slotClear();
    void slotPatchBeacon();
    void slotSetEnable(bool ena);
    void slotSetInformations(QList<UNvField> nvfields);
    void slotSpecificData(QString command, QString data);
    void slotResetBatt();

private:
    // Status, bar colour and button of the patch group for the GNSS value.
    void showPatchStatus(bool patched);
    void showModel(int code);
    void showEsn(const QString &hex);

    Ui_MwTarn2RstBat *ui;
    bool resendVer = false;
    int modelCode = int(unknownModelCode);
    // The model whose default battery size the battery boxes were last set to.
    int batteryModel = int(unknownModelCode);
    int gnssEnable = 0;
    double firmware = 0.0;
};

#endif
