// Beacon data files (export lines, writing, import) and verification against reference files.
#include "beaconDataFile.h"
#include "verification.h"
#include "qt_test_env.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A field as read from the beacon: `value` is its hex value text.
UNvField readField(const QString &path, const QString &type, bool isArray, const QString &value)
{
    UNvField f(path.section('/', -1), path, QString(), type, 0, isArray, 0);
    f.setValueHex(UNvField::ReadValue, value); // never read: keeps an empty value
    QList<quint8> bytes;
    for (int i = 0; i + 1 < value.size(); i += 2)
        bytes << quint8(value.mid(i, 2).toUInt(nullptr, 16));
    // Stored by bytes so that the value has its natural width; reverse for numbers.
    if (!isArray && (bytes.size() == 2 || bytes.size() == 4))
        std::reverse(bytes.begin(), bytes.end());
    f.setValueBytes(UNvField::ReadValue, bytes);
    return f;
}

QList<UNvField> beacon()
{
    return {readField("product/beacon_model_code", "uint16_t", false, "0107"),
            readField("product/nvram_layout_version", "uint8_t", false, "38"),
            readField("product/esn", "char", true, QString(30, '0')),
            readField("product/crc", "uint16_t", false, "A5C3"),
            readField("perm/leoChan", "uint8_t", false, "0D"),
            readField("perm/squelch_upper", "uint16_t", false, "0320"),
            readField("perm/filler_1", "uint8_t", true, "000000"),
            readField("param/AIS/MMSI", "uint32_t", false, "FFFFFFF0"),
            readField("history/FuelGaugeLog/BatTotalSystem_ticks", "uint32_t", false, "00001000")};
}

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

}

