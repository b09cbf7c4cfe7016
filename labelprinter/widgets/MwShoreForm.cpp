/*
 * Takes a serial number and a brand from a print list into the form's fields, then prints the
 * serial number as the only value on the PDF form chosen by the brand.
 */
#include "MwShoreForm.h"
#include "ui_MwShoreForm.h"

#include "formEntry.h"
#include "pdfFormPrint.h"

#include <QDebug>

MwShoreForm::MwShoreForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::MwShoreForm)
{
    ui->setupUi(this);
}

MwShoreForm::~MwShoreForm()
{
    delete ui;
}

bool MwShoreForm::setPrintData(QList<QString> *printData)
{
    if (!printData || printData->size() < 2) {
        qDebug() << "MwShoreForm: Not enough input informations";
        return false;
    }
    ui->lineEditSerialNb->setText(printData->at(0));
    ui->lineEditBrand->setText(printData->at(1));
    // A list of four or more entries is accepted too, but leaves the printer name as it was.
    if (printData->size() == 3)
        printerName = printData->at(2);
    return true;
}

bool MwShoreForm::printForm()
{
    if (ui->lineEditSerialNb->text().isEmpty()) {
        showMissingInformation();
        return false;
    }
    return printPdfFormOn(this, QStringLiteral("Shore Based Maintenance"), &printerName,
                          QStringLiteral("%1_SBM_Form").arg(ui->lineEditBrand->text()),
                          {ui->lineEditSerialNb->text()});
}
