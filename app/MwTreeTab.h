// Parameter tree page (tab 0). Stand-in until the page itself is built: it carries only the
// signals and slots the main window connects.
#ifndef VESSORA_MWTREETAB_H
#define VESSORA_MWTREETAB_H

#include "UNvField.h"

#include <QWidget>

class MwTreeTab : public QWidget
{
    Q_OBJECT

public:
    explicit MwTreeTab(QWidget *parent = nullptr);

signals:
    void sigReadParam(QString name, QString paramFullName);
    void sigWriteParam(QString paramFullName, QString value);
    void sigUpdateBuffer(QString name, QString value);

public slots:
    void slotClear();
    void slotSetEnable(bool ena);
    void slotSetInformations(QList<UNvField> nvfields);
};

#endif