class TestVqxFiles : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    void exportLines()
    {
        QList<UNvField> fields = beacon();
        fields << UNvField("CRC", "Perm/CRC", QString(), "uint8_t", 0, false, 0); // never read
        // Flags: history, crc and filler (case-sensitive) are not imported.
        QCOMPARE(QString::fromLocal8Bit(BeaconDataFile::build(fields)),
                 QStringLiteral("1,product/beacon_model_code,0x0107\n"
                                "1,product/nvram_layout_version,0x38\n"
                                "1,product/esn,0x000000000000000000000000000000\n"
                                "0,product/crc,0xA5C3\n"
                                "1,perm/leoChan,0x0D\n"
                                "1,perm/squelch_upper,0x0320\n"
                                "0,perm/filler_1,0x000000\n"
                                "1,param/AIS/MMSI,0xFFFFFFF0\n"
                                "0,history/FuelGaugeLog/BatTotalSystem_ticks,0x00001000\n"
                                "1,Perm/CRC,0x\n"));
        QVERIFY(BeaconDataFile::build({}).isEmpty());
    }

    void writeFile()
    {
        const QString path = env.work() + "/out/beacon.vqx";
        QDir().mkpath(env.work() + "/out");
        QVERIFY(writeText(path, "old content that is longer than the new one..........................."
                                "...................................................................."
                                "...................................................................."
                                "...................................................................."
                                "...................................................................."));
        QString error;
        QVERIFY(BeaconDataFile::write(path, beacon(), &error));
        QCOMPARE(fileText(path), BeaconDataFile::build(beacon()));

        // A file that cannot be written is reported, never taken for written.
        error.clear();
        QVERIFY(!BeaconDataFile::write(env.work() + "/no/such/folder/x.vqx", beacon(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!BeaconDataFile::write(env.work() + "/out", beacon(), &error)); // a folder
        QVERIFY(!BeaconDataFile::write(QString(), beacon(), &error));
        // A full disk: the device, written in place.
        const QFileInfo full("/dev/full");
        if (full.exists() && !full.isFile() && !full.isDir()) {
            error.clear();
            QVERIFY(!BeaconDataFile::write("/dev/full", beacon(), &error));
            QVERIFY(!error.isEmpty());
        }
    }

    // An export that fails part-way (the file size limit stands for a full disk) leaves the
    // previous file whole: no cut file that a later import would take values from.
    void failedExportKeepsThePreviousFile()
    {
        const QString path = env.work() + "/kept/kept.vqx";
        QDir().mkpath(env.work() + "/kept");
        QList<UNvField> older = beacon().mid(0, 2);
        QVERIFY(BeaconDataFile::write(path, older, nullptr));
        const QByteArray before = fileText(path);

        struct rlimit saved;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 100;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool written = BeaconDataFile::write(path, beacon(), &error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileText(path), before);
        QCOMPARE(QDir(env.work() + "/kept").entryList(QDir::Files), QStringList{"kept.vqx"});
    }

    void validLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "1,product/esn,0x41" << true << "product/esn" << "0x41";
        QTest::newRow("carriage returns") << "1,a/b,0xaBc\r\r" << true << "a/b" << "0xaBc";
        QTest::newRow("flag 0") << "0,product/crc,0xA5C3" << true << "product/crc" << "0xA5C3";
        QTest::newRow("no digits") << "1,perm/x,0x" << false << "" << "";
        QTest::newRow("not hex") << "1,perm/x,0x1G" << false << "" << "";
        QTest::newRow("two digit flag") << "10,perm/x,0x1" << false << "" << "";
        QTest::newRow("empty path") << "1,,0x1" << false << "" << "";
        QTest::newRow("upper X") << "1,perm/x,0X1" << false << "" << "";
        QTest::newRow("trailing blank") << "1,perm/x,0x1 " << false << "" << "";
        QTest::newRow("extra field") << "1,perm/x,perm/y,0x1" << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
    }

    void validLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        BeaconDataFile::Line parsed;
        QCOMPARE(BeaconDataFile::parseLine(line, &parsed), valid);
        if (valid) {
            QFETCH(QString, path);
            QFETCH(QString, value);
            QCOMPARE(parsed.path, path);
            QCOMPARE(parsed.value, value);
        }
    }

    void importValues()
    {
        const QByteArray lf = "1,product/beacon_model_code,0x0108\n"
                              "1,product/nvram_layout_version,0x38\n"
                              "1,product/esn,0x41424344\n"
                              "0,product/crc,0x1111\n"
                              "1,perm/leoChan,0x0e\n"
                              "garbage line\n"
                              "1,perm/squelch_upper,0x\n"
                              "1,perm/unknown,0x12\n"
                              "0,history/FuelGaugeLog/BatTotalSystem_ticks,0x00000000\n";
        QByteArray crlf = lf;
        crlf.replace("\n", "\r\n");

        for (const QByteArray &text : {lf, crlf}) {
            const QList<UNvField> fields = beacon();
            const BeaconDataFile::ImportResult r = BeaconDataFile::apply(text, fields);
            QCOMPARE(r.outcome, BeaconDataFile::ImportResult::Imported);
            QCOMPARE(r.notFound, QStringList({"perm/unknown"}));
            QCOMPARE(fields.at(0).bufferValue(), QStringLiteral("0108"));
            QVERIFY(fields.at(0).isModified());
            QVERIFY(!fields.at(1).isModified());
            // A text shorter than the array is padded on the right.
            QCOMPARE(fields.at(2).bufferValue(), QStringLiteral("41424344") + QString(22, '0'));
            QCOMPARE(fields.at(3).bufferValue(), QStringLiteral("A5C3")); // flag 0
            QCOMPARE(fields.at(4).bufferValue(), QStringLiteral("0e"));
            QCOMPARE(fields.at(5).bufferValue(), QStringLiteral("0320")); // no digits: skipped
            QCOMPARE(fields.at(8).bufferValue(), QStringLiteral("00001000"));
            // Only pending values change.
            QCOMPARE(fields.at(0).beaconValue(), QStringLiteral("0107"));
        }
    }

    // A flagged line whose value does not fit its field (wider than the field, or outside the
    // layout's min and max) is not taken and is told; the others are.
    void importRefusesValuesThatDoNotFit_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("limit"); // empty: taken

        QTest::newRow("uint8 0x10E") << "perm/leoChan" << "0x10E" << "at most 2 hex digits (uint8_t)";
        QTest::newRow("uint8 high digits") << "perm/leoChan" << "0xFFFFFFFFFFFFFF65"
                                           << "at most 2 hex digits (uint8_t)";
        QTest::newRow("uint8 leading zeros") << "perm/leoChan" << "0x000E" << "";
        QTest::newRow("above max") << "perm/squelch_upper" << "0x7FFF" << "max 4095";
        QTest::newRow("at max") << "perm/squelch_upper" << "0x0FFF" << "";
        QTest::newRow("array too long") << "product/esn" << "0x" + QString(62, '4')
                                        << "at most 30 hex digits (char array)";
        QTest::newRow("array whole") << "product/esn" << "0x" + QString(30, '4') << "";
        QTest::newRow("no limits") << "param/AIS/MMSI" << "0xFFFFFFFF" << "";
    }

    void importRefusesValuesThatDoNotFit()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(QString, limit);
        const QList<UNvField> fields = beacon();
        UNvField(fields.at(5)).setLimits(0, 4095); // perm/squelch_upper, as the sample layout
        UNvField(fields.at(1)).setLimits(0, 0);    // a range without room limits nothing
        const QByteArray text = "1,product/nvram_layout_version,0x38\n1,product/beacon_model_code,0x0108\n1,"
            + path.toLatin1() + "," + value.toLatin1() + "\r\n";
        int index = -1;
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).fullName() == path)
                index = i;
        const QString before = fields.at(index).bufferValue();

        // The check changes nothing; the import takes what fits.
        const BeaconDataFile::ImportResult checked = BeaconDataFile::check(text, fields);
        QCOMPARE(fields.at(0).bufferValue(), QStringLiteral("0107"));
        QCOMPARE(fields.at(index).bufferValue(), before);
        const BeaconDataFile::ImportResult r = BeaconDataFile::apply(text, fields);
        for (const BeaconDataFile::ImportResult &result : {checked, r}) {
            QCOMPARE(result.outcome, BeaconDataFile::ImportResult::Imported);
            QCOMPARE(result.complete(), limit.isEmpty());
            QCOMPARE(result.applied, limit.isEmpty() ? 3 : 2);
        }
        QCOMPARE(fields.at(0).bufferValue(), QStringLiteral("0108"));
        if (limit.isEmpty()) {
            QVERIFY(r.refused.isEmpty());
            QVERIFY(fields.at(index).bufferValue() != before);
            return;
        }
        QCOMPARE(r.refused.size(), 1);
        QCOMPARE(BeaconDataFile::refusalText(r.refused.first()),
                 QStringLiteral("line 3: %1 %2, %3").arg(path, value, limit));
        QCOMPARE(fields.at(index).bufferValue(), before);
    }

    void importVersion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("beaconVersion");
        QTest::addColumn<int>("outcome");
        const int missing = BeaconDataFile::ImportResult::MissingVersion;
        const int wrong = BeaconDataFile::ImportResult::WrongVersion;
        const int imported = BeaconDataFile::ImportResult::Imported;
        QTest::newRow("0x38") << QByteArray("1,product/nvram_layout_version,0x38\n") << "38" << imported;
        QTest::newRow("0x0038") << QByteArray("1,product/nvram_layout_version,0x0038\n") << "38" << imported;
        QTest::newRow("CR LF") << QByteArray("1,product/nvram_layout_version,0x38\r\n") << "38" << imported;
        QTest::newRow("other beacon") << QByteArray("1,product/nvram_layout_version,0x38\n") << "39" << wrong;
        QTest::newRow("no version") << QByteArray("1,perm/leoChan,0x0E\n") << "38" << missing;
        QTest::newRow("empty") << QByteArray() << "38" << missing;
        QTest::newRow("version line not valid")
            << QByteArray("1,product/nvram_layout_version,38\n1,perm/leoChan,0x0E\n") << "38" << wrong;
    }

    void importVersion()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, beaconVersion);
        QFETCH(int, outcome);
        const QList<UNvField> fields = beacon();
        UNvField(fields.at(1)).setValueHex(UNvField::ReadValue, beaconVersion);
        const BeaconDataFile::ImportResult r = BeaconDataFile::apply(text, fields);
        QCOMPARE(int(r.outcome), outcome);
    }

    void importNeedsTwoFields()
    {
        const QList<UNvField> one = beacon().mid(0, 1);
        QCOMPARE(BeaconDataFile::apply("1,product/nvram_layout_version,0x38\n", one).outcome,
                 BeaconDataFile::ImportResult::WrongVersion);
        // A file that cannot be read reads as empty.
        QCOMPARE(BeaconDataFile::import(env.work() + "/none.vqx", beacon()).outcome,
                 BeaconDataFile::ImportResult::MissingVersion);
    }

    void exportThenImport()
    {
        const QString path = env.work() + "/round.vqx";
        QVERIFY(BeaconDataFile::write(path, beacon()));
        QList<UNvField> fields = beacon();
        UNvField(fields.at(4)).setValueHex(UNvField::ReadValue, "22");
        UNvField(fields.at(7)).setValueHex(UNvField::ReadValue, "00000001");
        const BeaconDataFile::ImportResult r = BeaconDataFile::import(path, fields);
        QCOMPARE(r.outcome, BeaconDataFile::ImportResult::Imported);
        QCOMPARE(fields.at(4).bufferValue(), QStringLiteral("0D"));
        QCOMPARE(fields.at(7).bufferValue(), QStringLiteral("FFFFFFF0"));
        QVERIFY(fields.at(4).isModified());
        QVERIFY(fields.at(7).isModified());
        QVERIFY(!fields.at(0).isModified());
    }

    void referencePaths()
    {
        const QStringList names{"battery", "history", "mission", "param", "perm", "product", "all"};
        for (int g = 0; g < names.size(); ++g)
            QCOMPARE(Verification::referenceFilePath(beacon(), g),
                     QStringLiteral("./vqx/verify/0107/%1.vqx").arg(names.at(g)));
        QVERIFY(Verification::groupFileName(7).isEmpty());
        QVERIFY(Verification::groupFileName(-1).isEmpty());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("report");

        QTest::newRow("equal passes") << "equal,product/beacon_model_code,0x0107" << true << "";
        QTest::newRow("1 is equal") << "1,perm/leoChan,0x0D" << true << "";
        QTest::newRow("equal is exact text")
            << "equal,perm/leoChan,0x0d" << false << "perm/leoChan : 0x0d != 0x0D\r\n";
        QTest::newRow("equal with CR") << "equal,perm/leoChan,0x0D\r" << true << "";
        QTest::newRow("equal with blanks") << "equal,perm/leoChan,0x0D \t\r" << true << "";
        QTest::newRow("plusequal fails")
            << "plusequal,perm/leoChan,0x10" << false << "perm/leoChan : 0x10 > 0D\r\n";
        QTest::newRow("plusequal passes") << "plusequal,perm/leoChan,0x0D" << true << "";
        QTest::newRow("plus fails") << "plus,perm/leoChan,0x0D" << false << "perm/leoChan : 0x0D >= 0D\r\n";
        QTest::newRow("plus passes") << "plus,perm/leoChan,0x0C" << true << "";
        QTest::newRow("minusequal fails")
            << "minusequal,perm/squelch_upper,0x31F" << false << "perm/squelch_upper : 0x31F < 0320\r\n";
        QTest::newRow("minusequal passes") << "minusequal,perm/squelch_upper,0x320" << true << "";
        QTest::newRow("minus fails") << "minus,perm/leoChan,0x0D" << false << "perm/leoChan : 0x0D <= 0D\r\n";
        QTest::newRow("minus passes") << "minus,perm/leoChan,0xE" << true << "";
        QTest::newRow("reference with CR compared as number")
            << "plusequal,perm/leoChan,0x0E\r" << false << "perm/leoChan : 0x0E > 0D\r\n";
        // From 0x80000000 up the numbers are unsigned.
        QTest::newRow("high value above") << "plusequal,param/AIS/MMSI,0x7FFFFFFF" << true << "";
        QTest::newRow("high value below")
            << "minus,param/AIS/MMSI,0x80000000" << false << "param/AIS/MMSI : 0x80000000 <= FFFFFFF0\r\n";
        QTest::newRow("high against high") << "plus,param/AIS/MMSI,0xFFFFFFEF" << true << "";
        QTest::newRow("high reference")
            << "plusequal,param/AIS/MMSI,0xFFFFFFF1" << false << "param/AIS/MMSI : 0xFFFFFFF1 > FFFFFFF0\r\n";
        QTest::newRow("other operator") << "around,perm/leoChan,0x99" << true << "";
        QTest::newRow("not found") << "equal,perm/nothing,0x00" << false << "perm/nothing not found\r\n";
        QTest::newRow("not found, any operator") << "around,perm/nothing,0x00" << false << "perm/nothing not found\r\n";
        QTest::newRow("two fields") << "equal,perm/nothing" << true << "";
        QTest::newRow("empty") << "" << true << "";
    }

    void checks()
    {
        QFETCH(QString, line);
        QFETCH(bool, passes);
        QFETCH(QString, report);
        QString got;
        QCOMPARE(Verification::checkLine(line, beacon(), &got), passes);
        if (!passes)
            QCOMPARE(got, report);
    }

    void modelCodeDiffers()
    {
        const QList<UNvField> fields = beacon();
        UNvField(fields.at(0)).setValueHex(UNvField::ReadValue, "0108");
        QString got;
        QVERIFY(!Verification::checkLine("equal,product/beacon_model_code,0x0107", fields, &got));
        QCOMPARE(got, QStringLiteral("product/beacon_model_code : 0x0107 != 0x0108\r\n"));
    }

    void verifyFiles()
    {
        const QList<UNvField> fields = beacon();
        const QString battery = "./vqx/verify/0107/battery.vqx";

        // Missing file.
        Verification::Result r = Verification::verify(fields, 0);
        QCOMPARE(r.outcome, Verification::Result::Missing);
        QCOMPARE(r.path, battery);

        // CR LF file, a NUL ending a line, a failure in the middle, the final line feed.
        const char withNul[] = "equal,perm/squelch_upper,0x0320\0ignored,x\r\n";
        QVERIFY(writeText(battery, QByteArray("equal,product/beacon_model_code,0x0107\r\n"
                                              "plusequal,perm/leoChan,0x10\r\n")
                                       + QByteArray(withNul, sizeof withNul - 1)
                                       + "equal,perm/gone,0x00\r\n"
                                         "minusequal,param/AIS/MMSI,0xFFFFFFFF\r\n"));
        r = Verification::verify(fields, 0);
        QCOMPARE(r.outcome, Verification::Result::Failed);
        QCOMPARE(r.reportLines, QStringList({"perm/leoChan : 0x10 > 0D\r\n", "perm/gone not found\r\n"}));

        // Only passing lines: passed; an empty file passes too.
        QVERIFY(writeText(battery, "equal,product/beacon_model_code,0x0107\r\nplus,perm/leoChan,0x0\r\n"));
        QCOMPARE(Verification::verify(fields, 0).outcome, Verification::Result::Passed);
        QVERIFY(writeText(battery, ""));
        QCOMPARE(Verification::verify(fields, 0).outcome, Verification::Result::Passed);

        // There but not readable (here: a folder of that name): missing, not passed.
        QVERIFY(QDir().mkpath("./vqx/verify/0107/all.vqx"));
        r = Verification::verify(fields, 6);
        QCOMPARE(r.outcome, Verification::Result::Missing);
        QCOMPARE(r.path, QStringLiteral("./vqx/verify/0107/all.vqx"));
    }
};

QTEST_MAIN(TestVqxFiles)
#include "test_vqxfiles.moc"
