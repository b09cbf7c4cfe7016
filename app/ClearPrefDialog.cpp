/*
 * Turns the ticked boxes into deletions when the clear button is clicked, then closes. Folders are
 * removed directly, while the port settings are handed to whoever is connected to deleteData.
 */
#include "ClearPrefDialog.h"
#include "ui_ClearPrefDialog.h"

#include "ClearPrefFolders.h"
#include "UConfigPaths.h"

ClearPrefDialog::ClearPrefDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::ClearPrefDialog)
{
    ui->setupUi(this);
    connect(ui->clearButton, &QPushButton::clicked, this, &ClearPrefDialog::slotClearPref);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::close);
}

ClearPrefDialog::~ClearPrefDialog()
{
    delete ui;
}

void ClearPrefDialog::slotClearPref()
{
    const ClearPrefFolders f = clearPrefFolders(UConfigPaths::userDir());
    // Without valid folders nothing is removed from disk; the signals are still sent.
    auto remove = [&f](const QString &folder) {
        if (f.valid())
            removePrefFolder(folder, f.configDir);
    };

    // A ticked vsrBox covers the folder f.v, so comBox and logsBox count only without it; norraBox
    // works the same way over its three boxes.
    if (ui->vsrBox->isChecked()) {
        remove(f.c);
        remove(f.v);
    } else {
        if (ui->comBox->isChecked()) {
            emit deleteData(QStringLiteral("ComPortBaud"), QString());
            emit deleteData(QStringLiteral("ComPortName"), QString());
        }
        if (ui->logsBox->isChecked())
            remove(f.v);
    }

    if (ui->norraBox->isChecked()) {
        remove(f.n1);
        remove(f.n2);
        remove(f.n3);
    } else {
        if (ui->norraUsrBox->isChecked())
            remove(f.n1);
        if (ui->norraLogBox->isChecked())
            remove(f.n2);
        if (ui->norraDataBox->isChecked())
            remove(f.n3);
    }

    close();
}
