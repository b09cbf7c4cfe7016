/*
 * Presets six check boxes from two optional lists and reads them back as lists, with boxes()
 * fixing the order shared by the presets and both results.
 */
#include "PrintChoiceDialog.h"
#include "printJobData.h"
#include "ui_PrintChoiceDialog.h"

PrintChoiceDialog::PrintChoiceDialog(QWidget *parent, QList<bool> *enabled, QList<bool> *checked)
    : QDialog(parent), ui(new Ui::PrintChoiceDialog)
{
    ui->setupUi(this);
    const QList<QCheckBox *> all = boxes();
    // One list that is null or too short sets both aside, which keeps at(i) within range.
    const bool given = enabled && checked && enabled->size() >= printDocumentCount
        && checked->size() >= printDocumentCount;
    for (int i = 0; i < all.size(); ++i) {
        all[i]->setEnabled(given ? enabled->at(i) : true);
        all[i]->setChecked(given ? checked->at(i) : false);
    }
}

PrintChoiceDialog::~PrintChoiceDialog()
{
    delete ui;
}

QList<bool> PrintChoiceDialog::checkedChoices() const
{
    QList<bool> choices;
    for (const QCheckBox *box : boxes())
        choices.append(box->isChecked());
    return choices;
}

QList<bool> PrintChoiceDialog::printableChoices() const
{
    QList<bool> choices;
    for (const QCheckBox *box : boxes())
        choices.append(box->isEnabled() && box->isChecked());
    return choices;
}

QList<QCheckBox *> PrintChoiceDialog::boxes() const
{
    // The position here is the document's index in each list, so reordering would attach callers'
    // presets and results to other documents.
    return {ui->factoryBox, ui->serviceBox, ui->warrantyBox, ui->progBox, ui->factProgBox,
            ui->shoreBase};
}
