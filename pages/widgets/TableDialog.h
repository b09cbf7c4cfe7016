// Modal dialog showing texts side by side in a read-only table, with OK and Cancel. List c
// holds the texts of column c; from the second row down, rows whose columns 1 and 2 differ
// are marked yellow.
#ifndef VESSORA_TABLEDIALOG_H
#define VESSORA_TABLEDIALOG_H

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

namespace Ui {
class TableDialog;
}

class TableDialog : public QDialog
{
    Q_OBJECT

public:
    // The row count is the length of list 0; a cell missing from a shorter list is empty.
    // A row whose columns 1 and 2 hold one of the pairs of sameTexts (in that order) is not
    // marked: both sides name one value in their own words.
    TableDialog(QWidget *parent, const QList<QStringList> &columns,
                const QList<QPair<QString, QString>> &sameTexts = {});
    ~TableDialog() override;

private:
    Ui::TableDialog *ui;
};

#endif
