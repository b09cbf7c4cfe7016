/*
 * Builds and drives the controls shared by the test-protocol editors. setupUi() must run first, as
 * the other methods use the pointers it fills; it makes no connections, leaving those to the
 * owning editor.
 */
#include "WdgTestExtdForm.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

void WdgTestExtdForm::setupUi(QWidget *widget, const Names &names, const char *context)
{
    auto tr = [context](const char *text) { return QCoreApplication::translate(context, text); };

    // A name already given by the owner is kept.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QLatin1String(names.object));
    widget->resize(names.width, names.height);
    widget->setWindowTitle(tr("Form"));

    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Hosted in a group box, whose layout gives the margins.
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    sourceGroup = new QGroupBox(tr("Encoded Position Data Source"), widget);
    sourceGroup->setObjectName(QLatin1String(names.sourceGroup));
    verticalLayout_2 = new QVBoxLayout(sourceGroup);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    internalButton = new QRadioButton(tr("Internal navigation device"), sourceGroup);
    internalButton->setObjectName(QLatin1String(names.internalButton));
    // Internal is the start state and makes sourceBit() return "1", the same value as the editors'
    // default.
    internalButton->setChecked(true);
    verticalLayout_2->addWidget(internalButton);
    externalButton = new QRadioButton(tr("External navigation device"), sourceGroup);
    externalButton->setObjectName(QLatin1String(names.externalButton));
    verticalLayout_2->addWidget(externalButton);
    verticalLayout->addWidget(sourceGroup);

    dataGroup = new QGroupBox(tr(names.dataTitle), widget);
    dataGroup->setObjectName(QLatin1String(names.dataGroup));
    verticalLayout_3 = new QVBoxLayout(dataGroup);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    dataEdit = new QLineEdit(dataGroup);
    dataEdit->setObjectName(QLatin1String(names.dataEdit));
    dataEdit->setAlignment(Qt::AlignCenter);
    dataEdit->setInputMask(QStringLiteral("bbbbbb"));
    dataEdit->setText(QStringLiteral("000000"));
    verticalLayout_3->addWidget(dataEdit);
    verticalLayout->addWidget(dataGroup);
}

// With 101 in the edit, the text becomes 000101. Rewriting it triggers textChanged() and a nested
// call of the slot, which finds six digits and stops there.
QString wdgTestExtdTakeData(QLineEdit *edit)
{
    const QString bits = edit->text().rightJustified(6, QLatin1Char('0'));
    if (edit->text() != bits)
        edit->setText(bits);
    return bits;
}

QString WdgTestExtdForm::sourceBit() const
{
    return externalButton->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
}

void WdgTestExtdForm::showForLength(bool longMessage)
{
    sourceGroup->setVisible(longMessage);
    dataGroup->setVisible(!longMessage);
}

// Checking a button can emit toggled() and so update the owning editor's bit. For 2 the current
// choice stays; a value other than 0, 1 or 2 also keeps it but disables the group.
void WdgTestExtdForm::applyPositionSource(int posDataSrc)
{
    if (posDataSrc == 0)
        internalButton->setChecked(true);
    else if (posDataSrc == 1)
        externalButton->setChecked(true);
    sourceGroup->setEnabled(posDataSrc == 2);
}
