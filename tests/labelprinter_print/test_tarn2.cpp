// The Tarn2 label pair (kind 2) through the export, printed on the private CUPS server and
// read back; its settings file.
#include "LabelPrinterInterface.h"
#include "Tarn2Settings.h"
#include "mwTarn2Lbl.h"

#include "PrivateCups.h"
#include "print_readback.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLibrary>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
// Four fields, each closed by a semicolon. The print test expects the first after "S/N:" and the
// third after "Amdt:", and the fourth repeats kHexId, so a change here has to be carried into
// those checks.
const QString kDataMatrix = QStringLiteral("ABC123456789;PART-0001-AB-CDEFGHIJKLMN;02;1C683DA3AE00000;");
const QString kHexId = QStringLiteral("1C683DA3AE00000");

// The search goes through all levels below parent, so a box inside the inner widget is found from
// the dialog too. The result is null when no child has both that object name and that type.
template <class T> T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}
} // namespace

// All tests share one temporary environment, one CUPS server and one loaded library, and Qt Test
// runs the slots in the order they are declared. That order matters: the two tests that expect an
// empty job list must stay ahead of those that print, because jobs pile up on the server. The
// print tests in turn rely on the default label placement, so they stand before settingsFile and
// saveWritesTheBoxesOrSaysItCannot, which write the settings file.
class TestTarn2 : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    // Declared after env and so destroyed before it, while the environment object still exists.
    VessoraQtTest::PrivateCups cups;
    QLibrary library;
    CreatePrintWdgFn create = nullptr;

    // The plugin gets the address of this function's own copy of the list, which is gone once the
    // call returns. The caller owns the dialog; a result that is not a QDialog comes back as null.
    QDialog *dialogFor(QList<QString> data)
    {
        return qobject_cast<QDialog *>(create(nullptr, PrintTarn2LabelPair, &data, nullptr));
    }

    // Prints the pair from its dialog; the new job's PDF or an empty text.
    QString printFromDialog(const QString &printer, bool k7m)
    {
        // Earlier tests leave their jobs on the server, so a new job shows only as a count above
        // this one.
        const int before = cups.jobs().size();
        // The order of the entries is fixed: serial number, hex ID, K7M flag as text, Data Matrix
        // text, printer name.
        QScopedPointer<QDialog> dialog(dialogFor({QStringLiteral("12345"), kHexId, k7m ? "true" : "false", kDataMatrix, printer}));
        if (!dialog)
            return QString();
        dialog->show();
        child<QPushButton>(dialog.data(), "pushButtonPrint")->click();
        // A dialog still open after the click means the print did not go through, so there is no
        // job to wait for.
        if (dialog->isVisible())
            return QString();
        // The wait can end without the new job. The size check then gives an empty text instead of
        // passing off an older job's PDF as the new one.
        const QStringList jobs = cups.waitForJobs(before + 1);
        return jobs.size() > before ? jobs.last() : QString();
    }

