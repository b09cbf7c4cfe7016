/*
 * Shared form helpers that check or fill a field and report problems in modal boxes, which hold up
 * the caller until the operator closes them.
 */
#include "formEntry.h"

#include "LabelData.h"
#include "LabelText.h"
#include "UProdInfo.h"

#include <QDebug>
#include <QLineEdit>
#include <QMessageBox>

namespace {
void showPlainBox(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text);
    box.exec();
}
} // namespace

void showMissingInformation()
{
    showPlainBox(QStringLiteral("All information must be filled"));
}

bool tacCoversSerial(UProdSql *sql, const QString &product, const QString &serialField)
{
    if (tacListCoversSerialField(sql->getTacList(product), serialField))
        return true;
    // The number is parsed only for the log and the box; the decision above used the field text.
    const int serial = LabelText::serialNumberOf(serialField);
    qDebug() << "Label not printed: no TAC of" << product << "for serial number" << serial;
    QMessageBox box(QMessageBox::Warning, QString(),
                    QStringLiteral("Serial number %1 has no TAC in the TAC list of %2.").arg(serial).arg(product));
    box.setInformativeText(QStringLiteral("The label is not printed."));
    box.exec();
    return false;
}

void showCountryOfHexId(const QLineEdit *hexEdit, QLineEdit *countryEdit)
{
    const QString hex = hexEdit->text();
    // Only the length is tested here, not whether the characters are hex digits.
    if (hex.size() != 15) {
        showPlainBox(QStringLiteral("15 HexID required"));
        return;
    }
    countryEdit->setText(lbl::midCountryText(hex));
}
