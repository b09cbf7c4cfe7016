// PDF form engine: placeholder filling and escaping, the real pdftk merge, printing through
// the tools folder's print command, and the failures that must print nothing.
#include "PdfFormEngine.h"
#include "PdfFormFdf.h"
#include "form_test_tools.h"
#include "qt_test_env.h"

#include <QtTest>

using namespace pdfform;

class TestPdfFormEngine : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;
    QString printOut;

    QStringList lpArgs() const
    {
        QFile file(printOut + QStringLiteral("/lp-args"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList jobs() const { return formtest::filesUnder(printOut + QStringLiteral("/jobs")); }
    // What is left in the environment's temporary folder; empty after a print or a failure that
    // cleaned up after itself.
    QStringList tempFiles() const { return QDir(env.tmp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

private slots:
    void initTestCase()
    {
        // Has to come first, because the lines below use the folders of env. The tests name their
        // files relative to the working directory, as "tools/...".
        QVERIFY(env.setUp());
        QVERIFY(formtest::copyTools(env.work()));
        printOut = env.root() + QStringLiteral("/print");
        QVERIFY(formtest::installPrintStandIn(printOut, {QStringLiteral("TestQueue")}));
    }

    void fillTemplate_data()
    {
        QTest::addColumn<QByteArray>("fdf");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("expected");

        // Runs to 100 inclusive, giving 101 values, so that TAG100 has a value of its own and
        // could be confused with TAG10.
        QStringList hundred;
        for (int i = 0; i <= 100; ++i)
            hundred << QStringLiteral("v%1").arg(i);
        // Value 2 is itself the text "TAG05", and value 5 is "five". In the row that uses this
        // list, the inserted TAG05 must stay while the template's own TAG05 becomes "five".
        QStringList chained{QString(""), QString(""), QStringLiteral("TAG05"), QString(), QString(),
                            QStringLiteral("five")};

        QTest::newRow("values in order, later tag stays")
            << QByteArray("(TAG00)(TAG01)(TAG02)") << QStringList{"A", "B"} << QByteArray("(A)(B)(TAG02)");
        // QString() is null and QString("") is empty but not null; the engine treats the two
        // differently.
        QTest::newRow("null keeps, empty removes")
            << QByteArray("(TAG00)(TAG01)") << QStringList{QString(), QString("")} << QByteArray("(TAG00)()");
        QTest::newRow("values without placeholder change nothing")
            << QByteArray("(x)") << QStringList{"A", "B"} << QByteArray("(x)");
        // A placeholder below ten has exactly two digits: TAG01 takes value 1, "B", while TAG1 and
        // TAG001 stay as text.
        QTest::newRow("TAG1 is no placeholder")
            << QByteArray("TAG1 TAG01 TAG001") << QStringList{"A", "B"} << QByteArray("TAG1 B TAG001");
        QTest::newRow("TAG10 does not eat TAG100")
            << QByteArray("(TAG10)(TAG100)(TAG1000)") << hundred << QByteArray("(v10)(v100)(TAG1000)");
        QTest::newRow("inserted text is not scanned again")
            << QByteArray("(TAG02)(TAG05)") << chained << QByteArray("(TAG05)(five)");
        // An unescaped ")" could end the PDF string early and turn the rest of the value into FDF
        // syntax.
        QTest::newRow("PDF string delimiters and line ends escaped")
            << QByteArray("(TAG00)") << QStringList{"a)b(c\\d\r\ne"} << QByteArray("(a\\)b\\(c\\\\d\\r\\ne)");
        // One non-ASCII character switches the whole value to UTF-16BE. The mark FE FF becomes
        // \376\377, U+00E9 becomes \000\351, and even the plain ")" becomes \000\051.
        QTest::newRow("non-ASCII as UTF-16BE with byte-order mark")
            << QByteArray("(TAG00)") << QStringList{QString::fromUtf8("\xc3\xa9)")}
            << QByteArray("(\\376\\377\\000\\351\\000\\051)");
    }

    void fillTemplate()
    {
        QFETCH(QByteArray, fdf);
        QFETCH(QStringList, values);
        QFETCH(QByteArray, expected);
        QCOMPARE(fillFdfTemplate(fdf, values), expected);
    }

    void formNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "warranty" << true;
        QTest::newRow("brand form") << "Halvern_SBM_Form" << true;
        // An empty brand leaves the name starting with an underscore, which is allowed.
        QTest::newRow("empty brand") << "_SBM_Form" << true;
        QTest::newRow("slash") << "../warranty" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        // Two dots in a row are refused even without a slash beside them.
        QTest::newRow("dots") << "a..b" << false;
        QTest::newRow("leading dash") << "-warranty" << false;
        QTest::newRow("empty") << "" << false;
    }

    void formNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeFormName(name), safe);
    }

    // The real pdftk merges awkward values into the warranty template.
    void mergeWithPdftk()
    {
        QTemporaryDir folder;
        // Holds the PDF string delimiters, a backslash and letters outside ASCII. It ends in
        // "TAG05" while value 5 is "Maritime User", so a second scan would show up in the serial
        // number.
        const QString odd = QString::fromUtf8("S(1)\\2 \xc3\x98resund \xce\xa9 TAG05");
        const QStringList values{odd, "257 - France", "ADCC40504000185", "MMSI:227006500", "Halvern PLB 1",
                                 "Maritime User", "06/2031"};
        const QString fdf = createFdf(QStringLiteral("tools/warranty.fdf"), values, folder.path());
        QCOMPARE(fdf, folder.path() + QStringLiteral("/warranty.fdf"));
        const QString pdf = fillPdfForm(QStringLiteral("tools/warranty.pdf"), fdf, folder.path());
        QCOMPARE(pdf, folder.path() + QStringLiteral("/warranty_filled.pdf"));
        // fillPdfForm removes the FDF once it has merged it, so a caller cannot use the same file
        // for a second form.
        QVERIFY(!QFile::exists(fdf));

        const QMap<QString, QString> fields = formtest::formFields(pdf);
        // pdftk has undone the escapes by now, so the value must equal the original text, not its
        // escaped form.
        QCOMPARE(fields.value("SerialNumber"), odd);
        QCOMPARE(fields.value("Country"), QString("257 - France"));
        QCOMPARE(fields.value("BatteryExpiry"), QString("06/2031"));
    }

    void filledNameStopsAtFirstDot()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy("tools/warranty.pdf", "tools/a.b.pdf"));
        const QString fdf = createFdf(QStringLiteral("tools/warranty.fdf"), {"x"}, folder.path());
        // The output name is cut at the first dot: "a.b.pdf" gives "a_filled.pdf", not
        // "a.b_filled.pdf".
        QCOMPARE(fillPdfForm(QStringLiteral("tools/a.b.pdf"), fdf, folder.path()),
                 folder.path() + QStringLiteral("/a_filled.pdf"));
        QFile::remove("tools/a.b.pdf");
    }

    void printsThroughPrintCommand()
    {
        QFile::remove(printOut + QStringLiteral("/lp-args"));
        QVERIFY(printPdfForm(QStringLiteral("Halvern_SBM_Form"), {QStringLiteral("Z1234 - 00042")},
                             QStringLiteral("TestQueue")));
        const QStringList args = lpArgs();
        // Four leading arguments, the path of the PDF and the "--end--" line make six.
        QCOMPARE(args.size(), 6);
        QCOMPARE(args.mid(0, 4), (QStringList{"-s", "-d", "TestQueue", "--"}));
        QVERIFY(args.at(4).endsWith(QStringLiteral("/Halvern_SBM_Form_filled.pdf")));
        QVERIFY(args.at(4).startsWith(env.tmp() + QLatin1Char('/')));
        // Expects the first print of the run. A test placed before this one that prints would
        // break the count.
        QCOMPARE(jobs().size(), 1);
        QCOMPARE(formtest::formFields(jobs().first()).value("SerialNumber"), QString("Z1234 - 00042"));
        QCOMPARE(tempFiles(), QStringList());
    }

    // Each failure returns false with its reason, prints nothing and leaves no temporary file.
    void failuresPrintNothing_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing template") << "Nobrand_SBM_Form" << "TestQueue"
            << "the form templates tools/Nobrand_SBM_Form.fdf and tools/Nobrand_SBM_Form.pdf are missing";
        // halfform gets only its FDF in the test below, so the message names the PDF alone.
        QTest::newRow("missing pdf beside the fdf") << "halfform" << "TestQueue"
            << "the form template tools/halfform.pdf is missing";
        QTest::newRow("template pdftk cannot read") << "broken" << "TestQueue"
            << "tools/pdftk could not fill the form tools/broken.pdf";
        QTest::newRow("form name leaving tools") << "../tools/warranty" << "TestQueue"
            << "the form name \"../tools/warranty\" is not allowed";
        QTest::newRow("form name as option") << "-warranty" << "TestQueue"
            << "the form name \"-warranty\" is not allowed";
        QTest::newRow("printer not installed") << "warranty" << "OtherQueue"
            << "tools/PDFtoPrinter could not print it on \"OtherQueue\"";
        QTest::newRow("printer as option") << "warranty" << "-TestQueue"
            << "tools/PDFtoPrinter could not print it on \"-TestQueue\"";
        QTest::newRow("no printer") << "warranty" << "" << "no printer was chosen";
    }

    void failuresPrintNothing()
    {
        QFETCH(QString, form);
        QFETCH(QString, printer);
        QFETCH(QString, why);
        // The test body runs once for each data row. QFile::copy does not overwrite, so from the
        // second row on it returns false with the file already in place; the result is therefore
        // not checked.
        QFile::copy("tools/warranty.fdf", "tools/halfform.fdf");
        QFile::copy("tools/warranty.fdf", "tools/broken.fdf");
        QFile broken("tools/broken.pdf");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("%PDF-1.4\nnot a PDF\n");
        // Closing writes the buffered bytes out, so that pdftk finds the complete file.
        broken.close();

        // The test above has already left a job, so the count is compared with its value before
        // the call and not with 0.
        const int before = jobs().size();
        QString reason;
        QVERIFY(!printPdfForm(form, {"a", "b"}, printer, &reason));
        QCOMPARE(reason, why);
        QCOMPARE(jobs().size(), before);
        QCOMPARE(tempFiles(), QStringList());
    }

    void toolWaitIsBounded()
    {
        // exec replaces the shell with sleep, so killing the started process ends the sleep itself
        // and leaves no child running.
        QVERIFY(formtest::writeScript("tools/sleeper", "#!/bin/sh\nexec sleep 120\n"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!runTool(QStringLiteral("tools/sleeper"), {}, 300));
        // Killed at its limit, long before the tool would end (with room for a loaded machine).
        QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
        // A program that cannot be started gives false as well, just like one that overruns its
        // limit.
        QVERIFY(!runTool(QStringLiteral("tools/nosuchtool"), {}, 300));
        // A real tool run must succeed, which shows that the two failures above come from their
        // causes and not from runTool refusing everything.
        QVERIFY(runTool(QStringLiteral("tools/pdftk"), {QStringLiteral("tools/warranty.pdf"),
                                                       QStringLiteral("dump_data_fields")}));
    }
};

// Creates a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(TestPdfFormEngine)
#include "test_pdf_form_engine.moc"