private slots:
    // Qt Test runs this first and skips every test if it fails, which is why the tests call create
    // without checking it.
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(Readback::linkTools());
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        // The name has neither prefix nor suffix; QLibrary tries the platform's own forms when it
        // loads.
        library.setFileName(qEnvironmentVariable("VESSORA_BIN_DIR") + QStringLiteral("/LabelPrinter"));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        // The resolved symbol is a bare address and the cast is unchecked, so CreatePrintWdgFn has
        // to match the exported function exactly.
        create = reinterpret_cast<CreatePrintWdgFn>(library.resolve(LabelPrinterPlugin::createPrintWdgName));
        QVERIFY(create);
    }

    void fiveEntriesGiveTheDialogAndPrintNothing()
    {
        QScopedPointer<QDialog> dialog(dialogFor({QStringLiteral("12345"), kHexId, QStringLiteral("true"), kDataMatrix, QString()}));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Print Selka Labels"));
        QVERIFY(dialog->isModal());
        auto *widget = child<QWidget>(dialog.data(), "mwTarn2Lbl");
        QVERIFY(widget);
        QCOMPARE(child<QLineEdit>(widget, "serialEdit")->text(), QStringLiteral("12345"));
        QVERIFY(child<QLineEdit>(widget, "serialEdit")->isReadOnly());
        QVERIFY(child<QLineEdit>(widget, "hexEdit")->isReadOnly());
        QVERIFY(child<QCheckBox>(widget, "K7MBox")->isChecked());
        // A full list fixes the K7M variant, so its box is locked. With a null list the same box
        // stays enabled, as the next test checks.
        QVERIFY(!child<QCheckBox>(widget, "K7MBox")->isEnabled());
        QVERIFY(!child<QLineEdit>(widget, "partEdit")->isReadOnly());
        QCOMPARE(child<QLineEdit>(widget, "partEdit")->text(), kDataMatrix);
        QVERIFY(!child<QCheckBox>(widget, "advanceBox")->isChecked());
        QCOMPARE(cups.jobs(), QStringList());
    }

    void shortAndNullListsGiveTheDialog()
    {
        // Takes the first n entries, from an empty list up to four. Even at n = 4, with "TRUE" in
        // the list, the K7M box has to stay unchecked.
        for (int n = 0; n <= 4; ++n) {
            QList<QString> data{QStringLiteral("12345"), kHexId, QStringLiteral("TRUE"), kDataMatrix};
            data = data.mid(0, n);
            QScopedPointer<QWidget> dialog(create(nullptr, PrintTarn2LabelPair, &data, nullptr));
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Print Selka Labels"));
            QVERIFY(!child<QCheckBox>(dialog.data(), "K7MBox")->isChecked());
        }
        QScopedPointer<QWidget> dialog(create(nullptr, PrintTarn2LabelPair, nullptr, nullptr));
        QVERIFY(dialog);
        QVERIFY(child<QCheckBox>(dialog.data(), "K7MBox")->isEnabled());
        QCOMPARE(cups.jobs(), QStringList());
    }

    void printsTheLabelPairOnTheQueue()
    {
        const QString pdf = printFromDialog(VessoraQtTest::PrivateCups::pdfQueue(), true);
        QVERIFY(!pdf.isEmpty());
        // Both labels of the pair share one page, which is why two Data Matrix codes are read from
        // it further down.
        QCOMPARE(Readback::pageCount(pdf), 1);
        const QSizeF size = Readback::pageSizeMm(pdf);
        // The tolerance leaves room for a page size in whole points: 142 x 57 pt is 50.09 x 20.11
        // mm, within 0.2 mm of 50 x 20.
        QVERIFY2(qAbs(size.width() - 50) < 0.2 && qAbs(size.height() - 20) < 0.2,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const QString text = Readback::text(pdf);
        for (const char *expected : {"S/N:ABC123456789", "Amdt: 02", "HEX ID", "1C683DA3AE00000", "Freq:",
                                     "121.5MHZ", "243MHZ", "406.028MHZ", "277-287MHZ"})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(QLatin1String(expected) + QStringLiteral(" in\n") + text));
        // The serial number from the dialog must not end a printed line. The line break in the
        // pattern is needed, because "S/N:ABC123456789" also contains 12345, followed there by a
        // 6.
        QVERIFY(!text.contains(QLatin1String("12345\n")));
        // Each text whole inside its rectangle (2540 dpi, the default placement), so none is cut
        // at the page's left edge.
        const QList<Readback::Word> words = Readback::words(pdf);
        // At 2540 dpi one unit is 0.01 mm, so QRect(2300, 1350, 2020, 200) starts 23 mm from the
        // left and 13.5 mm down and measures 20.2 x 2 mm. The 2300 equals the default separation
        // that settingsFile checks.
        const struct
        {
            const char *phrase;
            QRect rect;
        } placed[] = {{"S/N:ABC123456789", QRect(0, 130, 2020, 200)}, {"Amdt: 02", QRect(0, 330, 2020, 200)},
                      {"HEX ID", QRect(2300, 150, 2020, 200)}, {"1C683DA3AE00000", QRect(2300, 1350, 2020, 200)}};
        for (const auto &p : placed) {
            const QString problem = Readback::wholeIn(words, QLatin1String(p.phrase), p.rect, 2540);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        // The folder goes away with this object, so it has to outlive the decoding of the page
        // image.
        QTemporaryDir dir;
        const QString page = Readback::rasterise(pdf, dir.path(), 600);
        // The comparison includes the order: the hex ID code first, then the long text.
        QCOMPARE(Readback::dataMatrixTexts(page, 2), (QStringList{kHexId, kDataMatrix}));
    }

    void k7mLineAndOutlinesFollowTheVariantAndThePrinter()
    {
        const QString label = printFromDialog(VessoraQtTest::PrivateCups::labelQueue(), false);
        QVERIFY(!label.isEmpty());
        QVERIFY(!Readback::text(label).contains(QLatin1String("277-287MHZ")));
        const QString pdf = printFromDialog(VessoraQtTest::PrivateCups::pdfQueue(), false);
        QVERIFY(!pdf.isEmpty());
        // The bottom edge of the left outline: 17.12 mm down, 5 mm in.
        auto outlineInk = [](const QString &file) {
            QTemporaryDir dir;
            const QImage page(Readback::rasterise(file, dir.path(), 600));
            int dark = 0;
            // At 600 dpi, 17.12 mm is about pixel row 404, so rows 396 to 412 leave 8 pixels
            // either way. Columns 100 to 140 cover about 4.2 to 5.9 mm.
            for (int y = 396; y <= 412; ++y)
                for (int x = 100; x <= 140; ++x)
                    dark += qGray(page.pixel(x, y)) < 128;
            return dark;
        };
        QCOMPARE(outlineInk(label), 0);
        // A line one pixel high across the 41 columns already gives 41 dark pixels, well over 20.
        QVERIFY(outlineInk(pdf) > 20);
    }

    void unknownPrinterAsksAndCancelPrintsNothing()
    {
        QStringList titles;
        // Must exist before the click: the titles are compared right after click() returns, so the
        // print dialog has to be answered while the click is still running. Only a QPrintDialog is
        // rejected and recorded.
        VessoraQtTest::ModalAnswerer answerer([&titles](QWidget *w) {
            auto *box = qobject_cast<QPrintDialog *>(w);
            if (!box)
                return false;
            titles << box->windowTitle();
            box->reject();
            return true;
        });
        const int before = cups.jobs().size();
        QScopedPointer<QDialog> dialog(dialogFor({QStringLiteral("12345"), kHexId, QStringLiteral("false"), kDataMatrix,
                                                  QStringLiteral("NoSuchPrinter")}));
        dialog->show();
        child<QPushButton>(dialog.data(), "pushButtonPrint")->click();
        QCOMPARE(titles, QStringList{QStringLiteral("Print Document")});
        // A cancelled print leaves the label dialog open, the state that printFromDialog takes as
        // "not printed".
        QVERIFY(dialog->isVisible());
        QCOMPARE(cups.jobs().size(), before);
    }

    void settingsFile()
    {
        const QString path = Tarn2Settings::filePath();
        QCOMPARE(path, env.userDir() + QStringLiteral("/PrintSettings/settingsTarn2.txt"));
        // The expected numbers are what the boxes show, not what the parser reads: -10 is parsed
        // as it stands but shows as 0, and a ratio of 4 shows as 3. Fields missing at the end keep
        // their defaults, while "abc" gives 0 and not 2300.
        struct Case
        {
            QByteArray file; // null: no file
            int separation, horizontal, vertical;
            double ratio;
        } cases[] = {
            {QByteArray(), 2300, 0, 0, 1.0},
            {"2325;40;-10;1.1", 2325, 40, 0, 1.1},
            {"2300;0;0;4", 2300, 0, 0, 3.0},
            {"2400;15", 2400, 15, 0, 1.0},
            {"abc;7;8;0.75", 0, 7, 8, 0.75},
        };
        for (const Case &c : cases) {
            // Clears the file of the case before, so that the null case really runs without one.
            QFile::remove(path);
            if (!c.file.isNull()) {
                QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
                // f closes at the end of this block, which puts the text on disk before the widget
                // below loads it.
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(c.file);
            }
            mwTarn2Lbl widget;
            QCOMPARE(child<QSpinBox>(&widget, "separationBox")->value(), c.separation);
            QCOMPARE(child<QSpinBox>(&widget, "horizontalBox")->value(), c.horizontal);
            QCOMPARE(child<QSpinBox>(&widget, "verticalBox")->value(), c.vertical);
            QCOMPARE(child<QDoubleSpinBox>(&widget, "doubleRatioBox")->value(), c.ratio);
        }
        // The parser keeps what a short text does not give.
        Tarn2Settings s;
        s.parse(QStringLiteral("2325;40;-10;1.1"));
        QCOMPARE(s.yOffset, -10);
        // Parses into the same object, so the offset 40 and the ratio 1.1 checked below come from
        // the first text.
        s.parse(QStringLiteral("100"));
        QCOMPARE(s.separation, 100);
        QCOMPARE(s.xOffset, 40);
        QCOMPARE(s.ratio, 1.1);
    }

    void saveWritesTheBoxesOrSaysItCannot()
    {
        const QString path = Tarn2Settings::filePath();
        // Without the folder, the first save also has to create it.
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        {
            VessoraQtTest::ModalAnswerer answerer;
            mwTarn2Lbl widget;
            child<QPushButton>(&widget, "saveButton")->click();
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Settings have been saved")});
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("2300;0;0;1"));
        }
        {
            VessoraQtTest::ModalAnswerer answerer;
            // This widget starts from the file just saved, 2300;0;0;1, and changes two boxes, so
            // the other two values must come through untouched.
            mwTarn2Lbl widget;
            child<QSpinBox>(&widget, "horizontalBox")->setValue(25);
            child<QDoubleSpinBox>(&widget, "doubleRatioBox")->setValue(1.25);
            child<QPushButton>(&widget, "saveButton")->click();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("2300;25;0;1.25"));
        }
        // The folder cannot be made: a file stands in its place.
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        QFile blocker(QFileInfo(path).absolutePath());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        {
            VessoraQtTest::ModalAnswerer answerer;
            mwTarn2Lbl widget;
            child<QPushButton>(&widget, "saveButton")->click();
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Settings could not be saved")});
        }
        // Takes the blocking file away so that the settings folder can be made again.
        QFile::remove(QFileInfo(path).absolutePath());
    }

    void metaObject()
    {
        mwTarn2Lbl widget;
        const QMetaObject *mo = widget.metaObject();
        QCOMPARE(QString::fromLatin1(mo->className()), QStringLiteral("mwTarn2Lbl"));
        const char *methods[] = {"sigSavePrefs(QString,QString)", "slotUserPrinter(QList<QString>)", "slotSavePos()",
                                 "slotRatio(double)", "slotXPos(int)", "slotYPos(int)", "slotSeparLabel(int)"};
        // moc numbers signals before slots, each in declaration order, and methodOffset() skips
        // the inherited methods. Reordering the slots in the class therefore breaks this check.
        for (int i = 0; i < 7; ++i)
            QCOMPARE(mo->method(mo->methodOffset() + i).methodSignature(), QByteArray(methods[i]));
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        // Within one thread the call is direct, so the boxes hold 12 and 34, from 2400x12x34, as
        // soon as it returns.
        QMetaObject::invokeMethod(&widget, "slotUserPrinter",
                                  Q_ARG(QList<QString>, (QList<QString>{QStringLiteral("Printer,Lab,1"),
                                                                        QStringLiteral("Tarn2Pos,2400x12x34")})));
        QCOMPARE(child<QSpinBox>(&widget, "horizontalBox")->value(), 12);
        QCOMPARE(child<QSpinBox>(&widget, "verticalBox")->value(), 34);
    }
};

// The class with Q_OBJECT lives in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestTarn2)
#include "test_tarn2.moc"
