// The forms of the box label and the factory record: what they show before and after a fill,
// their slots, and the printed-data report of the box label when printing from its dialog.
#include "LabelPrinterInterface.h"
#include "MwCordaLbl.h"
#include "MwFactProg.h"

#include "PrivateCups.h"
#include "print_readback.h"
#include "product_catalog.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
// Longer than the 15 digits slotHexIDEntered accepts, so it doubles as the refused entry there; as
// a list entry it gives the country "227 - France".
const QString kMessage = QStringLiteral("FFFE2F8E341ED1D700000000000000000000");

// The search is recursive and matches the type as well as the object name, so a renamed widget, or
// one of another class, gives null. Callers dereference the result at once, so the warning names
// the widget first.
template <class T> T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning() << "no" << name;
    return found;
}

// The position of an entry gives its meaning. Eleven fixed entries end with the printer at index
// 10; the six adjustments (ratio, x offset, y offset, paper size, orientation, border) bring the
// list to seventeen.
QList<QString> fullList(const QString &product, const QString &printer, const QStringList &adjustments)
{
    QList<QString> d{product, kMessage, QStringLiteral("B1"), QStringLiteral("00001"), QStringLiteral("970000001"),
                     QStringLiteral("4"), QStringLiteral("2029"), QStringLiteral("7"), QStringLiteral("2031"),
                     QStringLiteral("true"), printer};
    d << adjustments;
    return d;
}
} // namespace

class TestLabelForms : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    // Declared after env, so it is destroyed first, while the environment object still exists.
    VessoraQtTest::PrivateCups cups;

