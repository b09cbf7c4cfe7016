// Production page of the Tarn2 range (tab 1). Stand-in until the beacon pages are built: it
// carries only the signals and slots the main window connects.
#ifndef VESSORA_MWTARN2ASTAB_H
#define VESSORA_MWTARN2ASTAB_H

#include "UNvField.h"

#include <QWidget>

class MwTarn2AsTab : public QWidget
{
    Q_OBJECT

public:
    explicit MwTarn2AsTab(QWidget *parent = nullptr);

signals:
    void sigWriteParams();
    void sigImport(QString filename);
    void sigSavePath(QString key, QString path);
    void sigSendSpecCmd(QString command);
    void sigWriteParam(QString paramFullName, QString value);
    void sigUpdateBuffer(QList<UNvField> nvfields);
    void sigResetHistory();

public slots:
    void slotClear();
    void slotSetEnable(bool ena);
    void slotSetInformations(QList<UNvField> nvfields);
    void slotUserPath(QList<QString> userPrefs);
    void slotSpecificData(QString command, QString data);
};

#endif
