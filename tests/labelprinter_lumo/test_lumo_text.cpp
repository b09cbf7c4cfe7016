// Registration text wrapping and files, battery dates and the label transforms.
#include "LumoLabelText.h"

#include "qt_test_env.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace lumo;

// Checks how registration text is wrapped and looked up in files, how battery dates are written,
// and where the label transforms put points. The working folder is shared state: initTestCase
// makes midRegistration there, and registrationFiles fills it step by step. Tables of rows feed
// wrap and battery, while the other tests compare literal values.
class TestLumoText : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    static void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(QStringLiteral("midRegistration/") + name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(QDir().mkpath(QStringLiteral("midRegistration")));
    }

    void wrap_data()
    {
        // The text is cut into fixed slices of 20 characters and the last blank of each becomes a
        // line feed. In the first row, slice one is "Register this beacon" and breaks at 13, while
        // slice two, " with the national a", breaks before the "a". A line can therefore exceed 20
        // characters.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("wrapped");
        QTest::newRow("each slice loses its last blank")
            << "Register this beacon with the national authority"
            << "Register this\nbeacon with the national\nauthority";
        QTest::newRow("slices of 20, 20 and 5")
            << "aaaa bbbb cccc dddd eeee ffff gggg hhhh ii jj"
            << "aaaa bbbb cccc dddd\neeee ffff gggg hhhh\nii\njj";
        QTest::newRow("slice without blank unchanged") << "abcdefghijklmnopqrstuvwxyz a" << "abcdefghijklmnopqrstuvwxyz\na";
        QTest::newRow("line feeds count as characters") << "abc\ndefghijklmnopq rstu" << "abc\ndefghijklmnopq\nrstu";
        QTest::newRow("empty") << "" << "";
    }

    void wrap()
    {
        QFETCH(QString, text);
        QFETCH(QString, wrapped);
        QCOMPARE(wrapRegistrationText(text), wrapped);
    }

    void registrationFiles()
    {
        // The order matters: files written here stay, so the empty result is tested before
        // default.txt exists.
        QCOMPARE(registrationText(232), QString());
        write("default.txt", "Default text");
        // The explicit length 31 keeps the embedded zero byte and what follows it, and the
        // expected text ends at that zero.
        write("232.txt", QByteArray("UK r\xc3\xa8gistry text\0garbage after", 31));
        QCOMPARE(registrationText(232), QString::fromUtf8("UK r\xc3\xa8gistry\ntext"));
        QCOMPARE(registrationText(0), QString("Default\ntext"));
        // A file for the number itself now takes precedence over default.txt.
        write("0.txt", "Zero");
        QCOMPARE(registrationText(0), QString("Zero"));
        QCOMPARE(registrationText(227), QString("Default\ntext"));
    }

    void battery_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fullYear");
        QTest::newRow("two-digit year") << "03" << "28" << "03/2028" << "2028";
        QTest::newRow("four-digit year") << "03" << "2028" << "03/2028" << "2028";
        QTest::newRow("one-digit month") << "3" << "28" << "3/2028" << "2028";
        QTest::newRow("rear example") << "06" << "27" << "06/2027" << "2027";
        // Just two-digit years gain the century; the month text is never padded here, unlike the
        // numeric overload in batteryFromBoxes.
        QTest::newRow("one-digit year kept") << "06" << "7" << "06/7" << "7";
    }

    void battery()
    {
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(QString, text);
        QFETCH(QString, fullYear);
        QCOMPARE(batteryText(month, year), text);
        QCOMPARE(fullBatteryYear(year), fullYear);
    }

    void batteryFromBoxes() { QCOMPARE(batteryText(3, 2031), QString("03/2031")); }

    void transforms()
    {
        QCOMPARE(frontSheetTransform(1.0, true).map(QPointF(0, 0)), QPointF(1747, 0));
        QCOMPARE(frontSheetTransform(1.0, true).map(QPointF(100, 0)), QPointF(1747, 100));
        // The turned sheet maps (x, y) to scale * (1747 - y, x): 0.5 * (1747 - 47) = 850 and 0.5 *
        // 100 = 50.
        QCOMPARE(frontSheetTransform(0.5, true).map(QPointF(100, 47)), QPointF(850, 50));
        QCOMPARE(frontSheetTransform(0.9, false).map(QPointF(390, 410)), QPointF(351, 369));
        QCOMPARE(rearLabelTransform(1.0, 0, 0).map(QPointF(0, 0)), QPointF(300, 900));
        // The rear label is turned by 180 degrees and the offsets are subtracted before scaling: x
        // is 2 * (300 - 10 - 10) = 560.
        QCOMPARE(rearLabelTransform(2.0, 10, 20).map(QPointF(10, 20)), QPointF(2 * 280, 2 * 860));
        QCOMPARE(rearLabelTransform(1.0, 0, 0).map(QPointF(273, 455)), QPointF(27, 445));
    }
};

QTEST_GUILESS_MAIN(TestLumoText)
#include "test_lumo_text.moc"
