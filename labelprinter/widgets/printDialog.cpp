#include "printDialog.h"

#include "PrintKinds.h"
#include "ui_printDialog.h"

#include <QApplication>

printDialog::printDialog(QWidget *parent, unsigned kind, QWidget *widget)
    : QDialog(parent)
    , ui(new Ui::printDialog)
    , printWidget(widget)
    , printKind(kind)
{
    ui->setupUi(this);
    connect(ui->pushButtonPrint, &QPushButton::clicked, this, &printDialog::slotPrintButton);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &printDialog::slotCancelButton);
    if (!printWidget)
        return;
    ui->gridBeaconPrint->addWidget(printWidget);
    QApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton, true);
    const PrintKindEntry *entry = printKindEntry(printKind);
    if (entry && entry->title)
        setWindowTitle(QString::fromLatin1(entry->title));
}

printDialog::~printDialog()
{
    delete ui;
}

void printDialog::slotPrintButton()
{
    const PrintKindEntry *entry = printKindEntry(printKind);
    if (printWidget && entry && entry->print && entry->print(printWidget))
        close();
}

void printDialog::slotCancelButton()
{
    close();
}
