// Beacon data files (export lines, writing, import) and verification against reference files.
#include "beaconDataFile.h"
#include "nvLayoutModel.h"
#include "nvTransfer.h"
#include "verification.h"
#include "qt_test_env.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A field as read from the beacon: `value` is its hex value text.
UNvField readField(const QString &path, const QString &type, bool isArray, const QString &value)
{
    // The last path segment becomes the field's name, so product/crc is named crc, while lookups
    // in these tests go by the full path.
    UNvField f(path.section('/', -1), path, QString(), type, 0, isArray, 0);
    f.setValueHex(UNvField::ReadValue, value); // never read: keeps an empty value
    QList<quint8> bytes;
    // Takes the hex text two digits at a time; a single digit left over at the end is dropped, so
    // values here need an even number of digits.
    for (int i = 0; i + 1 < value.size(); i += 2)
        bytes << quint8(value.mid(i, 2).toUInt(nullptr, 16));
    // Stored by bytes so that the value has its natural width; reverse for numbers.
    if (!isArray && (bytes.size() == 2 || bytes.size() == 4))
        std::reverse(bytes.begin(), bytes.end());
    // Numbers are handed over with the low byte first: "0107" is split into 01, 07 and reversed to
    // 07, 01. Arrays keep the order of the text, and a single byte has nothing to reverse.
    f.setValueBytes(UNvField::ReadValue, bytes);
    return f;
}

// The sample beacon that the tests import into, export and verify against. Tests address its
// fields by position: 0 model code, 1 layout version, 2 esn, 3 crc, 4 leoChan, 5 squelch_upper, 6
// filler, 7 MMSI, 8 ticks. Inserting or reordering entries breaks them, so new fields belong at
// the end. Each call builds new fields, so pending values from one test do not reach the next.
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

// The beacon with two signed fields: param/offset (int16_t, -100 to 100) and param/trim
// (int8_t, no range).
QList<UNvField> signedBeacon()
{
    // The two extra fields land at positions 9 and 10, behind the nine of beacon().
    QList<UNvField> fields = beacon();
    fields << readField("param/offset", "int16_t", false, "0000")
           << readField("param/trim", "int8_t", false, "00");
    // The limits are set through a temporary copy, which works because copies of a UNvField share
    // their data. The rows that expect "min -100" and "max 100" depend on it, as do the other
    // tests that change a field of a const list this way.
    UNvField(fields.at(9)).setLimits(-100, 100);
    return fields;
}

// Position of the first field whose full path equals `path`, compared case-sensitively, or -1 when
// there is none; callers must check for -1 before using it with at().
int indexOf(const QList<UNvField> &fields, const QString &path)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).fullName() == path)
            return i;
    return -1;
}

// The refusals as told to the user, in the order of the result, so that a test can compare
// wording, line numbers and order in one step.
QStringList refusalTexts(const BeaconDataFile::ImportResult &result)
{
    QStringList texts;
    for (const BeaconDataFile::LineRefusal &refusal : result.refused)
        texts << BeaconDataFile::refusalText(refusal);
    return texts;
}

// An unreadable file gives the same empty result as an empty one, so a comparison means something
// only when the expected text is not empty.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first and opens without text translation, so carriage returns and NUL
// bytes reach the file as given. True only when write() took every byte.
bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

}

