// Answering the hex-ID dialog as the operator does, for the page tests that open the real coder.
#pragma once

#include "HexIDialog.h"
#include "qt_test_env.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>

namespace HexDialogTest {

// Message bits 27-36 (the country) of a 15-hex-digit ID.
inline int countryOf(const QString &hexId)
{
    return int((hexId.toULongLong(nullptr, 16) >> (85 - 36)) & 0x3FF);
}

// Accepts the hex-ID dialog; keeps the country the coder started on and the dialog's list. With
// a country, chooses it in the coder's country list first.
inline VessoraQtTest::ModalAnswerer::Handler acceptCoder(int *startMid, QStringList *ids,
                                                         const QString &choose = QString())
{
    return [=](QWidget *w) {
        auto *dialog = qobject_cast<HexIDialog *>(w);
        if (!dialog)
            return false;
        auto *mid = dialog->findChild<QSpinBox *>(QStringLiteral("spinBoxMID"));
        *startMid = mid ? mid->value() : -1;
        if (!choose.isEmpty()) {
            auto *countries = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxCountry"));
            countries->setCurrentIndex(countries->findText(choose));
        }
        // OK as the operator presses it: the dialog takes the coder's list once more.
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        *ids = dialog->hexIdList();
        return true;
    };
}

} // namespace HexDialogTest