private slots:
    // QtTest runs this slot before the others and skips them if a check here fails. The
    // environment comes first because the catalogue is written into its machineDir().
    void initTestCase()
    {
        QVERIFY(env.setUp());
        for (const char *folder : {"tools", "images", "datas"})
            QVERIFY(Readback::linkProgramFolder(QLatin1String(folder)));
        // Two brands, with one Halvern model that has AUTORELEASE and one that has not. The
        // counts, model names and numbers expected in the tests below come from these rows.
        QVERIFY(VessoraQtTest::writeProductCatalog(
            env.machineDir() + QStringLiteral("/Products.db"),
            {{"Corda 406 AR", 1234, "Halvern", "Corda", "EPIRB", "", "", "", "0123", "PN-1", "GNSS AIS AUTORELEASE",
              5, "", "WHEELMARK", "", "0038"},
             {"Corda 406", 1235, "Halvern", "Corda", "EPIRB", "", "", "", "0123", "PN-2", "GNSS", 6, "", "", "", ""},
             {"Brisko 1", 1300, "Brisko", "Corda", "EPIRB", "", "", "", "0123", "PN-3", "GNSS", 8, "", "", "", ""}}));
        QVERIFY2(cups.start(), qPrintable(cups.error()));
    }

    void boxLabelFormBeforeAFill()
    {
        MwCordaLbl w(nullptr, nullptr);
        QCOMPARE(QString::fromLatin1(w.metaObject()->className()), QStringLiteral("MwCordaLbl"));
        // methodOffset() leaves out the inherited methods, so this counts what the class itself
        // declares to moc. The next check takes index 3 from the same offset, so reordering the
        // slots breaks it too.
        QCOMPARE(w.metaObject()->methodCount() - w.metaObject()->methodOffset(), 6);
        QCOMPARE(w.metaObject()->method(w.metaObject()->methodOffset() + 3).methodSignature(),
                 QByteArray("slotDoubleSpinBoxRatio(double)"));
        QCOMPARE(child<QComboBox>(&w, "comboBoxBrand")->count(), 2);
        QCOMPARE(child<QComboBox>(&w, "comboBoxModel")->currentText(), QStringLiteral("Corda 406 AR"));
        QCOMPARE(child<QLineEdit>(&w, "lineEditModelNbr")->text(), QStringLiteral("1234"));
        QCOMPARE(child<QDoubleSpinBox>(&w, "doubleSpinBoxRatio")->value(), 0.76);
        // isHidden() reports an explicit hide even though the window is never shown; isVisible()
        // would be false for every child here and prove nothing.
        QVERIFY(child<QWidget>(&w, "groupBoxAdvSetting")->isHidden());
        const QDate today = QDate::currentDate();
        // The start values follow the clock: in 2030 spinBoxHruYY holds 2037, spinBoxBattYY 2035
        // and the two-digit spinBoxWhlYY 30.
        QCOMPARE(child<QSpinBox>(&w, "spinBoxHruYY")->value(), today.year() + 7);
        QCOMPARE(child<QSpinBox>(&w, "spinBoxBattYY")->value(), today.year() + 5);
        QCOMPARE(child<QSpinBox>(&w, "spinBoxWhlYY")->value(), today.year() % 100);
        QCOMPARE(child<QLabel>(&w, "label_Vessel")->toolTip(), QStringLiteral("Vessel name of beacon registration"));

        // Unchecking the automatic release hides its date and keeps the models without it.
        child<QCheckBox>(&w, "checkBoxHRU")->setChecked(false);
        for (const char *name : {"label_2", "label_HruExp", "spinBoxHruMM", "spinBoxHruYY", "line"})
            QVERIFY2(child<QWidget>(&w, name)->isHidden(), name);
        // Of the two Halvern models only "Corda 406" lacks AUTORELEASE. Its options hold no AIS
        // either, which matches the hidden lineEditAISID below.
        QCOMPARE(child<QComboBox>(&w, "comboBoxModel")->count(), 1);
        QCOMPARE(child<QComboBox>(&w, "comboBoxModel")->currentText(), QStringLiteral("Corda 406"));
        QVERIFY(child<QWidget>(&w, "lineEditAISID")->isHidden());

        // Hex entry: 15 digits give the country, others a message.
        auto *hex = child<QLineEdit>(&w, "lineEditHexId");
        hex->setText(QStringLiteral("1C683DA3AE00000"));
        // setText() is not a user's edit, so the slot is invoked by name. Both objects live in
        // this thread, so it has finished when invokeMethod() returns and the country can be
        // compared at once.
        QMetaObject::invokeMethod(&w, "slotHexIDEntered");
        QCOMPARE(child<QLineEdit>(&w, "lineEditCountry")->text(), QStringLiteral("227 - France"));
        // Must exist before the refused entry: a modal box runs its own event loop and would hold
        // the test until something closes it.
        VessoraQtTest::ModalAnswerer answerer;
        hex->setText(kMessage);
        QMetaObject::invokeMethod(&w, "slotHexIDEntered");
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("15 HexID required")});
        // A refused entry leaves the country of the last accepted one in place.
        QCOMPARE(child<QLineEdit>(&w, "lineEditCountry")->text(), QStringLiteral("227 - France"));
    }

    // The first list has 11 + 6 = 17 entries and its adjustments reach the form. The second has
    // 18: setPrintData() still succeeds, but ratio and paper size keep their defaults of 0.76 and
    // A4.
    void boxLabelFillTakesAdjustmentsOnlyFromSeventeenEntries()
    {
        const QStringList adjustments{QStringLiteral("1.5"), QStringLiteral("150"), QStringLiteral("20"),
                                      QStringLiteral("A5"), QStringLiteral("Landscape"), QStringLiteral("false")};
        {
            MwCordaLbl w(nullptr, nullptr);
            QList<QString> d = fullList(QStringLiteral("Corda 406 AR"), QString(), adjustments);
            QVERIFY(w.setPrintData(&d));
            QCOMPARE(child<QDoubleSpinBox>(&w, "doubleSpinBoxRatio")->value(), 1.5);
            // The list asks for 150; the spin box clamps it to its maximum of 99, while 20 fits
            // and is kept.
            QCOMPARE(child<QSpinBox>(&w, "spinBoxXOffset")->value(), 99);
            QCOMPARE(child<QSpinBox>(&w, "spinBoxYOffset")->value(), 20);
            QCOMPARE(child<QComboBox>(&w, "paperSizeBox")->currentText(), QStringLiteral("A5"));
            QCOMPARE(child<QComboBox>(&w, "paperOrienBox")->currentText(), QStringLiteral("Landscape"));
            QVERIFY(!child<QCheckBox>(&w, "checkBoxBorder")->isChecked());
            QCOMPARE(child<QLineEdit>(&w, "lineEditVessel")->text(), QStringLiteral("ATP"));
            // Joined from the catalogue number 1234 of the product and the serial entry "00001" of
            // the list.
            QCOMPARE(child<QLineEdit>(&w, "lineEditSerialNb")->text(), QStringLiteral("1234-00001"));
            QCOMPARE(child<QLineEdit>(&w, "lineEditCountry")->text(), QStringLiteral("227 - France"));
            QVERIFY(child<QLineEdit>(&w, "lineEditAISID")->isReadOnly());
            QVERIFY(child<QCheckBox>(&w, "checkBoxHRU")->isChecked());
            // Once a listed product is filled in, the release box shows that product's option and
            // can no longer be changed by hand.
            QVERIFY(!child<QCheckBox>(&w, "checkBoxHRU")->isEnabled());
            QCOMPARE(child<QComboBox>(&w, "comboBoxBrand")->count(), 1);
            QCOMPARE(child<QSpinBox>(&w, "spinBoxHruMM")->value(), 7);
        }
        {
            // A fresh form, so that no adjustment of the first fill can be mistaken for a default.
            MwCordaLbl w(nullptr, nullptr);
            QList<QString> d = fullList(QStringLiteral("Corda 406"), QString(), adjustments);
            d << QStringLiteral("extra");
            QVERIFY(w.setPrintData(&d));
            QCOMPARE(child<QDoubleSpinBox>(&w, "doubleSpinBoxRatio")->value(), 0.76);
            QCOMPARE(child<QComboBox>(&w, "paperSizeBox")->currentText(), QStringLiteral("A4"));
            // Apart from the product and the extra entry the list equals the first one, so the
            // unchecked box follows from the product's missing AUTORELEASE.
            QVERIFY(!child<QCheckBox>(&w, "checkBoxHRU")->isChecked());
        }
    }

    void boxLabelReportsWhatItPrintedFromItsDialog()
    {
        // Empty list: the dialog; the operator fills the form and prints through the print dialog.
        QLibrary library(qEnvironmentVariable("VESSORA_BIN_DIR") + QStringLiteral("/LabelPrinter"));
        // resolve() loads the library when needed and gives null if that or the symbol lookup
        // fails. The cast is unchecked, so CreatePrintWdgFn must match the exported signature.
        auto create = reinterpret_cast<CreatePrintWdgFn>(library.resolve(LabelPrinterPlugin::createPrintWdgName));
        QVERIFY(create);
        QList<QString> printed;
        // Without a data list the export returns the dialog instead of printing, and the caller
        // owns it because no parent is given. What gets printed is appended to the last argument.
        QScopedPointer<QWidget> dialog(create(nullptr, PrintCordaBoxLabel, nullptr, &printed));
        QVERIFY(dialog);
        auto *print = child<QPushButton>(dialog.data(), "pushButtonPrint");
        dialog->show();

        bool acceptPrint = false;
        QStringList boxes;
        // acceptPrint and boxes are captured by reference, so one answerer serves all the clicks
        // below and changes its answer when the flag is set.
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            if (auto *pd = qobject_cast<QPrintDialog *>(w)) {
                if (acceptPrint) {
                    // The queue is set before accept(), so the job goes to the private server and
                    // not to a default printer of the machine.
                    pd->printer()->setPrinterName(VessoraQtTest::PrivateCups::labelQueue());
                    pd->accept();
                } else {
                    pd->reject();
                }
                return true;
            }
            return VessoraQtTest::ModalAnswerer::closeMessageBox(w, &boxes);
        });
        // Missing data: a message, nothing reported, the dialog stays.
        print->click();
        QCOMPARE(boxes, QStringList{QStringLiteral("All information must be filled")});
        QVERIFY(dialog->isVisible());
        child<QLineEdit>(dialog.data(), "lineEditHexId")->setText(kMessage);
        child<QLineEdit>(dialog.data(), "lineEditSerialNb")->setText(QStringLiteral("1234-00009"));
        child<QLineEdit>(dialog.data(), "lineEditAISID")->setText(QStringLiteral("970000009"));
        // Cancelled print dialog: nothing reported.
        print->click();
        QVERIFY(printed.isEmpty());
        QVERIFY(dialog->isVisible());
        // Taken after the cancelled attempt, so the count below covers the two accepted prints
        // alone.
        const int before = cups.jobs().size();
        acceptPrint = true;
        print->click();
        QVERIFY(!dialog->isVisible());
        print->click();
        // The click on the already hidden dialog prints again. Each print appends brand, product
        // and printer, hence six entries; the printer stays empty although the print dialog chose
        // a queue.
        QCOMPARE(printed, (QList<QString>{QStringLiteral("Halvern"), QStringLiteral("Corda 406 AR"), QString(),
                                          QStringLiteral("Halvern"), QStringLiteral("Corda 406 AR"), QString()}));
        QCOMPARE(cups.waitForJobs(before + 2).size(), before + 2);
    }

    void factoryRecordForm()
    {
        MwFactProg w(nullptr);
        QCOMPARE(QString::fromLatin1(w.metaObject()->className()), QStringLiteral("MwFactProg"));
        QCOMPARE(w.metaObject()->methodCount() - w.metaObject()->methodOffset(), 6);
        QCOMPARE(child<QSpinBox>(&w, "spinBoxXOffset")->singleStep(), 10);
        // This form takes far larger offsets than the box label, whose maximum is 99; the -100
        // filled in below is therefore kept unclamped.
        QCOMPARE(child<QSpinBox>(&w, "spinBoxYOffset")->minimum(), -2000);
        QVERIFY(child<QWidget>(&w, "groupBoxAdvSetting")->isHidden());
        QCOMPARE(child<QSpinBox>(&w, "spinBoxBattYY")->value(), QDate::currentDate().year() + 5);
        // A brand change refills the models and leaves the model number until a model is chosen.
        child<QComboBox>(&w, "comboBoxBrand")->setCurrentText(QStringLiteral("Brisko"));
        QCOMPARE(child<QComboBox>(&w, "comboBoxModel")->currentText(), QStringLiteral("Brisko 1"));
        // 1234 belongs to "Corda 406 AR", the model selected before; "Brisko 1" has 1300 in the
        // catalogue.
        QCOMPARE(child<QLineEdit>(&w, "lineEditModelNbr")->text(), QStringLiteral("1234"));

        QList<QString> d = fullList(QStringLiteral("Corda 406"), VessoraQtTest::PrivateCups::labelQueue(),
                                    {QStringLiteral("1.5"), QStringLiteral("-100"), QStringLiteral("200"),
                                     QStringLiteral("A5"), QStringLiteral("Landscape"), QStringLiteral("false")});
        QVERIFY(w.setPrintData(&d));
        // No spaces around the hyphen here, unlike the box label's "227 - France".
        QCOMPARE(child<QLineEdit>(&w, "lineEditCountry")->text(), QStringLiteral("227-France"));
        QCOMPARE(child<QSpinBox>(&w, "spinBoxXOffset")->value(), -100);
        QCOMPARE(child<QDoubleSpinBox>(&w, "doubleSpinBoxRatio")->value(), 1.5);
        const int before = cups.jobs().size();
        // The list names a queue, so this prints without a dialog; no answerer is set up to close
        // one.
        QVERIFY(w.printLabel());
        const QStringList jobs = cups.waitForJobs(before + 1);
        QCOMPARE(jobs.size(), before + 1);
        const QSizeF size = Readback::pageSizeMm(jobs.last());
        // A5 is 148 x 210 mm, so landscape puts 210 in the width. The tolerance of 1 mm absorbs
        // rounding in the PDF's page size.
        QVERIFY2(qAbs(size.width() - 210) < 1 && qAbs(size.height() - 148) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        QVERIFY(Readback::text(jobs.last()).contains(QLatin1String("Unprogrammed")));
    }

    void factoryRecordWithoutPrinterAsks()
    {
        QStringList titles;
        VessoraQtTest::ModalAnswerer answerer([&titles](QWidget *w) {
            auto *pd = qobject_cast<QPrintDialog *>(w);
            // Only print dialogs are handled and recorded; false tells the answerer that this
            // window was not dealt with here.
            if (!pd)
                return false;
            titles << pd->windowTitle();
            pd->reject();
            return true;
        });
        MwFactProg w(nullptr);
        // Cutting to ten entries drops index 10, so the list has no printer entry at all. The fill
        // still succeeds, and printLabel() has to ask; the rejected dialog makes it return false.
        QList<QString> d = fullList(QStringLiteral("Corda 406"), QString(), {}).mid(0, 10);
        QVERIFY(w.setPrintData(&d));
        QVERIFY(!w.printLabel());
        QCOMPARE(titles, QStringList{QStringLiteral("Print Document")});
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it for the
// program to link.
QTEST_MAIN(TestLabelForms)
#include "test_label_forms.moc"
