// Asks the operator which of the six documents of a print job to print.
#ifndef VESSORA_PRINTCHOICEDIALOG_H
#define VESSORA_PRINTCHOICEDIALOG_H

#include <QDialog>
#include <QList>

class QCheckBox;

namespace Ui {
class PrintChoiceDialog;
}

class PrintChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    // Box i is enabled as enabled[i] and checked as checked[i] (both lists at least six
    // long); with either list null every box is enabled and none is checked.
    PrintChoiceDialog(QWidget *parent, QList<bool> *enabled, QList<bool> *checked);
    ~PrintChoiceDialog() override;

    // Checked state of the six boxes, in the order of the documents.
    QList<bool> checkedChoices() const;
    // Whether each box is both enabled and checked: the documents to print.
    QList<bool> printableChoices() const;

private:
    QList<QCheckBox *> boxes() const;

    Ui::PrintChoiceDialog *ui;
};

#endif
