// Service page of the Tarn2 range: battery reset and patch (tab 2). Stand-in until the beacon
// pages are built: it carries only the signals and slots the main window connects.
#ifndef VESSORA_MWTARN2RSTBAT_H
#define VESSORA_MWTARN2RSTBAT_H

#include "UNvField.h"

#include <QWidget>

class MwTarn2RstBat : public QWidget
{
    Q_OBJECT

public:
    explicit MwTarn2RstBat(QWidget *parent = nullptr);

signals:
    void sigResetBattery();
    void sigWriteParam(QString paramFullName, QString value);
    void sigSendSpecCmd(QString command);

public slots:
    void slotClear();
    void slotSetEnable(bool ena);
    void slotSetInformations(QList<UNvField> nvfields);
    void slotSpecificData(QString command, QString data);
};

#endif
