// The Tarn2 service page offscreen, driven through its slots as the main window drives it; a
// console stand-in answers "ver\r" inside the emission, as the main window does.
#include "FgbMessageBuilder.h"
#include "MwTarn2RstBat.h"
#include "liveCode.h"

#include <qt_test_env.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// A parameter as the main window hands it over: `hex` is its beacon value.
UNvField field(const QString &path, const QString &hex)
{
    // The text after the last '/' becomes the parameter's name, so "product/esn" is named "esn"
    // while the full path is kept beside it.
    UNvField f(path.section(QLatin1Char('/'), -1), path, QString(), QStringLiteral("uint8_t"), 0,
               true, 0);
    QList<quint8> bytes;
    // Two hex digits make one byte, in the order written: "8001" gives 0x80, 0x01. A single digit
    // left over at the end is dropped, and an empty text gives an empty value.
    for (int i = 0; i + 1 < hex.size(); i += 2)
        bytes << quint8(hex.midRef(i, 2).toUInt(nullptr, 16));
    f.setValueBytes(UNvField::ReadValue, bytes);
    return f;
}

// Goes through Latin-1 so that each character becomes exactly one byte, "10" giving "3130". A
// character 0xFF stays the byte FF, which the erased ESN row relies on.
QString asciiHex(const QString &text)
{
    return QString::fromLatin1(text.toLatin1().toHex().toUpper());
}

// Answers the page's console commands from a list and records everything the page emits.
struct Host : QObject {
    // The page under test. Its signals reach the lambdas below by direct call in the same thread,
    // so anything it emits is in `sent` by the time the slot or click that caused it returns.
    MwTarn2RstBat page;
    QStringList answers; // answers to "ver\r", in order; empty text when none is left
    QStringList sent;    // "cmd:...", "reset", "write:path=value" in emission order

    Host()
    {
        connect(&page, &MwTarn2RstBat::sigSendSpecCmd, this, [this](QString c) {
            sent << QStringLiteral("cmd:") + c;
            // The answer is taken off the list before the slot is called, because the slot may
            // emit another command at once. That nested request then finds the next answer and not
            // the same one again.
            const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
            page.slotSpecificData(c, answer);
        });
        connect(&page, &MwTarn2RstBat::sigResetBattery, this, [this] { sent << QStringLiteral("reset"); });
        // A write is only recorded, never applied. The page sees a changed value only when a test
        // hands it a new list.
        connect(&page, &MwTarn2RstBat::sigWriteParam, this, [this](QString p, QString v) {
            sent << QStringLiteral("write:%1=%2").arg(p, v);
        });
    }
    template <class T> T *child(const char *name) { return page.findChild<T *>(QLatin1String(name)); }
    QString text(const char *name) { return child<QLineEdit>(name)->text(); }
    int verRequests() const { return sent.count(QStringLiteral("cmd:ver\r")); }
    // Returns just what one click emits. Clearing first also drops earlier "ver" requests, so
    // verRequests() counts from here on. A click on a disabled button emits nothing, so the page
    // must have been enabled with slotSetEnable(true) or the list comes back empty.
    QStringList resetWrites()
    {
        sent.clear();
        child<QPushButton>("resetButton")->click();
        return sent;
    }
    // Cuts the text between the first "background-color:" and the next '}'. Nothing is trimmed, so
    // a space or a semicolon in the page's style sheet would become part of the colour and fail
    // the comparison.
    QString barColour()
    {
        const QString sheet = child<QProgressBar>("rlsPatchBar")->styleSheet();
        return sheet.section(QLatin1String("background-color:"), 1).section(QLatin1Char('}'), 0, 0);
    }
};

// The limit values compared with this path are lower-case hex digits without a prefix, unlike the
// patch's "0x41". The comparisons are on text, so the spelling counts.
const QString kLimitPath = QStringLiteral("param/liveMode/live_usage_fail_limite_mn");

} // namespace

