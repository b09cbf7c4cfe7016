// Parameter record: hex value texts, setter modes, shared copies and the meta-types.
#include "UNvField.h"
#include "qt_test_env.h"

#include <QSignalSpy>
#include <QtTest>

// Lets byte lists be stored in a test data column and fetched again with QFETCH.
Q_DECLARE_METATYPE(QList<quint8>)

namespace {
// Makes a record for which the array flag is what the tests vary, since it decides the byte order
// of the hex text and the side on which short texts are padded.
UNvField field(bool isArray, const QString &type = QStringLiteral("uint16_t"))
{
    return UNvField(QStringLiteral("f"), QStringLiteral("g/f"), QStringLiteral("d"), type, 0,
                    isArray, 3);
}

// Emits a field list through a queued connection.
class Carrier : public QObject
{
    Q_OBJECT
signals:
    void sigSetInfos(QList<UNvField> fields);
};
}

// Drives one parameter record through its value setters. A record holds the beacon's value and a
// buffer value as hex texts: PendingValue changes the buffer, BeaconValue the beacon's side, and
// ReadValue both. The modified flag follows from comparing the two, but only in certain modes, and
// copies of a record share all of this.
class TestNvField : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    void defaultsAndFullConstructor()
    {
        const UNvField empty;
        QVERIFY(empty.shortName().isEmpty() && empty.fullName().isEmpty());
        QCOMPARE(empty.offset(), 0);
        QCOMPARE(empty.index(), 0);
        QVERIFY(!empty.isArray() && !empty.isModified());

        const UNvField f(QStringLiteral("code"), QStringLiteral("perm/LiveCode/code"),
                         QStringLiteral("desc"), QStringLiteral("char"), 120, true, 7);
        QCOMPARE(f.shortName(), QStringLiteral("code"));
        QCOMPARE(f.fullName(), QStringLiteral("perm/LiveCode/code"));
        QCOMPARE(f.description(), QStringLiteral("desc"));
        QCOMPARE(f.dataType(), QStringLiteral("char"));
        QCOMPARE(f.offset(), 120);
        QCOMPARE(f.index(), 7);
        QVERIFY(f.isArray());
        QVERIFY(f.bufferValue().isEmpty() && f.beaconValue().isEmpty() && !f.isModified());
    }

    void bytesToHex_data()
    {
        QTest::addColumn<bool>("isArray");
        QTest::addColumn<QList<quint8>>("bytes");
        QTest::addColumn<QString>("hex");
        // A two-byte number arrives with its low byte first, so 34 12 is shown as "1234". The
        // array row below has the same bytes and keeps their order.
        QTest::newRow("uint16 swapped") << false << QList<quint8>{0x34, 0x12} << "1234";
        QTest::newRow("uint16 array in order") << true << QList<quint8>{0x34, 0x12} << "3412";
        QTest::newRow("uint32 swapped") << false << QList<quint8>{0x78, 0x56, 0x34, 0x12} << "12345678";
        // Three bytes keep their order even without the array flag, so the swap depends on the
        // length as well as on the flag.
        QTest::newRow("3 bytes in order") << false << QList<quint8>{0x01, 0x02, 0x03} << "010203";
        QTest::newRow("1 byte, leading zero, upper case") << false << QList<quint8>{0x0a} << "0A";
        QTest::newRow("4-byte array in order") << true << QList<quint8>{0xab, 0, 0, 0xff} << "AB0000FF";
        QTest::newRow("empty") << false << QList<quint8>{} << "";
    }
    void bytesToHex()
    {
        QFETCH(bool, isArray);
        QFETCH(QList<quint8>, bytes);
        QFETCH(QString, hex);
        // The type stays uint16_t even for rows of one, three or four bytes, so the text length
        // must come from the bytes given and not from the declared type.
        UNvField f = field(isArray);
        QCOMPARE(f.fieldBytesToHex(bytes), hex);
        // ReadValue sets both values to the same text, so nothing is pending and the flag stays
        // clear.
        f.setValueBytes(UNvField::ReadValue, bytes);
        QCOMPARE(f.beaconValue(), hex);
        QCOMPARE(f.bufferValue(), hex);
        QVERIFY(!f.isModified());
    }

    void fitWidth_data()
    {
        QTest::addColumn<bool>("isArray");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("pad front") << false << "5" << 4 << "0005";
        // Array text is filled up at the end, so that digits already typed keep their place: "5"
        // becomes "5000" and not "0005".
        QTest::newRow("pad end for array") << true << "5" << 4 << "5000";
        QTest::newRow("drop leading") << false << "123456" << 4 << "3456";
        // Only padding depends on the array flag. Cutting drops digits at the front in both cases,
        // leaving "3456" of "123456".
        QTest::newRow("array drops leading too") << true << "123456" << 4 << "3456";
        QTest::newRow("width 0 empties") << false << "12" << 0 << "";
        QTest::newRow("same width") << false << "ABCD" << 4 << "ABCD";
    }
    void fitWidth()
    {
        QFETCH(bool, isArray);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, fitted);
        QCOMPARE(field(isArray).fitWidth(text, width), fitted);
    }

    // Buffer "0012" (beacon "0012") then setValueHex(0, text).
    void setPendingHex_data()
    {
        QTest::addColumn<bool>("isArray");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<bool>("modified");
        // The prefix goes first, leaving "5", which is then padded to the four digits of the value
        // held: "0005", or "5000" for the array below.
        QTest::newRow("0x5 non-array") << false << "0x5" << "0005" << true;
        QTest::newRow("0x5 array") << true << "0x5" << "5000" << true;
        QTest::newRow("too long") << false << "123456" << "3456" << true;
        // "0X12" has four characters already, so it is neither padded nor cut, and the capital X
        // stays in the buffer.
        QTest::newRow("only lower-case 0x removed") << false << "0X12" << "0X12" << true;
        QTest::newRow("every 0x removed") << false << "0x120x34" << "1234" << true;
        // "12" is padded to "0012" before it is compared with the beacon's value, so a shorter way
        // of writing the same number is no change.
        QTest::newRow("same as beacon") << false << "12" << "0012" << false;
    }
    void setPendingHex()
    {
        QFETCH(bool, isArray);
        QFETCH(QString, text);
        QFETCH(QString, buffer);
        QFETCH(bool, modified);
        UNvField f = field(isArray);
        // The bytes are given in the order that yields "0012" for either kind: swapped for a
        // number, as they stand for an array.
        f.setValueBytes(UNvField::ReadValue, isArray ? QList<quint8>{0x00, 0x12} : QList<quint8>{0x12, 0x00});
        QCOMPARE(f.bufferValue(), QStringLiteral("0012"));
        f.setValueHex(UNvField::PendingValue, text);
        QCOMPARE(f.bufferValue(), buffer);
        QCOMPARE(f.beaconValue(), QStringLiteral("0012"));
        QCOMPARE(f.isModified(), modified);
    }

    void modesAndModifiedFlag()
    {
        UNvField f = field(false);
        // Never read: values stay empty whatever is given.
        f.setValueHex(UNvField::PendingValue, QStringLiteral("1234"));
        // This agrees with the width 0 row of fitWidth, where any digits are cut down to nothing.
        // A read has to come first to give the value its width.
        QVERIFY(f.bufferValue().isEmpty());

        f.setValueBytes(UNvField::ReadValue, {0x34, 0x12});
        f.setValueHex(UNvField::PendingValue, QStringLiteral("5678"));
        QVERIFY(f.isModified());
        // Going back to the beacon's value does not clear the flag in mode 0.
        f.setValueHex(UNvField::PendingValue, QStringLiteral("1234"));
        QVERIFY(f.isModified());
        // Mode 1: a beacon value equal to the pending one clears it.
        f.setValueHex(UNvField::PendingValue, QStringLiteral("5678"));
        // The pending value is 5678, so a beacon value of 9999 leaves the change open.
        f.setValueHex(UNvField::BeaconValue, QStringLiteral("0x9999"));
        QCOMPARE(f.beaconValue(), QStringLiteral("9999"));
        QVERIFY(f.isModified());
        // 78 56 is swapped to "5678", which equals the pending value: the beacon now holds what
        // was asked for, and the flag clears.
        f.setValueBytes(UNvField::BeaconValue, {0x78, 0x56});
        QCOMPARE(f.beaconValue(), QStringLiteral("5678"));
        QVERIFY(!f.isModified());
        // Any other mode behaves as mode 2.
        f.setValueHex(UNvField::PendingValue, QStringLiteral("0001"));
        f.setValueHex(7, QStringLiteral("ABCD"));
        QCOMPARE(f.beaconValue(), QStringLiteral("ABCD"));
        QCOMPARE(f.bufferValue(), QStringLiteral("ABCD"));
        QVERIFY(!f.isModified());
        // Bytes are stored at their natural width, not fitted.
        f.setValueBytes(UNvField::PendingValue, {0x01, 0x02, 0x03});
        // The value held before had four digits. The three bytes still give six, where a hex text
        // would have been cut to fit.
        QCOMPARE(f.bufferValue(), QStringLiteral("010203"));
    }

    void copiesShareOneRecord()
    {
        QList<UNvField> windowList{field(false)};
        windowList[0].setValueBytes(UNvField::ReadValue, {0x34, 0x12});

        UNvField assigned;
        // Assignment shares the record instead of copying its values, so the setter called on the
        // copy below shows up in the list.
        assigned = windowList.at(0);
        assigned.setValueHex(UNvField::PendingValue, QStringLiteral("0x1"));
        QCOMPARE(windowList.at(0).bufferValue(), QStringLiteral("0001"));
        QVERIFY(windowList.at(0).isModified());

        // A list carried by a queued signal is a copy, and still the same records.
        Carrier carrier;
        QList<UNvField> received;
        connect(&carrier, &Carrier::sigSetInfos, this,
                [&received](QList<UNvField> fields) { received = fields; }, Qt::QueuedConnection);
        emit carrier.sigSetInfos(windowList);
        // A queued signal is delivered only when the event loop runs. This keeps it running until
        // the list has arrived or the wait times out.
        QTRY_COMPARE(received.size(), 1);
        // The loop variable is a copy on purpose: writing through it must still reach the record
        // in windowList.
        for (UNvField f : received)
            f.setValueHex(UNvField::PendingValue, QStringLiteral("BEEF"));
        QCOMPARE(windowList.at(0).bufferValue(), QStringLiteral("BEEF"));
    }

    void metaTypes()
    {
        registerNvFieldMetaTypes();
        const int single = QMetaType::type("UNvField");
        const int list = QMetaType::type("QList<UNvField>");
        QVERIFY(single != QMetaType::UnknownType);
        QVERIFY(list != QMetaType::UnknownType);
        // The id found by name must be the one the templates use, or code that looks the type up
        // by name would not match a QVariant made from the list.
        QCOMPARE(list, qMetaTypeId<QList<UNvField>>());

        UNvField f = field(true);
        f.setValueBytes(UNvField::ReadValue, {0x41});
        const QVariant v = QVariant::fromValue(QList<UNvField>{f});
        QList<UNvField> back = v.value<QList<UNvField>>();
        QCOMPARE(back.size(), 1);
        // The record is still shared after the way through QVariant, so this change is seen in f.
        // One byte was read, so "42" fits the width of two digits.
        back[0].setValueHex(UNvField::PendingValue, QStringLiteral("42"));
        QCOMPARE(f.bufferValue(), QStringLiteral("42"));
    }
};

QTEST_MAIN(TestNvField)
#include "test_nvfield.moc"