// QtTest runs the private slots in their order of declaration and calls a slot once per row of the
// matching _data slot. The tests share `env` but use different names below its work folder, so
// they do not depend on each other's files.
class TestVqxFiles : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    // Runs before the first test; if the environment cannot be set up, QtTest skips the tests
    // instead of running them without their folders.
    void initTestCase() { QVERIFY(env.setUp()); }

    // Pins the export text: one line per field in list order, numbers at the full width of their
    // type with the high byte first, arrays byte by byte. leoChan gives two digits, MMSI eight and
    // esn thirty for its 15 characters.
    void exportLines()
    {
        QList<UNvField> fields = beacon();
        // This one field covers two cases: the capitals in Perm/CRC keep it from matching crc, so
        // its flag is 1, and without a read value its text is a bare 0x.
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
        // No fields means no text at all: the format has no header or closing line.
        QVERIFY(BeaconDataFile::build({}).isEmpty());
    }

    void writeFile()
    {
        const QString path = env.work() + "/out/beacon.vqx";
        QDir().mkpath(env.work() + "/out");
        // The nine lines of beacon() take 295 bytes and this text is longer, so a write that did
        // not shorten the file would leave a tail and fail the comparison below.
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
        // The parent folder does not exist, and write() is expected to report that rather than
        // create it.
        QVERIFY(!BeaconDataFile::write(env.work() + "/no/such/folder/x.vqx", beacon(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!BeaconDataFile::write(env.work() + "/out", beacon(), &error)); // a folder
        // An empty path has to fail like any other target that cannot be opened.
        QVERIFY(!BeaconDataFile::write(QString(), beacon(), &error));
        // A full disk: the device, written in place.
        const QFileInfo full("/dev/full");
        // /dev/full is a Linux device that can be opened but answers each write with "no space
        // left". The error may show up only when buffered data is flushed, so success has to be
        // judged after that point. Where the device does not exist, the step is skipped.
        if (full.exists() && !full.isFile() && !full.isDir()) {
            // Cleared so that the message checked below must come from this call and not from an
            // earlier failure.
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
        // Two lines make 35 + 36 = 71 bytes, which stays below the 100-byte limit set later, while
        // the full export of 295 bytes crosses it part-way.
        QList<UNvField> older = beacon().mid(0, 2);
        QVERIFY(BeaconDataFile::write(path, older, nullptr));
        const QByteArray before = fileText(path);

        struct rlimit saved;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process when a file grows past the limit. With the signal
        // ignored, the write fails with an error instead, which is the case under test.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starts from the saved limits and lowers just the soft one; the hard limit stays, so the
        // process may raise the soft limit again without special rights.
        struct rlimit small = saved;
        small.rlim_cur = 100;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        // The result is kept and checked later: a failing QVERIFY returns from the function at
        // once, and the 100-byte limit would then stay in force for the tests that follow.
        const bool written = BeaconDataFile::write(path, beacon(), &error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The old handler comes back after the limit is raised, so no write can meet the small
        // limit while the signal is deadly again.
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileText(path), before);
        // The folder must list just the old file, so a partly written helper file left beside it
        // under a visible name fails here too.
        QCOMPARE(QDir(env.work() + "/kept").entryList(QDir::Files), QStringList{"kept.vqx"});
    }

    // One reader for every line: "flag,path,value" with blanks around the fields and carriage
    // returns at the end; a blank line is no line; anything else is refused with its reason.
    void readingLines_data()
    {
        // `path` and `why` together encode the expected outcome: a path means the line is read, a
        // reason means it is refused, and neither means it is blank.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path"); // empty: not read
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("why"); // empty: read, or blank when path is empty too

        QTest::newRow("plain") << "1,product/esn,0x41" << "product/esn" << "0x41" << "";
        QTest::newRow("carriage returns") << "1,a/b,0xaBc\r\r" << "a/b" << "0xaBc" << "";
        QTest::newRow("flag 0") << "0,product/crc,0xA5C3" << "product/crc" << "0xA5C3" << "";
        QTest::newRow("blanks around fields") << " 1 ,\tperm/x , 0x1 " << "perm/x" << "0x1" << "";
        // Reading splits the line but does not judge the value, so even 0X1G passes here; whether
        // it is a hex number is decided when a value is imported.
        QTest::newRow("upper X, value not looked at") << "1,perm/x,0X1G" << "perm/x" << "0X1G" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
        QTest::newRow("blanks and CR") << " \t\r" << "" << "" << "";
        QTest::newRow("no commas") << "perm/x 0x1" << "" << "" << "not a line of flag, path and value";
        // Exactly two commas are required. A third one is refused rather than taken as part of the
        // path or the value.
        QTest::newRow("extra field") << "1,perm/x,perm/y,0x1" << "" << ""
                                     << "not a line of flag, path and value";
        // The flag is judged as a whole, so 10 is not accepted for its first digit.
        QTest::newRow("two digit flag") << "10,perm/x,0x1" << "" << "" << "the flag 10 is neither 0 nor 1";
        QTest::newRow("flag 2") << "2,perm/x,0x1" << "" << "" << "the flag 2 is neither 0 nor 1";
        // The path holds a single blank, which is trimmed away before the check, so it counts as
        // empty.
        QTest::newRow("empty path") << "1, ,0x1" << "" << "" << "no path";
    }

    void readingLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(QString, why);
        BeaconDataFile::Line line;
        BeaconDataFile::LineRefusal refusal;
        bool blank = false;
        // readLine has three outcomes: true with `line` filled, false with `blank` set, or false
        // with `refusal` filled. The 7 is an arbitrary line number that must come back unchanged
        // in whichever of the two structures is filled.
        const bool read = BeaconDataFile::readLine(text, 7, &line, &blank, &refusal);
        QCOMPARE(read, !path.isEmpty());
        QCOMPARE(blank, path.isEmpty() && why.isEmpty());
        if (read) {
            QCOMPARE(line.path, path);
            QCOMPARE(line.value, value);
            QCOMPARE(line.number, 7);
        } else if (!blank) {
            QCOMPARE(refusal.fault, BeaconDataFile::LineFault::NotALine);
            QCOMPARE(refusal.why, why);
            QCOMPARE(refusal.line.number, 7);
            // The refusal quotes the line as it was given, so the user can find it in the file.
            QCOMPARE(refusal.line.text, text);
        }
    }

    // Every line after the version line is taken, or told with its number, its text and why;
    // the import says complete only when every line was taken. Unsigned fields take no
    // negative value and no digit beyond their width; signed fields take a negative value
    // within their type and the layout's range.
    void everyLineAccountedFor_data()
    {
        QTest::addColumn<QByteArray>("lines"); // from line 2 on
        QTest::addColumn<QString>("path");     // the field looked at
        QTest::addColumn<QString>("pending");  // its pending value after the import
        QTest::addColumn<QStringList>("told");

        const QStringList none;
        // Taken.
        QTest::newRow("0x") << QByteArray("1,perm/leoChan,0x0e\n") << "perm/leoChan" << "0E" << none;
        QTest::newRow("0X") << QByteArray("1,perm/leoChan,0X0E\n") << "perm/leoChan" << "0E" << none;
        QTest::newRow("leading zeros") << QByteArray("1,perm/leoChan,0x000E\n") << "perm/leoChan" << "0E" << none;
        QTest::newRow("blank lines") << QByteArray("\n \r\n1,perm/leoChan,0x0E\r\n\r\n\n") << "perm/leoChan"
                                     << "0E" << none;
        QTest::newRow("blanks around") << QByteArray(" 1 , perm/leoChan , 0x0E \n") << "perm/leoChan"
                                       << "0E" << none;
        // Flag-0 lines are left out before anything else is judged: history/crc is not in the
        // layout and its value has no digits, yet nothing is told.
        QTest::newRow("flag 0 left out") << QByteArray("0,product/crc,0x1111\n0,history/crc,0x\n")
                                         << "product/crc" << "A5C3" << none;
        // 0x0E and 0x000e are the same number, so the repeated field is no conflict; values are
        // compared, not their spelling.
        QTest::newRow("one value twice") << QByteArray("1,perm/leoChan,0x0E\n1,perm/leoChan,0x000e\n")
                                         << "perm/leoChan" << "0E" << none;
        // 0x64 is 100, and -100 in 16 bits is 0x10000 - 0x64 = 0xFF9C. That is exactly the field's
        // minimum, which is still allowed.
        QTest::newRow("signed minus") << QByteArray("1,param/offset,-0x64\n") << "param/offset" << "FF9C" << none;
        QTest::newRow("signed two's complement") << QByteArray("1,param/offset,0xFF9C\n") << "param/offset"
                                                 << "FF9C" << none;
        // As a 64-bit number this is -100 as well, so the extra F digits are only the sign carried
        // on, and the value fits int16_t.
        QTest::newRow("signed sign-extended") << QByteArray("1,param/offset,0xFFFFFFFFFFFFFF9C\n")
                                              << "param/offset" << "FF9C" << none;
        QTest::newRow("signed at max") << QByteArray("1,param/offset,0x0064\n") << "param/offset" << "0064" << none;
        QTest::newRow("int8 -1") << QByteArray("1,param/trim,0xFFFFFFFFFFFFFFFF\n") << "param/trim" << "FF" << none;
        // The lowest int8_t value: -128 is stored as 0x80.
        QTest::newRow("int8 -128") << QByteArray("1,param/trim,-0x80\n") << "param/trim" << "80" << none;

        // Told.
        QTest::newRow("unsigned 0xFFF2") << QByteArray("1,perm/leoChan,0xFFF2\n") << "perm/leoChan" << "0D"
            << QStringList{"line 2 \"1,perm/leoChan,0xFFF2\": perm/leoChan does not fit, at most 2 hex digits (uint8_t)"};
        // The low byte 9A alone would fit, but cutting a value down to the field's width would set
        // something the file does not say, so the line is refused.
        QTest::newRow("unsigned 0xFF9A") << QByteArray("1,perm/leoChan,0xFF9A\n") << "perm/leoChan" << "0D"
            << QStringList{"line 2 \"1,perm/leoChan,0xFF9A\": perm/leoChan does not fit, at most 2 hex digits (uint8_t)"};
        QTest::newRow("unsigned sixteen digits") << QByteArray("1,perm/leoChan,0xFFFFFFFFFFFFFF9A\n")
            << "perm/leoChan" << "0D"
            << QStringList{"line 2 \"1,perm/leoChan,0xFFFFFFFFFFFFFF9A\": perm/leoChan does not fit, at most 2 hex digits (uint8_t)"};
        // The counterpart of the sign-extended int16_t row: for an unsigned type the leading F
        // digits are real digits. The low 32 bits equal the value the field already holds, so the
        // pending value would look right even if the line had been taken; the told text is what
        // proves the refusal.
        QTest::newRow("unsigned 32-bit sign-extended") << QByteArray("1,param/AIS/MMSI,0xFFFFFFFFFFFFFFF0\n")
            << "param/AIS/MMSI" << "FFFFFFF0"
            << QStringList{"line 2 \"1,param/AIS/MMSI,0xFFFFFFFFFFFFFFF0\": param/AIS/MMSI does not fit, at most 8 hex digits (uint32_t)"};
        QTest::newRow("unsigned minus") << QByteArray("1,perm/leoChan,-0x0E\n") << "perm/leoChan" << "0D"
            << QStringList{"line 2 \"1,perm/leoChan,-0x0E\": perm/leoChan does not fit, no negative value (uint8_t)"};
        // Everything after the second comma belongs to the value, so a trailing note makes it
        // unreadable as a number; the format has no comments.
        QTest::newRow("comment") << QByteArray("1,perm/leoChan,0x0C # note\n") << "perm/leoChan" << "0D"
            << QStringList{"line 2 \"1,perm/leoChan,0x0C # note\": 0x0C # note is no hex number (0x and hex digits)"};
        QTest::newRow("no prefix") << QByteArray("1,perm/leoChan,0C\r\n") << "perm/leoChan" << "0D"
            << QStringList{"line 2 \"1,perm/leoChan,0C\": 0C is no hex number (0x and hex digits)"};
        QTest::newRow("no digits") << QByteArray("1,perm/leoChan,0x\n") << "perm/leoChan" << "0D"
            << QStringList{"line 2 \"1,perm/leoChan,0x\": 0x is no hex number (0x and hex digits)"};
        QTest::newRow("text") << QByteArray("1,perm/leoChan,thirteen\n") << "perm/leoChan" << "0D"
            << QStringList{"line 2 \"1,perm/leoChan,thirteen\": thirteen is no hex number (0x and hex digits)"};
        // A refused line does not stop the import: the next line is still taken and squelch_upper
        // becomes 0321.
        QTest::newRow("not a line") << QByteArray("perm/leoChan = 0x0E\n1,perm/squelch_upper,0x0321\n")
            << "perm/squelch_upper" << "0321"
            << QStringList{"line 2 \"perm/leoChan = 0x0E\": not a line of flag, path and value"};
        QTest::newRow("flag 2") << QByteArray("2,perm/leoChan,0x0E\n") << "perm/leoChan" << "0D"
            << QStringList{"line 2 \"2,perm/leoChan,0x0E\": the flag 2 is neither 0 nor 1"};
        QTest::newRow("field the layout lacks") << QByteArray("1,perm/unknown,0x12\n1,perm/leoChan,0x0E\n")
            << "perm/leoChan" << "0E"
            << QStringList{"line 2 \"1,perm/unknown,0x12\": the beacon's layout has no field perm/unknown"};
        QTest::newRow("two values") << QByteArray("1,perm/leoChan,0x0E\n1,perm/squelch_upper,0x0321\n1,perm/leoChan,0x0F\n")
            << "perm/leoChan" << "0D"
            << QStringList{"line 2 \"1,perm/leoChan,0x0E\": line 4 gives perm/leoChan another value",
                           "line 4 \"1,perm/leoChan,0x0F\": line 2 gives perm/leoChan another value"};
        // 0xFF9B is -101 as int16_t, one below the minimum; it fits the type, so the layout's
        // range is what refuses it.
        QTest::newRow("signed below min") << QByteArray("1,param/offset,0xFF9B\n") << "param/offset" << "0000"
            << QStringList{"line 2 \"1,param/offset,0xFF9B\": param/offset does not fit, min -100"};
        QTest::newRow("signed minus below min") << QByteArray("1,param/offset,-0x65\n") << "param/offset" << "0000"
            << QStringList{"line 2 \"1,param/offset,-0x65\": param/offset does not fit, min -100"};
        // 0x65 is 101, one above the maximum.
        QTest::newRow("signed above max") << QByteArray("1,param/offset,0x65\n") << "param/offset" << "0000"
            << QStringList{"line 2 \"1,param/offset,0x65\": param/offset does not fit, max 100"};
        // The zeros in front make this the positive number 242, not the bit pattern of -14, so it
        // is above 127 and refused.
        QTest::newRow("signed, zeros before a high digit") << QByteArray("1,param/trim,0x00F2\n") << "param/trim" << "00"
            << QStringList{"line 2 \"1,param/trim,0x00F2\": param/trim does not fit, from -128 to 127 (int8_t)"};
        QTest::newRow("int8 -129") << QByteArray("1,param/trim,-0x81\n") << "param/trim" << "00"
            << QStringList{"line 2 \"1,param/trim,-0x81\": param/trim does not fit, from -128 to 127 (int8_t)"};
        // Three digits leave half a byte over, and for an array it would be unclear which end to
        // pad.
        QTest::newRow("array not whole bytes") << QByteArray("1,product/esn,0x414\n") << "product/esn" << QString(30, '0')
            << QStringList{"line 2 \"1,product/esn,0x414\": product/esn does not fit, two hex digits a byte (char array)"};
    }

    void everyLineAccountedFor()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, path);
        QFETCH(QString, pending);
        QFETCH(QStringList, told);
        // The version line is put in front because without a matching one nothing would be
        // imported; it is also why the numbers in the told texts start at 2.
        const QByteArray text = "1,product/nvram_layout_version,0x38\n" + lines;
        const QList<UNvField> fields = signedBeacon();
        const int index = indexOf(fields, path);
        // Stops on a mistyped path in a row before at() is called with -1.
        QVERIFY(index >= 0);
        const QString before = fields.at(index).bufferValue();

        // The check runs before the import on the same fields, so both start from the same state.
        // They must agree on the outcome, the refusals and completeness, or a preview would
        // promise something other than what the import does.
        const BeaconDataFile::ImportResult checked = BeaconDataFile::check(text, fields);
        QCOMPARE(fields.at(index).bufferValue(), before); // the check changes nothing
        const BeaconDataFile::ImportResult r = BeaconDataFile::apply(text, fields);
        for (const BeaconDataFile::ImportResult &result : {checked, r}) {
            // Imported means that the file as a whole was accepted; refused lines do not change
            // it. Whether all lines were taken is told by complete().
            QCOMPARE(result.outcome, BeaconDataFile::ImportResult::Imported);
            QCOMPARE(refusalTexts(result), told);
            QCOMPARE(result.complete(), told.isEmpty());
        }
        QCOMPARE(fields.at(index).bufferValue(), pending);
    }

    // The data files shipped for the products suit the sample layout: every line is taken.
    void shippedFilesImportWhole()
    {
        // The variable has to name the source folder; without it the path starts at /data and the
        // open below fails the test.
        const QString source = qEnvironmentVariable("VESSORA_SOURCE_DIR");
        QFile layout(source + "/data/xml/nv_56.xml");
        QVERIFY(layout.open(QIODevice::ReadOnly));
        QList<UNvField> fields;
        readNvLayoutItems(&layout, fields);
        // Makes sure that the layout was really read and that position 1, used below, exists.
        QVERIFY(fields.size() > 10);
        for (int i = 0; i < fields.size(); ++i) {
            QList<quint8> bytes;
            // Gives each field a zero value as wide as the layout says, in place of a beacon read.
            for (int b = 0; b < NvTransfer::fieldSize(fields, i); ++b)
                bytes << 0;
            fields[i].setValueBytes(UNvField::ReadValue, bytes);
        }
        // Position 1 is the layout version, as in beacon(). 0x38 is 56, the number in the layout
        // file's name, and a file for another version would not be imported at all.
        fields[1].setValueHex(UNvField::ReadValue, "38");
        const QStringList files = QDir(source + "/data/vqx/ZNumber").entryList({"Z*.vqx"}, QDir::Files);
        // Without a minimum count, an empty or moved folder would let the loop below pass without
        // checking anything.
        QVERIFY(files.size() >= 6);
        for (const QString &name : files) {
            const QByteArray text = fileText(source + "/data/vqx/ZNumber/" + name);
            // Only checked, not applied, so no file leaves pending values behind for the next one.
            const BeaconDataFile::ImportResult r = BeaconDataFile::check(text, fields);
            QVERIFY2(r.complete(), qPrintable(name + ": " + BeaconDataFile::fileRefusalText(name, r)
                                              + refusalTexts(r).join('\n')));
            // Compares lines taken with line feeds, which asks more than complete(): a flag-0 line
            // or a blank line in a shipped file would fail here. The version line counts as taken.
            QCOMPARE(r.applied, text.count('\n'));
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

        // Line ends must make no difference: the same counts, texts and values are expected with
        // LF and with CR LF. The fields are built anew in each round, since the first import
        // leaves pending values.
        for (const QByteArray &text : {lf, crlf}) {
            const QList<UNvField> fields = beacon();
            const BeaconDataFile::ImportResult r = BeaconDataFile::apply(text, fields);
            QCOMPARE(r.outcome, BeaconDataFile::ImportResult::Imported);
            QCOMPARE(refusalTexts(r),
                     QStringList({"line 6 \"garbage line\": not a line of flag, path and value",
                                  "line 7 \"1,perm/squelch_upper,0x\": 0x is no hex number (0x and hex digits)",
                                  "line 8 \"1,perm/unknown,0x12\": the beacon's layout has no field perm/unknown"}));
            QCOMPARE(r.applied, 4);
            QCOMPARE(r.leftOut, 2);
            QCOMPARE(fields.at(0).bufferValue(), QStringLiteral("0108"));
            QVERIFY(fields.at(0).isModified());
            // The file gives the version the beacon already has, so the line counts as taken but
            // the field is not marked as modified.
            QVERIFY(!fields.at(1).isModified());
            // A text shorter than the array is padded on the right.
            QCOMPARE(fields.at(2).bufferValue(), QStringLiteral("41424344") + QString(22, '0'));
            QCOMPARE(fields.at(3).bufferValue(), QStringLiteral("A5C3")); // flag 0
            // The file says 0x0e; the pending value is kept with capital digits.
            QCOMPARE(fields.at(4).bufferValue(), QStringLiteral("0E"));
            QCOMPARE(fields.at(5).bufferValue(), QStringLiteral("0320")); // no digits: told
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

        // The low byte 0E would fit, but a value that is too wide is refused whole, not cut.
        QTest::newRow("uint8 0x10E") << "perm/leoChan" << "0x10E" << "at most 2 hex digits (uint8_t)";
        QTest::newRow("uint8 high digits") << "perm/leoChan" << "0xFFFFFFFFFFFFFF65"
                                           << "at most 2 hex digits (uint8_t)";
        QTest::newRow("uint8 leading zeros") << "perm/leoChan" << "0x000E" << "";
        // 0x7FFF is 32767, which fits 16 bits but lies above the layout's maximum of 4095.
        QTest::newRow("above max") << "perm/squelch_upper" << "0x7FFF" << "max 4095";
        // 0x0FFF is 4095, so the maximum itself is allowed.
        QTest::newRow("at max") << "perm/squelch_upper" << "0x0FFF" << "";
        // 62 digits are 31 bytes, against the 15 of the esn field.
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
        // The valid line is taken even when the line after it is refused.
        QCOMPARE(fields.at(0).bufferValue(), QStringLiteral("0108"));
        if (limit.isEmpty()) {
            QVERIFY(r.refused.isEmpty());
            // A row that expects its value to be taken must therefore name one that differs from
            // the beacon's own.
            QVERIFY(fields.at(index).bufferValue() != before);
            return;
        }
        QCOMPARE(r.refused.size(), 1);
        // The three texts are filled in by a single arg() call, so a percent sign inside one of
        // them would not be mistaken for a placeholder.
        QCOMPARE(BeaconDataFile::refusalText(r.refused.first()),
                 QStringLiteral("line 3 \"1,%1,%2\": %1 does not fit, %3").arg(path, value, limit));
        QCOMPARE(fields.at(index).bufferValue(), before);
    }

    // The layout version line decides whether a file is taken at all; a file that is not
    // taken is told by its name and the reason.
    void importVersion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("beaconVersion");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("told");
        // The outcomes are copied to int because the column has that type; this way the enum need
        // not be registered with Qt's meta-type system.
        const int missing = BeaconDataFile::ImportResult::MissingVersion;
        const int unreadable = BeaconDataFile::ImportResult::UnreadableVersion;
        const int wrong = BeaconDataFile::ImportResult::WrongVersion;
        const int imported = BeaconDataFile::ImportResult::Imported;
        QTest::newRow("0x38") << QByteArray("1,product/nvram_layout_version,0x38\n") << "38" << imported << "";
        QTest::newRow("0x0038") << QByteArray("1,product/nvram_layout_version,0x0038\n") << "38" << imported << "";
        QTest::newRow("0X38") << QByteArray("1,product/nvram_layout_version,0X38\n") << "38" << imported << "";
        QTest::newRow("CR LF") << QByteArray("1,product/nvram_layout_version,0x38\r\n") << "38" << imported << "";
        // The version line may stand anywhere in the file. The value line before it is still
        // imported, so the version has to be looked up before values are taken.
        QTest::newRow("not first") << QByteArray("\n1,perm/leoChan,0x0E\n1,product/nvram_layout_version,0x38\n")
                                   << "38" << imported << "";
        QTest::newRow("other beacon") << QByteArray("1,product/nvram_layout_version,0x38\n") << "39" << wrong
                                      << "Z129.vqx is for NVRAM layout 0x38; the beacon has 0x39.";
        QTest::newRow("no version") << QByteArray("1,perm/leoChan,0x0E\n") << "38" << missing
                                    << "Z129.vqx holds no NVRAM layout version.";
        QTest::newRow("empty") << QByteArray() << "38" << missing << "Z129.vqx holds no NVRAM layout version.";
        // The line names the version field but its value cannot be read, which is a different
        // outcome from having no such line: the user is shown the line to correct.
        QTest::newRow("version without 0x")
            << QByteArray("1,product/nvram_layout_version,38\n1,perm/leoChan,0x0E\n") << "38" << unreadable
            << "Z129.vqx: the NVRAM layout version cannot be read from line 1 "
               "\"1,product/nvram_layout_version,38\": 38 is no hex number (0x and hex digits).";
        // Even a line without commas counts as an unreadable version, not a missing one, because
        // it names the version field.
        QTest::newRow("version line not a line")
            << QByteArray("1,perm/leoChan,0x0E\nproduct/nvram_layout_version 0x38\r\n") << "38" << unreadable
            << "Z129.vqx: the NVRAM layout version cannot be read from line 2 "
               "\"product/nvram_layout_version 0x38\": not a line of flag, path and value.";
    }

    void importVersion()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, beaconVersion);
        QFETCH(int, outcome);
        QFETCH(QString, told);
        const QList<UNvField> fields = beacon();
        // Sets what the beacon reports as its version; in the "other beacon" row this is 39
        // against the file's 0x38.
        UNvField(fields.at(1)).setValueHex(UNvField::ReadValue, beaconVersion);
        const BeaconDataFile::ImportResult r = BeaconDataFile::apply(text, fields);
        QCOMPARE(int(r.outcome), outcome);
        // For an imported file the text is empty, even if single lines were refused.
        QCOMPARE(BeaconDataFile::fileRefusalText("Z129.vqx", r), told);
        if (outcome != BeaconDataFile::ImportResult::Imported)
            QCOMPARE(fields.at(4).bufferValue(), QStringLiteral("0D")); // nothing taken
    }

    // The beacon's version is looked up in the second field, so a list with fewer than two fields
    // cannot be matched to a file. This is reported as an unknown layout, although the text itself
    // holds a good version line.
    void importNeedsTwoFields()
    {
        const QList<UNvField> one = beacon().mid(0, 1);
        const BeaconDataFile::ImportResult r =
            BeaconDataFile::apply("1,product/nvram_layout_version,0x38\n", one);
        QCOMPARE(r.outcome, BeaconDataFile::ImportResult::NoBeaconLayout);
        QCOMPARE(BeaconDataFile::fileRefusalText("Z129.vqx", r),
                 QStringLiteral("Z129.vqx: the beacon's NVRAM layout is not known; read the beacon first."));
        // A file that cannot be read reads as empty.
        QCOMPARE(BeaconDataFile::import(env.work() + "/none.vqx", beacon()).outcome,
                 BeaconDataFile::ImportResult::MissingVersion);
    }

    void exportThenImport()
    {
        const QString path = env.work() + "/round.vqx";
        // Called without an error pointer, which is optional.
        QVERIFY(BeaconDataFile::write(path, beacon()));
        QList<UNvField> fields = beacon();
        // The file keeps 0D and FFFFFFF0 while the beacon now reads 22 and 00000001, so the import
        // has something to change; with equal values no field would be marked as modified.
        UNvField(fields.at(4)).setValueHex(UNvField::ReadValue, "22");
        UNvField(fields.at(7)).setValueHex(UNvField::ReadValue, "00000001");
        const BeaconDataFile::ImportResult r = BeaconDataFile::import(path, fields);
        QVERIFY2(r.complete(), qPrintable(refusalTexts(r).join('\n'))); // flag-0 lines left out
        QCOMPARE(fields.at(4).bufferValue(), QStringLiteral("0D"));
        QCOMPARE(fields.at(7).bufferValue(), QStringLiteral("FFFFFFF0"));
        QVERIFY(fields.at(4).isModified());
        QVERIFY(fields.at(7).isModified());
        QVERIFY(!fields.at(0).isModified());
    }

    void referencePaths()
    {
        // The order of the names is the group numbering: 0 is battery and 6 is all. The folder
        // 0107 comes from the beacon's model code.
        const QStringList names{"battery", "history", "mission", "param", "perm", "product", "all"};
        for (int g = 0; g < names.size(); ++g)
            QCOMPARE(Verification::referenceFilePath(beacon(), g),
                     QStringLiteral("./vqx/verify/0107/%1.vqx").arg(names.at(g)));
        // Numbers just past either end give an empty name instead of reading outside the list.
        QVERIFY(Verification::groupFileName(7).isEmpty());
        QVERIFY(Verification::groupFileName(-1).isEmpty());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("report");

        // The first word selects the comparison, and a plain 1 works like equal, so a flag-1 line
        // in the export format can serve as a reference line.
        QTest::newRow("equal passes") << "equal,product/beacon_model_code,0x0107" << true << "";
        QTest::newRow("1 is equal") << "1,perm/leoChan,0x0D" << true << "";
        // equal compares text, not numbers: 0x0d and 0x0D differ in case, so the check fails. The
        // report shows the beacon's value with 0x here, but without it for the operators that
        // compare numbers.
        QTest::newRow("equal is exact text")
            << "equal,perm/leoChan,0x0d" << false << "perm/leoChan : 0x0d != 0x0D\r\n";
        QTest::newRow("equal with CR") << "equal,perm/leoChan,0x0D\r" << true << "";
        QTest::newRow("equal with blanks") << "equal,perm/leoChan,0x0D \t\r" << true << "";
        // plusequal asks for a beacon value of at least the reference: 0x10 is 16 and the beacon
        // has 13, so it fails. The report states the condition that was found, with the reference
        // on the left.
        QTest::newRow("plusequal fails")
            << "plusequal,perm/leoChan,0x10" << false << "perm/leoChan : 0x10 > 0D\r\n";
        QTest::newRow("plusequal passes") << "plusequal,perm/leoChan,0x0D" << true << "";
        // plus is strict: the beacon must be above the reference, so 13 against 13 fails.
        QTest::newRow("plus fails") << "plus,perm/leoChan,0x0D" << false << "perm/leoChan : 0x0D >= 0D\r\n";
        QTest::newRow("plus passes") << "plus,perm/leoChan,0x0C" << true << "";
        // minusequal asks for a beacon value of at most the reference: 0x31F is 799 and the beacon
        // has 800.
        QTest::newRow("minusequal fails")
            << "minusequal,perm/squelch_upper,0x31F" << false << "perm/squelch_upper : 0x31F < 0320\r\n";
        QTest::newRow("minusequal passes") << "minusequal,perm/squelch_upper,0x320" << true << "";
        QTest::newRow("minus fails") << "minus,perm/leoChan,0x0D" << false << "perm/leoChan : 0x0D <= 0D\r\n";
        // Compared as numbers, a single digit is enough: 0xE is 14, above the beacon's 13.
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
        // An unknown operator passes as long as the field exists; the lookup comes first, so a
        // missing field fails with any operator.
        QTest::newRow("other operator") << "around,perm/leoChan,0x99" << true << "";
        QTest::newRow("not found") << "equal,perm/nothing,0x00" << false << "perm/nothing not found\r\n";
        QTest::newRow("not found, any operator") << "around,perm/nothing,0x00" << false << "perm/nothing not found\r\n";
        // With fewer than three parts the line is not checked at all and passes, although
        // perm/nothing does not exist.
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
        // The report is compared only for a failing line; nothing is asserted about its content
        // when the line passes.
        if (!passes)
            QCOMPARE(got, report);
    }

    void modelCodeDiffers()
    {
        // The beacon now holds 0108 while the reference says 0107, so the equal check has to fail
        // and show both values.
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
        // The two failing lines are reported in file order and checking goes on after the first
        // one. The passing lines and the empty rest after the last line feed add nothing.
        QCOMPARE(r.reportLines, QStringList({"perm/leoChan : 0x10 > 0D\r\n", "perm/gone not found\r\n"}));

        // Only passing lines: passed; an empty file passes too.
        QVERIFY(writeText(battery, "equal,product/beacon_model_code,0x0107\r\nplus,perm/leoChan,0x0\r\n"));
        QCOMPARE(Verification::verify(fields, 0).outcome, Verification::Result::Passed);
        QVERIFY(writeText(battery, ""));
        QCOMPARE(Verification::verify(fields, 0).outcome, Verification::Result::Passed);

        // There but not readable (here: a folder of that name): missing, not passed.
        QVERIFY(QDir().mkpath("./vqx/verify/0107/all.vqx"));
        // Group 6 is all, whose path is now a folder and cannot be opened as a file.
        r = Verification::verify(fields, 6);
        QCOMPARE(r.outcome, Verification::Result::Missing);
        QCOMPARE(r.path, QStringLiteral("./vqx/verify/0107/all.vqx"));
    }
};

// Supplies main(), which runs the test class. The include after it brings in the generated
// meta-object code, needed here because the Q_OBJECT class is declared in a .cpp file and not in a
// header.
QTEST_MAIN(TestVqxFiles)
#include "test_vqxfiles.moc"
