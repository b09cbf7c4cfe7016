#include "formEntry.h"

#include "LabelData.h"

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

void showCountryOfHexId(const QLineEdit *hexEdit, QLineEdit *countryEdit)
{
    const QString hex = hexEdit->text();
    if (hex.size() != 15) {
        showPlainBox(QStringLiteral("15 HexID required"));
        return;
    }
    countryEdit->setText(lbl::midCountryText(hex));
}
