// The program's real coder library for the hex-ID dialog, and answering the dialog as the
// operator does, for the tests that open it.
#pragma once

#include "HexIDialog.h"
#include "qt_test_env.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>

namespace HexDialogTest {

// The real coder library of the program's folder.
inline QString programLibrary()
{
    return qEnvironmentVariable("VESSORA_BIN_DIR") + QStringLiteral("/HexIdCoder");
}

// The dialog opens the program's coder library and shows its list without a pause.
inline void useProgramCoder()
{
    HexIDialog::setLibraryPath(programLibrary());
    HexIDialog::setRefreshPauseMs(0);
}

// Accepts the hex-ID dialog as its list stands and keeps the list in *ids.
inline VessoraQtTest::ModalAnswerer::Handler acceptHexIdDialog(QStringList *ids)
{
    return [ids](QWidget *w) {
        auto *dialog = qobject_cast<HexIDialog *>(w);
        if (!dialog)
            return false;
        *ids = dialog->hexIdList();
        dialog->accept();
        return true;
    };
}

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
