// Parameter tree page (tab 0): every parameter of the beacon's NVRAM layout as a row of a
// nine-column tree, with hex and decimal editing of the pending value, Read Item, Write Item,
// a filter on the parameter paths, and expanding and collapsing of the groups.
#ifndef VESSORA_MWTREETAB_H
#define VESSORA_MWTREETAB_H

#include "UNvField.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTreeWidgetItem;

namespace Ui {
class MwTreeTab;
}

class MwTreeTab : public QWidget
{
    Q_OBJECT

public:
    explicit MwTreeTab(QWidget *parent = nullptr);
    ~MwTreeTab() override;

    // Shows the items of a parsed layout (position k is the row of the field whose index is k).
    // The tree widget takes them over. Call slotClear() before handing over another tree.
    void setTreeItems(QList<QTreeWidgetItem *> items);

signals:
    void sigReadParam(QString name, QString paramFullName);
    void sigWriteParam(QString paramFullName, QString value);
    void sigUpdateBuffer(QString name, QString value);

public slots:
    void slotClear();
    void slotSetEnable(bool ena);
    void slotSetInformations(QList<UNvField> nvfields);
    void slotFilterParam(QString text);
    void slotClickTree(QTreeWidgetItem *item);
    void slotEditTreeVal(QTreeWidgetItem *item, int column);
    void slotUpdateVal(QTreeWidgetItem *item, int column);
    void slotPlusButton();
    void slotMinusButton();
    void slotReadButton();
    void slotWriteButton();

private:
    void linkItemChanged();
    void unlinkItemChanged();
    void setItemButtonsEnabled(bool enable);
    void collapseGroups(bool keepProduct);
    // Puts the cell's last accepted text back and tells the operator why (a warning box).
    void refuseEdit(QTreeWidgetItem *item, int column, const QString &message);

    Ui::MwTreeTab *ui;
    QList<QTreeWidgetItem *> treeItems;
    // The fields last shown, by item position: what an edited value must fit.
    QHash<int, UNvField> shownFields;
    QStringList headerLabels;
    int refusalsShowing = 0; // refusal boxes waiting or open
};

#endif
