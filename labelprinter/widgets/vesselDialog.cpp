#include "vesselDialog.h"

#include "ui_vesselDialog.h"

vesselDialog::vesselDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::vesselDialog)
{
    ui->setupUi(this);
}

vesselDialog::~vesselDialog()
{
    delete ui;
}

QString vesselDialog::vesselName() const
{
    return ui->lineEdit->text();
}
