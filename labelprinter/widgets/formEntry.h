// Checks and fills that the print widgets' forms share.
#ifndef LABELPRINTER_FORMENTRY_H
#define LABELPRINTER_FORMENTRY_H

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QList>
#include <QSpinBox>
#include <QString>

class QLineEdit;

// The box without title or parent that refuses to print: "All information must be filled".
void showMissingInformation();

// Puts the MID and country of the 15-digit ID in hexEdit into countryEdit; any other length
// shows "15 HexID required" instead and changes nothing.
void showCountryOfHexId(const QLineEdit *hexEdit, QLineEdit *countryEdit);

// Entries 11 to 16 of a print list into the adjustment controls of a form (ratio, x and y
// offsets, paper, orientation, border): a paper or orientation the list does not name keeps the
// current choice; the border is checked exactly when entry 16 is "true". The list must hold them.
template <class Form>
void applyPaperAdjustments(const QList<QString> &d, Form *ui)
{
    ui->doubleSpinBoxRatio->setValue(d.at(11).toDouble());
    ui->spinBoxXOffset->setValue(d.at(12).toInt());
    ui->spinBoxYOffset->setValue(d.at(13).toInt());
    const int paper = ui->paperSizeBox->findText(d.at(14));
    if (paper >= 0)
        ui->paperSizeBox->setCurrentIndex(paper);
    const int orientation = ui->paperOrienBox->findText(d.at(15));
    if (orientation >= 0)
        ui->paperOrienBox->setCurrentIndex(orientation);
    ui->checkBoxBorder->setChecked(d.at(16) == QLatin1String("true"));
}

#endif