// Each test function, or each row of its data, builds its own Host, so no model, version or
// battery choice carries over. Only the environment is shared.
class TestServicePage : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    // When this fails, QtTest runs none of the test functions.
    void initTestCase() { QVERIFY(env.setUp()); }

    void constructedState()
    {
        Host h;
        QCOMPARE(h.page.objectName(), QStringLiteral("MwTarn2RstBat"));
        QCOMPARE(h.page.windowTitle(), QStringLiteral("Form"));
        // The page is never shown, so isVisible() would be false for every child. isHidden() reads
        // the child's own hidden state and tells the cases apart.
        QVERIFY(h.child<QGroupBox>("rlsPatchGroup")->isHidden());
        QVERIFY(!h.child<QGroupBox>("infosBox")->isEnabled());
        QVERIFY(!h.child<QGroupBox>("batIntBox")->isEnabled());
        QVERIFY(!h.child<QPushButton>("resetButton")->isEnabled());
        // The model boxes are indicators: neither the mouse nor the keyboard focus reaches them,
        // but the page can still set them from the model code.
        for (const char *box : {"t60Box", "k7mBox"}) {
            QVERIFY(h.child<QCheckBox>(box)->testAttribute(Qt::WA_TransparentForMouseEvents));
            QCOMPARE(h.child<QCheckBox>(box)->focusPolicy(), Qt::NoFocus);
        }
        QVERIFY(h.child<QCheckBox>("t60Box")->isChecked());
        QVERIFY(h.child<QRadioButton>("smallBatBox")->isChecked());
        QVERIFY(h.sent.isEmpty());
    }

    // Model code: information group, model and battery boxes, the "ver" request, the limits a
    // reset writes for the shown battery and then for the other one.
    void modelCodes_data()
    {
        // `family` tells whether the page asks for the version. `shownLimit` belongs to the
        // battery the model selects by itself, `otherLimit` to the battery clicked afterwards.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("family");
        QTest::addColumn<bool>("k7m");
        QTest::addColumn<QString>("shownLimit");
        QTest::addColumn<QString>("otherLimit");
        QTest::newRow("K7M 0x8001") << "8001" << true << true << "8c4" << "18d";
        QTest::newRow("T-60 0x8000") << "8000" << true << false << "562" << "fe0";
        // One below 0x8000: no version is asked and the information group stays disabled, yet the
        // boxes and limits are those of a T-60 with the small battery.
        QTest::newRow("0x7FFF") << "7FFF" << false << false << "562" << "fe0";
        // Without a model code the version is still asked, but the information group stays
        // disabled. That is why the check on infosBox also needs a code that is not empty.
        QTest::newRow("empty list") << "" << true << false << "562" << "fe0";
    }
    void modelCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, family);
        QFETCH(bool, k7m);
        QFETCH(QString, shownLimit);
        QFETCH(QString, otherLimit);
        Host h;
        // One answer is enough because it is not empty. With an empty one the page would ask a
        // second time and the count of one would fail.
        h.answers << QStringLiteral("2.05");
        QList<UNvField> list;
        if (!code.isEmpty())
            list << field(QStringLiteral("product/beacon_model_code"), code);
        h.page.slotSetInformations(list);
        QCOMPARE(h.child<QGroupBox>("infosBox")->isEnabled(), family && !code.isEmpty());
        QCOMPARE(h.verRequests(), family ? 1 : 0);
        QCOMPARE(h.child<QCheckBox>("k7mBox")->isChecked(), k7m);
        QCOMPARE(h.child<QCheckBox>("t60Box")->isChecked(), !k7m);
        QCOMPARE(h.child<QRadioButton>("bigBatBox")->isChecked(), k7m);

        // Needed before any click: the reset button starts disabled, and a disabled button ignores
        // click().
        h.page.slotSetEnable(true);
        // The order is checked too: the reset goes out first, then the limit. For 0x8001 the list
        // is "reset", then the limit path with "8c4".
        QCOMPARE(h.resetWrites(),
                 QStringList({"reset", "write:" + kLimitPath + "=" + shownLimit}));
        // Picks the battery that is not selected: small for a K7M, whose limit goes from 8c4 to
        // 18d, and big for the others, from 562 to fe0.
        h.child<QRadioButton>(k7m ? "smallBatBox" : "bigBatBox")->click();
        QCOMPARE(h.resetWrites(),
                 QStringList({"reset", "write:" + kLimitPath + "=" + otherLimit}));

        h.page.slotSetEnable(false);
        for (const char *name : {"batIntBox", "battBox", "resetButton", "smallBatBox", "bigBatBox"})
            QVERIFY2(!h.page.findChild<QWidget *>(QLatin1String(name))->isEnabled(), name);
    }

    // A K7M list followed by a T-60 list (no clear between): the boxes follow the new model, so
    // a reset writes the T-60 limit.
    void modelChangeWithoutClear()
    {
        Host h;
        h.answers << QStringLiteral("2.05");
        h.page.slotSetInformations({field(QStringLiteral("product/beacon_model_code"), "8001")});
        // The battery has to change along with the model. If the big one stayed selected from the
        // K7M, the reset would send a limit other than 562.
        h.page.slotSetInformations({field(QStringLiteral("product/beacon_model_code"), "8000")});
        QVERIFY(h.child<QCheckBox>("t60Box")->isChecked());
        QVERIFY(!h.child<QCheckBox>("k7mBox")->isChecked());
        QVERIFY(h.child<QRadioButton>("smallBatBox")->isChecked());
        h.page.slotSetEnable(true);
        QCOMPARE(h.resetWrites(), QStringList({"reset", "write:" + kLimitPath + "=562"}));
    }

    // The operator's battery choice stays through further lists of the same model (each
    // write, each read sends one); a clear brings back the model's default.
    void batteryChoiceKept()
    {
        // Each row chooses the battery that is not the model's default, so a choice that was lost
        // shows up as the default limit.
        const struct { const char *code; const char *chosen; const char *limit; const char *defaultLimit; } rows[] = {
            {"8000", "bigBatBox", "fe0", "562"},   // T-60, Large chosen
            {"8001", "smallBatBox", "18d", "8c4"}, // K7M, Small chosen
        };
        for (const auto &row : rows) {
            Host h;
            h.answers << QStringLiteral("2.05");
            const QList<UNvField> list{field(QStringLiteral("product/beacon_model_code"), row.code)};
            h.page.slotSetInformations(list);
            h.page.slotSetEnable(true);
            h.child<QRadioButton>(row.chosen)->click();
            for (int read = 0; read < 2; ++read) {
                h.page.slotSetInformations(list);
                QVERIFY2(h.child<QRadioButton>(row.chosen)->isChecked(), row.code);
                QCOMPARE(h.resetWrites(), QStringList({"reset", "write:" + kLimitPath + "=" + row.limit}));
            }
            // The page is not enabled again after the clear, so the reset below also needs the
            // button to be usable once the next list is in.
            h.page.slotClear();
            h.page.slotSetInformations(list);
            QCOMPARE(h.resetWrites(), QStringList({"reset", "write:" + kLimitPath + "=" + row.defaultLimit}));
        }
    }

    void identityAndCounters_data()
    {
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("shown");
        // The rows fit 4500 ticks to the minute, rounded down: 269999 is just short of 60 minutes
        // and shows 59mn, 270000 is 1h0mn, and 544500 / 4500 = 121 minutes is 2h1mn. The hour part
        // is left out when it is zero.
        QTest::newRow("269999") << "00041EAF" << "59mn";
        QTest::newRow("270000") << "00041EB0" << "1h0mn";
        QTest::newRow("544500") << "00084EF4" << "2h1mn";
        QTest::newRow("zero") << "00000000" << "0mn";
        // At the same rate 4294967295 ticks would be 15907h17mn; the expected text for a count
        // this large is 0mn.
        QTest::newRow("beyond 32-bit signed") << "FFFFFFFF" << "0mn";
    }
    void identityAndCounters()
    {
        QFETCH(QString, ticks);
        QFETCH(QString, shown);
        Host h;
        h.answers << QStringLiteral("2.05");
        const QString id = QStringLiteral("9C6000000000001");
        QString record = QStringLiteral("FFFE2F") + FgbMessageBuilder(id).message()
                         + liveCodeStamp(QStringLiteral("70000"));
        // The trailer is computed from everything before it, so it must be appended last. A change
        // to the identity or the stamp has to be made above this line.
        record += liveCodeTrailer(record);
        h.page.slotSetInformations({
            field(QStringLiteral("product/beacon_model_code"), "8000"),
            field(QStringLiteral("product/esn"), asciiHex(QStringLiteral("10300042-251213"))),
            field(QStringLiteral("perm/LiveCode/code"), record),
            field(QStringLiteral("perm/leoChan"), "0D"),
            field(QStringLiteral("perm/homerChan"), "64"),
            field(QStringLiteral("history/ProductLifeLog/TotalSystemTicks"), ticks),
            field(QStringLiteral("history/FuelGaugeLog/BatTotalSystem_ticks"), "00041EB0"),
        });
        // The ESN 10300042-251213 splits into 103, 00042 and 251213.
        QCOMPARE(h.text("beaconTacLine"), QStringLiteral("103"));
        QCOMPARE(h.text("beaconSnLine"), QStringLiteral("00042"));
        QCOMPARE(h.text("dateLine"), QStringLiteral("251213"));
        QCOMPARE(h.text("hexIdLine"), id);
        QCOMPARE(h.text("csFreqEdit"), QStringLiteral("406.04Mhz"));
        QCOMPARE(h.text("homFreqEdit"), QStringLiteral("121.5Mhz / 243Mhz"));
        QCOMPARE(h.text("prodActiveText"), shown);
        // The battery counter is 270000 ticks in every row while the product counter varies, so a
        // mix-up of the two shows in the other rows.
        QCOMPARE(h.text("batteryText"), QStringLiteral("1h0mn"));

        h.page.slotClear();
        for (const char *line : {"dateLine", "hexIdLine", "csFreqEdit", "batteryText", "homFreqEdit",
                                 "beaconSnLine", "beaconTacLine", "prodActiveText"})
            QVERIFY2(h.text(line).isEmpty(), line);
    }

    // The TAC, serial number and date lines show an ESN as the production page does: the
    // places of the production form in a text with a '-', nothing in one without.
    void esnLines_data()
    {
        QTest::addColumn<QString>("esn");
        QTest::addColumn<QString>("tac");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("date");
        QTest::newRow("production form") << "10600123-261201" << "106" << "00123" << "261201";
        QTest::newRow("a second '-'") << "10600123-261201-7" << "106" << "00123" << "261201";
        // Shows how the places are counted: the TAC is the first three characters, the serial
        // number the five just before the '-'. With only six characters there they overlap, so
        // 000359 gives 000 and 00359.
        QTest::newRow("marine factory form") << "000359-0031" << "000" << "00359" << "0031";
        QTest::newRow("no '-'") << "10600123" << "" << "" << "";
        QTest::newRow("erased") << QString(15, QChar(0xFF)) << "" << "" << "";
    }
    void esnLines()
    {
        QFETCH(QString, esn);
        QFETCH(QString, tac);
        QFETCH(QString, serial);
        QFETCH(QString, date);
        Host h;
        h.answers << QStringLiteral("2.05");
        h.page.slotSetInformations({field(QStringLiteral("product/beacon_model_code"), "8001"),
                                    field(QStringLiteral("product/esn"), asciiHex(esn))});
        QCOMPARE(h.text("beaconTacLine"), tac);
        QCOMPARE(h.text("beaconSnLine"), serial);
        QCOMPARE(h.text("dateLine"), date);
    }

    // The patch is offered to firmware 2.04 and older (also when no version could be read)
    // without GNSS 0x41; the version is the answer's version word.
    void patchOffer_data()
    {
        // When `shown` is false the status and button columns are not compared; their values there
        // are only fillers.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("gnss");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("button");
        QTest::newRow("2.04 unpatched") << "2.04" << "01" << true << "NOK" << true;
        QTest::newRow("2.04 patched") << "2.04" << "41" << false << "" << false;
        QTest::newRow("2.05 unpatched") << "2.05" << "01" << false << "" << false;
        // Only the version word may count: neither the leading "ver" nor the digits of D401172 may
        // disturb the reading of 2.05.
        QTest::newRow("ver 2.05 D401172") << "ver 2.05 D401172" << "01" << false << "" << false;
        QTest::newRow("ver 2.04 ^$") << "ver 2.04 ^$" << "01" << true << "NOK" << true;
        // An answer without a number counts as version 0.0, which is older than 2.04, so the patch
        // is offered. Not being empty, it is not asked for again.
        QTest::newRow("no number (0.0)") << "unknown command" << "01" << true << "NOK" << true;
    }
    void patchOffer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, gnss);
        QFETCH(bool, shown);
        QFETCH(QString, status);
        QFETCH(bool, button);
        Host h;
        h.answers << answer;
        h.page.slotSetInformations({field(QStringLiteral("product/beacon_model_code"), "8000"),
                                    field(QStringLiteral("perm/GNSS_System_Enable"), gnss)});
        QCOMPARE(h.verRequests(), 1);
        QCOMPARE(!h.child<QGroupBox>("rlsPatchGroup")->isHidden(), shown);
        if (shown) {
            QCOMPARE(h.child<QLabel>("rlsPatchLabel")->text(), "Status: " + status);
            QCOMPARE(h.barColour(), QStringLiteral("red"));
            QCOMPARE(h.child<QPushButton>("patchButton")->isEnabled(), button);
        }
    }

    // Patch, then the list read back: status OK in green, button off, group still shown.
    void patchOkAfterWrite()
    {
        Host h;
        h.answers << QStringLiteral("2.04");
        const UNvField model = field(QStringLiteral("product/beacon_model_code"), "8001");
        h.page.slotSetInformations({model, field(QStringLiteral("perm/GNSS_System_Enable"), "01")});
        QCOMPARE(h.child<QLabel>("rlsPatchLabel")->text(), QStringLiteral("Status: NOK"));
        // Drops the version request of the first list, so that the count of zero at the end covers
        // only what follows.
        h.sent.clear();
        h.child<QPushButton>("patchButton")->click();
        QCOMPARE(h.sent, QStringList({"write:perm/GNSS_System_Enable=0x41"}));
        // Stands for the read back after the write. A new page given 2.04 and 41 keeps the group
        // hidden, as patchOffer has it; here the group was already shown and stays, so that the
        // operator sees the result.
        h.page.slotSetInformations({model, field(QStringLiteral("perm/GNSS_System_Enable"), "41")});
        QVERIFY(!h.child<QGroupBox>("rlsPatchGroup")->isHidden());
        QCOMPARE(h.child<QLabel>("rlsPatchLabel")->text(), QStringLiteral("Status: OK"));
        QCOMPARE(h.barColour(), QStringLiteral("green"));
        QVERIFY(!h.child<QPushButton>("patchButton")->isEnabled());
        QCOMPARE(h.verRequests(), 0); // the version is known: not asked again

        h.page.slotClear();
        QVERIFY(h.child<QGroupBox>("rlsPatchGroup")->isHidden());
    }

    // An empty answer to the page's own "ver" is asked once more; a second empty answer leaves
    // the version unknown, so the next list asks again.
    void verResend()
    {
        Host h;
        const QList<UNvField> list = {field(QStringLiteral("product/beacon_model_code"), "8000")};
        h.page.slotSetInformations(list);
        // Both requests happen inside this one call, the second nested in the empty answer to the
        // first. The limit of one repeat is what ends the recursion, since the host answers every
        // request at once.
        QCOMPARE(h.verRequests(), 2);
        // The first request gets the empty text and the repeat gets 2.05, which brings the total
        // from 2 to 4. From then on the version is known and a further list asks nothing.
        h.answers << QString() << QStringLiteral("2.05");
        h.page.slotSetInformations(list);
        QCOMPARE(h.verRequests(), 4);
        h.page.slotSetInformations(list);
        QCOMPARE(h.verRequests(), 4);
        // Other commands' answers are not this page's.
        h.page.slotSpecificData(QStringLiteral("rx get_id\r"), QString());
        QCOMPARE(h.verRequests(), 4);
    }
};

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestServicePage)
#include "test_service_page.moc"
