// The encoder widget of libHexIdCoder.so as a host sees it: controls set by object name,
// the message read with getHexIdList, the callback counted.
#include "coder_host.h"

#include "FgbBch.h"
#include "FgbBits.h"
#include "FgbChecksum.h"
#include "FgbMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace CoderTest;

namespace {

// Default position fields. The suffix 0 strings are a 21-bit position for bits 65-85 and a 20-bit
// offset; the suffix 1 strings are 19 bits from bit 67 and an 18-bit offset. With the bits the
// tests put before them, both kinds make 49 bits for the first field (28 + 21 or 30 + 19) and 26
// for the second (6 + 20 or 8 + 18).
const QString defPos0 = "011111111101111111111";
const QString defOff0 = "10000011111000001111";
const QString defPos1 = "0111111110111111111";
const QString defOff1 = "100001111100001111";
const QString stdHead = "110111";

QString bits(qint64 v, int width)
{
    return QString::fromStdString(fgb::toBits(static_cast<quint64>(v), width));
}

// The list a correct widget gives for these page bits.
QStringList expected(const QString &pdf1, const QString &pdf2, int mid, bool longMessage = true)
{
    // Builds the reference with the fgb functions from the bits a test writes out. The result has
    // the order of getHexIdList: 15-digit ID, checksum, message. The format flag has to agree with
    // longMessage, as it is sent as a bit of the message.
    fgb::MessageInput in;
    in.longMessage = longMessage;
    in.formatFlag = longMessage ? "1" : "0";
    in.midBits = fgb::toBits(static_cast<quint64>(mid), 0);
    in.pdf1 = pdf1.toStdString();
    in.pdf2 = pdf2.toStdString();
    const fgb::MessageResult r = fgb::assembleMessage(in);
    return {QString::fromStdString(r.hexId15), QString::fromStdString(r.checksum),
            QString::fromStdString(r.messageHex)};
}

// Message bits first..last of a hex message.
QString messageBits(const QString &hex, int first, int last)
{
    // Bits count from 1, four to a digit. In FFFE2F8E8..., bit 27 lies in digit 26 / 4 = 6, an 8,
    // under the mask 8 >> 2 = 2, so it is 0; bits 27-36 read 0011101000, which is 232. The range
    // must lie inside the text, since at() does not accept an index past the end.
    QString out;
    for (int k = first; k <= last; ++k) {
        const int digit = QString(hex.at((k - 1) / 4)).toInt(nullptr, 16);
        out += (digit & (8 >> ((k - 1) % 4))) ? '1' : '0';
    }
    return out;
}

// Packs two digits into each byte, with unused bytes left at zero. A message of 28 digits is short
// and has just the first BCH field to check; another length has to pass both.
bool bchValid(const QString &hex)
{
    fgb::LongMessage m{};
    for (int i = 0; i + 1 < hex.size() && i / 2 < 18; i += 2)
        m[static_cast<std::size_t>(i / 2)] = static_cast<std::uint8_t>(hex.mid(i, 2).toUInt(nullptr, 16));
    return fgb::bch1Valid(m.data()) && (hex.size() == 28 || fgb::bch2Valid(m));
}

const QString ita2A = "11000", ita2B = "10011", ita2C = "01110";

} // namespace

// Records, at the page's first sigUpdate(), which identification boxes are visible.
class Probe : public QObject
{
    Q_OBJECT
public:
    explicit Probe(QWidget *p) : page(p) {}
    QWidget *page;
    bool seen = false, serialHidden = false, rlsShown = false;
public slots:
    void onUpdate()
    {
        // Only the first signal counts. Later ones may come after the page has finished switching
        // and would hide a wrong order.
        if (seen)
            return;
        seen = true;
        serialHidden = !page->findChild<QGroupBox *>("boxSerial")->isVisibleTo(page);
        rlsShown = page->findChild<QGroupBox *>("boxRlsSerial")->isVisibleTo(page);
    }
};

// Each test builds its own Host, works the controls by object name and compares the resulting list
// with expected(), with fixed text or with single message bits. The library and the working
// directory are shared by the whole run; tests that change the current directory put it back after
// building the widget.
class TestCoderWidgets : public QObject
{
    Q_OBJECT

    TempWorkDir env;
    Library lib;

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QString error;
        QVERIFY2(lib.load(&error), qPrintable(error));
    }

    void startsLongStandardWithVersionLine()
    {
        Host h(lib);
        QWidget *w = h.build();
        QVERIFY(w);
        QCOMPARE(w->parentWidget(), &h.window);
        // Building alone gives one callback; the tests that count calls therefore set the counter
        // to 0 or add to this one.
        QCOMPARE(h.calls, 1);
        QVERIFY(h.child<QRadioButton>("radioButtonLONG")->isChecked());
        QVERIFY(h.child<QRadioButton>("radioButtonSTD")->isChecked());
        QCOMPARE(h.child<QSpinBox>("spinBoxMID")->value(), 0);
        QCOMPARE(h.child<QSpinBox>("spinBoxMID")->maximum(), 1023);
        auto *combo = h.child<QComboBox>("comboBoxCountry");
        QCOMPARE(combo->currentIndex(), 0);
        // Entry 0 is the empty choice, and the lines of the country file follow from entry 1, its
        // header included.
        QCOMPARE(combo->itemText(0), QString());
        QCOMPARE(combo->itemText(1), QString("MID - Country"));
        QCOMPARE(combo->itemText(29), QString("232 - United Kingdom"));

        // The version carries the day and month of the running program's file, which here is the
        // test itself: a file changed on 7 March gives 0703.
        const QString date =
            QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString("ddMM");
        QCOMPARE(h.child<QLabel>("labelVersion")->text(),
                 QString::fromUtf8("Decoder version 1.0.%1 based on C/S T.001 Issue 4\u2013Rev 6 (02/20)").arg(date));

        const QStringList ids = h.ids();
        QCOMPARE(ids, expected("0100" + QString(24, '0') + defPos0, stdHead + defOff0, 0));
        QCOMPARE(ids.value(2).size(), 36);
        QVERIFY(ids.value(2).startsWith("FFFE2F"));
        QVERIFY(bchValid(ids.value(2)));
        QCOMPARE(h.calls, 1); // asking for the list calls nothing back
    }

    void metaObjectAndCallbackCounts()
    {
        Host h(lib);
        QWidget *w = h.build();
        const QMetaObject *mo = w->metaObject();
        QCOMPARE(QString(mo->className()), QString("hexidcoder"));
        const QStringList names{"slotUpdateHexId()", "slotLongButton(bool)", "slotStdButton()",
                                "slotNatButton()", "slotUserButton()", "slotTestButton()",
                                "slotSpinBoxMid(int)", "slotComboBoxCountry(int)"};
        QCOMPARE(mo->methodCount() - mo->methodOffset(), names.size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(QString(mo->method(mo->methodOffset() + i).methodSignature()), names.at(i));

        QVERIFY(mo->method(mo->methodOffset()).invoke(w));
        QCOMPARE(h.calls, 2);

        // A change of type runs the slot of the button losing its check, then the new one.
        QWidget *stdPage = h.child<QWidget>("WdgStdMsg");
        h.calls = 0;
        h.child<QRadioButton>("radioButtonNAT")->setChecked(true);
        QCOMPARE(h.calls, 2);
        QVERIFY(!stdPage->isVisibleTo(w));
        h.child<QRadioButton>("radioButtonSTD")->setChecked(true);
        QCOMPARE(h.calls, 4);
        QVERIFY(stdPage->isVisibleTo(w));

        // Every type can be chosen in a long message.
        QVERIFY(h.child<QRadioButton>("radioButtonNAT")->isEnabled());
        QVERIFY(h.child<QRadioButton>("radioButtonUSER")->isEnabled());
        QVERIFY(h.child<QRadioButton>("radioButtonTEST")->isEnabled());
    }

    void pageMetaObjects()
    {
        Host h(lib);
        h.build();
        // moc lists signals before slots and each group in order of declaration, so sigUpdate()
        // stands first and a slot added, dropped or moved breaks the comparison.
        const QList<QPair<const char *, QStringList>> classes{
            {"WdgLoc", {"sigUpdate()", "slotPositionEntered()", "slotDefaultPosition()"}},
            {"WdgStdMsg",
             {"sigUpdate()", "slotStdELTButton(bool)", "slotStdELTDTButton(bool)", "slotStdEPIRBButton(bool)",
              "slotStdPLBButton(bool)", "slotVerifyExt(bool)", "slotMMSIcode(int)", "slotSpinBoxBeaconNb(int)",
              "slotSpinBoxEpirbNb(int)", "slotComboBoxUnitICAO(int)", "slot24ICAOcode()", "slotAODCode()",
              "slotAirReg()", "slotSpinBoxSN9(int)", "slotSpinBoxTac(int)", "slotSpinBoxSN14(int)",
              "slotSpinBoxRlsTac(int)", "slotSpinBoxRlsSN14(int)"}},
            {"WdgStdExtd", {"sigUpdate()", "slotExtDeviceButton()", "slotNat1215Mhz()"}},
            {"WdgRLSExtd",
             {"sigUpdate()", "slotExtDeviceButton()", "slotNat1215Mhz()", "slotRLMAcc1()", "slotRLMAcc2()",
              "slotRLMFb1()", "slotRLMFb2()", "slotGalileoButton()", "slotGlonassButton()",
              "slotOtherProviderButton()"}},
            {"WdgELTDTExtd",
             {"sigUpdate()", "slotELTDTManualButton()", "slotELTDTAutoBeaconButton()",
              "slotELTDTAutoOtherButton()", "slotELTDTOtherButton()", "slotELTDTCurrentLocButton()",
              "slot3LDButton(bool)", "slotComboBoxELTDTAltSea(int)", "slotUpdate3LD()"}},
        };
        for (const auto &c : classes) {
            QWidget *w = h.child<QWidget>(c.first);
            QVERIFY2(w, c.first);
            const QMetaObject *mo = w->metaObject();
            QCOMPARE(QString(mo->className()), QString(c.first));
            QStringList found;
            for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
                found << mo->method(i).methodSignature();
            QCOMPARE(found, c.second);
        }
    }

    void exportsCheckTheirArguments()
    {
        Host h(lib);
        HexIdChangedCallback none = nullptr;
        // Two ways of giving no callback: the address of a null pointer here, and no address at
        // all below. The value set on the second widget must then change nothing in the counter.
        QWidget *w = lib.create(&h.window, &h, &none, nullptr, nullptr);
        QVERIFY(w);
        QWidget *w2 = lib.create(&h.window, &h, nullptr, nullptr, nullptr);
        QVERIFY(w2);
        w2->findChild<QSpinBox *>("spinBoxMID")->setValue(7);
        QCOMPARE(h.calls, 0);

        // The caller owns the returned list, hence the unique_ptr. A null widget or one that is no
        // coder gives an empty list, not a null pointer.
        std::unique_ptr<QStringList> fromNull(lib.list(nullptr));
        QVERIFY(fromNull && fromNull->isEmpty());
        std::unique_ptr<QStringList> fromForeign(lib.list(&h.window));
        QVERIFY(fromForeign && fromForeign->isEmpty());
        std::unique_ptr<QStringList> fromCoder(lib.list(w2));
        QCOMPARE(fromCoder->size(), 3);
    }

    void assemblesEpirbSerialWorkedExample()
    {
        Host h(lib);
        h.build();
        h.child<QRadioButton>("radioButtonStdEPIRB")->setChecked(true);
        QVERIFY(h.child<QRadioButton>("radioButtonSN")->isChecked());
        h.child<QSpinBox>("spinBoxStdTAC")->setValue(289);
        h.child<QSpinBox>("spinBoxStdSN14")->setValue(359);
        h.child<QSpinBox>("spinBoxMID")->setValue(232);
        QCOMPARE(h.child<QComboBox>("comboBoxCountry")->currentText(), QString("232 - United Kingdom"));

        const QStringList ids = h.ids();
        // The digits can be read back. After FFFE2F, 8E8 is the long flag 1, a 0 and MID
        // 0011101000 (232); 6 is the protocol code 0110; 484167 is TAC 0100100001 (289) and serial
        // number 00000101100111 (359); 7FDFF and the top bit of the next digit are defPos0.
        QCOMPARE(ids.value(2), QString("FFFE2F8E864841677FDFFBC7483783E0F66C"));
        // The ID starts at bit 26, one bit into the digits after FFFE2F, so 8E864841... moved left
        // by one bit reads 1D0C9082...
        QCOMPARE(ids.value(0), QString("1D0C9082CEFFBFF"));
        QCOMPARE(ids.value(1), QString::fromStdString(fgb::hexIdChecksum("1D0C9082CEFFBFF")));
    }

    void shortMessage()
    {
        Host h(lib);
        h.build();
        h.calls = 0;
        h.child<QRadioButton>("radioButtonSHORT")->setChecked(true);
        // The top widget reports once; the user and test pages report as they follow the size.
        QCOMPARE(h.calls, 4);
        // The standard and national types are disabled in a short message, yet the standard one
        // stays checked, so the message is still built from its page.
        QVERIFY(!h.child<QRadioButton>("radioButtonSTD")->isEnabled());
        QVERIFY(!h.child<QRadioButton>("radioButtonNAT")->isEnabled());
        QVERIFY(h.child<QRadioButton>("radioButtonSTD")->isChecked());

        QStringList ids = h.ids();
        QCOMPARE(ids.value(2).size(), 28);
        QCOMPARE(messageBits(ids.value(2), 25, 25), QString("0"));
        QCOMPARE(messageBits(ids.value(2), 107, 112), stdHead); // the last six bits
        QCOMPARE(ids, expected("0100" + QString(24, '0') + defPos0, stdHead + defOff0, 0, false));
        QVERIFY(bchValid(ids.value(2)));

        h.child<QRadioButton>("radioButtonLONG")->setChecked(true);
        // Counted on from the 4 above: going back to long gives three more reports.
        QCOMPARE(h.calls, 7);
        QVERIFY(h.child<QRadioButton>("radioButtonSTD")->isEnabled());
        QCOMPARE(h.ids().value(2).size(), 36);
    }

    void countryChoiceAndMid()
    {
        Host h(lib);
        h.build();
        auto *combo = h.child<QComboBox>("comboBoxCountry");
        auto *mid = h.child<QSpinBox>("spinBoxMID");
        h.calls = 0;
        combo->setCurrentIndex(combo->findText("211 - Germany"));
        QCOMPARE(mid->value(), 211);
        QCOMPARE(h.calls, 2);
        QCOMPARE(messageBits(h.ids().value(2), 27, 36), bits(211, 10));
        combo->setCurrentIndex(0);
        QCOMPARE(mid->value(), 0);

        // A table with a repeated MID, in a working directory of its own.
        const QString home = QDir::currentPath();
        QVERIFY(QDir().mkpath("dup/datas"));
        QFile f("dup/datas/CountryCodes.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("MID - Country\r\n201 - Albania\r\n005 - Five\r\n201 - Albania again\r\n");
        f.close();
        // The table is looked for below the current directory while the widget is built, so the
        // directory changes before build() and goes back right after it.
        QVERIFY(QDir::setCurrent("dup"));
        Host d(lib);
        d.build();
        QDir::setCurrent(home);
        combo = d.child<QComboBox>("comboBoxCountry");
        mid = d.child<QSpinBox>("spinBoxMID");
        QCOMPARE(combo->count(), 6); // empty entry, four lines, the empty part after the last LF
        // Entry 3 is "005 - Five": the leading zeros do not stop the match with MID 5.
        mid->setValue(5);
        QCOMPARE(combo->currentIndex(), 3);
        // The MID changes from 5 to 201, and that change selects the first line with 201, which is
        // entry 2 and not the entry 4 just chosen.
        combo->setCurrentIndex(4); // the second 201 line while MID 5 is set
        QCOMPARE(mid->value(), 201);
        QCOMPARE(combo->currentIndex(), 2);
        // The MID keeps its value, so the spin box sends no change and the combo stays where it
        // was put.
        combo->setCurrentIndex(4); // again, with MID 201 already set
        QCOMPARE(combo->currentIndex(), 4);

        // Without the country file the combo stays empty and the MID still counts.
        QVERIFY(QDir().mkpath("nofile"));
        QVERIFY(QDir::setCurrent("nofile"));
        Host n(lib);
        n.build();
        QDir::setCurrent(home);
        QCOMPARE(n.child<QComboBox>("comboBoxCountry")->count(), 0);
        n.child<QSpinBox>("spinBoxMID")->setValue(1023);
        QCOMPARE(messageBits(n.ids().value(2), 27, 36), QString("1111111111"));
    }

    // The coder starts on the country of the host's ID only when the country table lists it;
    // the ID of an erased LiveCode (MID 1023 or 0) or of a MID of no country starts it on none
    // chosen, so that accepting it makes no ID of a country nobody chose.
    void startsOnTheCountryOfTheHostsId()
    {
        // An ID starts at message bit 26, so its MID is the ten bits after the first one. 1D0 is 0
        // 0011101000 0, MID 232; 7FE is 0 1111111111 0, MID 1023; 7CE is 0 1111100111 0, MID 999.
        // The table column tells whether the country file can be found.
        const struct {
            const char *what;
            const char *hexId;
            bool table;
            int mid;
            const char *country;
        } cases[] = {
            {"a country of the table", "1D0C9082CEFFBFF", true, 232, "232 - United Kingdom"},
            {"erased to all F: MID 1023", "FFFFFFFFFFFFFFF", true, 0, ""},
            {"erased to all 0", "000000000000000", true, 0, ""},
            {"generated after an erased LiveCode", "7FE83383E8FFBFF", true, 0, ""},
            {"a MID of no country (999)", "7CE83383E8FFBFF", true, 0, ""},
            {"no table: the ID's MID", "1D0C9082CEFFBFF", false, 232, ""},
            {"no table: MID 1023 is still none", "7FE83383E8FFBFF", false, 0, ""},
        };
        const QString home = QDir::currentPath();
        QVERIFY(QDir().mkpath("notable"));
        for (const auto &c : cases) {
            // A directory without datas/CountryCodes.txt stands for having no table. Both paths
            // are absolute, so the case before does not matter.
            QVERIFY(QDir::setCurrent(c.table ? home : home + "/notable"));
            Host h(lib);
            QStringList infos{QStringLiteral("HexID:%1").arg(QLatin1String(c.hexId)), "SerialNb:500"};
            h.build(&infos);
            QDir::setCurrent(home);
            QCOMPARE(h.child<QSpinBox>("spinBoxMID")->value(), c.mid);
            QCOMPARE(h.child<QComboBox>("comboBoxCountry")->currentText(), QString(c.country));
            QCOMPARE(messageBits(h.ids().value(2), 27, 36), bits(c.mid, 10));
        }
    }

    void standardPageFormLimits()
    {
        Host h(lib);
        h.build();
        QWidget *page = h.child<QWidget>("WdgStdMsg");
        QVERIFY(h.child<QRadioButton>("radioButtonStdELT")->isChecked());
        QVERIFY(h.child<QRadioButton>("radioButtonSN")->isChecked());
        QVERIFY(h.child<QRadioButton>("radioButtonMMSI")->isEnabled());
        QVERIFY(h.child<QRadioButton>("radioButtonRlsMMSI")->isEnabled());
        QVERIFY(!h.child<QRadioButton>("radioButtonARM")->isEnabled());
        QVERIFY(!h.child<QRadioButton>("radioButtonARM")->isVisibleTo(page));
        QCOMPARE(h.child<QSpinBox>("spinBoxStdTAC")->value(), 0);
        QCOMPARE(h.child<QSpinBox>("spinBoxStdSN14")->value(), 0);
        auto *rlsTac = h.child<QSpinBox>("spinBoxRlsTAC");
        // These are the limits at the start, before a type or RLS button has been used;
        // standardIdentifications() finds a maximum ending in 959 after that.
        QCOMPARE(rlsTac->value(), 2000);
        QCOMPARE(rlsTac->minimum(), 2000);
        QCOMPARE(rlsTac->maximum(), 2949);
        QVERIFY(!h.child<QGroupBox>("boxRlsSerial")->isVisibleTo(page));
        auto *epirbNb = h.child<QSpinBox>("spinBoxRlsEpirbNb");
        QCOMPARE(epirbNb->minimum(), 1);
        QCOMPARE(epirbNb->maximum(), 2);

        auto *icao = h.child<QLineEdit>("line24ICAO");
        QCOMPARE(icao->text(), QString("000000"));
        // Selected first so that typing replaces the zeros. The letters g and z are refused, and
        // the last two characters no longer fit into six.
        icao->selectAll();
        QTest::keyClicks(icao, "a1g2zb3c4d");
        QCOMPARE(icao->text(), QString("a12b3c"));
        auto *arm = h.child<QLineEdit>("lineARM");
        arm->selectAll();
        QTest::keyClicks(arm, "abc1efgh");
        QCOMPARE(arm->text(), QString("ABC1EF"));
        auto *baudot = h.child<QLineEdit>("lineBaudot");
        baudot->selectAll();
        // Here the digit is refused, unlike in lineARM, and the fourth letter does not fit.
        QTest::keyClicks(baudot, "a1bcd");
        QCOMPARE(baudot->text(), QString("ABC"));

        // The form shows the RLS box before the page's own slot runs.
        Probe probe(page);
        // The page is known here only as a QWidget, so the signal is named as text and looked up
        // at run time.
        QVERIFY(connect(page, SIGNAL(sigUpdate()), &probe, SLOT(onUpdate())));
        h.child<QRadioButton>("radioButtonRLS")->setChecked(true);
        QVERIFY(probe.seen);
        QVERIFY(probe.serialHidden);
        QVERIFY(probe.rlsShown);
    }

    void standardIdentifications()
    {
        Host h(lib);
        h.build();
        // setChecked() and setValue() raise the change signals of a user's choice, but not
        // clicked(), and they do not ask whether the control is enabled or visible.
        auto radio = [&h](const char *name) { h.child<QRadioButton>(name)->setChecked(true); };
        auto spin = [&h](const char *name, int v) { h.child<QSpinBox>(name)->setValue(v); };
        const QString mmsi = bits(123456, 20);

        // No handler has run: ELT with MMSI can be chosen and identifies with zeros.
        radio("radioButtonMMSI");
        QCOMPARE(h.ids(), expected(QString(28, '0') + defPos0, stdHead + defOff0, 0));

        radio("radioButtonStdEPIRB");
        QVERIFY(h.child<QRadioButton>("radioButtonMMSI")->isChecked());
        QVERIFY(!h.child<QRadioButton>("radioButton24bitICAO")->isEnabled());
        spin("spinBoxMMSI", 123456);
        QCOMPARE(h.ids(), expected("1100" + mmsi + "0000" + defPos0, stdHead + defOff0, 0));
        // Number 0 gave protocol 1100. With 3 the protocol bits become 0010 and the number fills
        // the four bits after the MMSI.
        spin("spinBoxBeaconNb", 3);
        QCOMPARE(h.ids(), expected("0010" + mmsi + "0011" + defPos0, stdHead + defOff0, 0));

        radio("radioButtonRlsMMSI");
        // The MMSI set for the other form is used again. After 1101 come two bits for the type (00
        // ELT, 01 EPIRB, 10 PLB) and the marker 1111; the number 2 leaves no trace in the bits.
        spin("spinBoxRlsEpirbNb", 2);
        QCOMPARE(h.ids(), expected("1101" "01" "1111" + mmsi + defPos1, "11100001" + defOff1, 0));

        // ELT with RLS TAC 2500, then EPIRB: the RLS TAC clamps to 1959 and stores 959. A TAC
        // ending 960 to 999 would put 1111, the RLS MMSI marker, into bits 43-46: each type's
        // range stops at 959, and its highest TAC decodes as RLS.
        radio("radioButtonStdELT");
        radio("radioButtonRLS");
        spin("spinBoxRlsTAC", 2500);
        spin("spinBoxRlsSN14", 77);
        // Only the TAC without its thousands is sent: 2500 becomes 500.
        QCOMPARE(h.ids(), expected("110100" + bits(500, 10) + bits(77, 14) + defPos1, "11100001" + defOff1, 0));
        radio("radioButtonStdEPIRB");
        QCOMPARE(h.child<QSpinBox>("spinBoxRlsTAC")->value(), 1959);
        // 959 is 1110111111 and 960 is 1111000000, so the top four bits reach 1111 just after the
        // limit.
        QCOMPARE(h.ids(), expected("110101" + bits(959, 10) + bits(77, 14) + defPos1, "11100001" + defOff1, 0));
        const QList<QPair<const char *, QString>> rlsTypes{{"radioButtonStdELT", "Std Loc RLS ELT"},
                                                           {"radioButtonStdEPIRB", "Std Loc RLS EPIRB"},
                                                           {"radioButtonStdPLB", "Std Loc RLS PLB"}};
        for (const auto &type : rlsTypes) {
            radio(type.first);
            radio("radioButtonRLS");
            auto *tac = h.child<QSpinBox>("spinBoxRlsTAC");
            QCOMPARE(tac->maximum() % 1000, 959);
            // The maximum plus 40 ends in 999, the top of the range that has to be cut off; the
            // box must fall back to 959.
            tac->setValue(tac->maximum() + 40);
            QCOMPARE(tac->value() % 1000, 959);
            // Reads the 15-digit ID back through the library's decoder, where the third line names
            // the protocol.
            const std::unique_ptr<QStringList> lines(h.lib.decode(h.ids().value(0)));
            QCOMPARE(lines->value(2), type.second);
        }
        radio("radioButtonStdEPIRB");
        spin("spinBoxRlsTAC", 1959);

        radio("radioButtonStdPLB");
        QCOMPARE(h.child<QSpinBox>("spinBoxRlsTAC")->value(), 3000);
        radio("radioButtonRlsMMSI");
        QCOMPARE(h.ids(), expected("1101" "10" "1111" + mmsi + defPos1, "11100001" + defOff1, 0));

        // AOD with two letters: a space first.
        radio("radioButtonStdELT");
        radio("radioButtonAOD");
        h.child<QLineEdit>("lineBaudot")->setText("AB");
        spin("spinBoxSN9", 5);
        QCOMPARE(h.ids(), expected("0101" "00100" + ita2A + ita2B + bits(5, 9) + defPos0, stdHead + defOff0, 0));
    }

    void icaoAddressUnits()
    {
        Host h(lib);
        h.build();
        h.child<QRadioButton>("radioButton24bitICAO")->setChecked(true);
        auto *entry = h.child<QLineEdit>("line24ICAO");
        auto *unit = h.child<QComboBox>("comboBoxUnitICAO");
        QCOMPARE(unit->count(), 3);
        // Hexadecimal A1B2 is 1010000110110010 in binary and 120662 in octal. A change of unit
        // rewrites the text, padded to 24 bits or 8 octal digits, and leaves the address in the
        // message as it was.
        entry->setText("00A1B2");
        QCOMPARE(h.ids(), expected("0011" + bits(0xA1B2, 24) + defPos0, stdHead + defOff0, 0));
        unit->setCurrentIndex(1);
        QCOMPARE(entry->text(), QString("000000001010000110110010"));
        unit->setCurrentIndex(2);
        QCOMPARE(entry->text(), QString("00120662"));
        QCOMPARE(h.ids(), expected("0011" + bits(0xA1B2, 24) + defPos0, stdHead + defOff0, 0));

        // Octal entry refuses 8 and 9.
        entry->setFocus();
        entry->setCursorPosition(0);
        QTest::keyClicks(entry, "98");
        QCOMPARE(entry->text(), QString("00120662"));
        // The field is full, so the digit at the cursor is replaced, not pushed along: 00120662
        // becomes 70120662.
        QTest::keyClicks(entry, "7");
        QCOMPARE(entry->text(), QString("70120662"));
        // The leading 0 makes this C++ literal octal; it equals 0xE0A1B2, the text shown after
        // going back to hexadecimal.
        QCOMPARE(h.ids().value(0), expected("0011" + bits(070120662, 24) + defPos0, stdHead + defOff0, 0).value(0));
        unit->setCurrentIndex(0);
        QCOMPARE(entry->text(), QString("E0A1B2"));
    }

    void eltDtEditor()
    {
        Host h(lib);
        h.build();
        h.child<QRadioButton>("radioButtonStdELTDT")->setChecked(true);
        h.child<QSpinBox>("spinBoxStdTAC")->setValue(12);
        h.child<QSpinBox>("spinBoxStdSN14")->setValue(34);
        const QString pdf1 = "100110" + bits(12, 10) + bits(34, 14) + defPos1;
        // The first eight bits are the activation choice (00), the altitude (1111) and the
        // freshness of the location (01) before a choice is made.
        QCOMPARE(h.ids(), expected(pdf1, "00" "1111" "01" + defOff1, 0));

        h.child<QRadioButton>("radioButtonELTDTAutoOther")->setChecked(true);
        h.child<QComboBox>("comboBoxELTDTAltSea")->setCurrentIndex(3);
        h.child<QRadioButton>("radioButtonOldLoc")->setChecked(true); // straight from the default
        QCOMPARE(h.ids(), expected(pdf1, "10" "0010" "10" + defOff1, 0));
        h.child<QRadioButton>("radioButtonCurrentLoc")->setChecked(true);
        QCOMPARE(h.ids(), expected(pdf1, "10" "0010" "11" + defOff1, 0));

        // 3LD: the designator fills PDF-2, the freshness is locked at 00.
        auto *line3 = h.child<QLineEdit>("lineEdit3LD");
        h.child<QRadioButton>("radioButton3LD")->setChecked(true);
        QVERIFY(h.child<QGroupBox>("groupBox3LD")->isEnabled());
        QVERIFY(!h.child<QGroupBox>("groupELTDTEncoLocFresh")->isEnabled());
        // With the designator, 000 and three five-bit letters take the 18 bits that held the
        // position offset.
        QCOMPARE(h.ids(), expected(pdf1, "10" "0010" "00" "000" "10001" "01001" "01010", 0));
        line3->setFocus();
        line3->selectAll();
        QTest::keyClicks(line3, "abc");
        QCOMPARE(line3->text(), QString("ABC"));
        QCOMPARE(h.ids(), expected(pdf1, "10" "0010" "00" "000" + ita2A + ita2B + ita2C, 0));
        line3->setCursorPosition(3);
        QTest::keyClick(line3, Qt::Key_Backspace);
        // Two letters are no full designator, so the message goes back to the three codes it held
        // before typing.
        QCOMPARE(h.ids(), expected(pdf1, "10" "0010" "00" "000" "10001" "01001" "01010", 0));

        h.child<QRadioButton>("radioButtonLoc")->setChecked(true);
        QVERIFY(!h.child<QGroupBox>("groupBox3LD")->isEnabled());
        // The freshness chosen before the lock, 11, comes back together with the offset.
        QCOMPARE(h.ids(), expected(pdf1, "10" "0010" "11" + defOff1, 0));
    }

    void rlsAndStandardEditors()
    {
        Host h(lib);
        h.build();
        h.child<QCheckBox>("checkBoxStd1215MHz")->setChecked(false);
        h.child<QRadioButton>("radioButtonStdExtDev")->setChecked(true);
        const QString pdf1 = "0100" + QString(24, '0') + defPos0;
        // Both choices clear a bit of 110111: the fifth is 1 for the internal device, the sixth
        // for 121.5 MHz.
        QCOMPARE(h.ids(), expected(pdf1, "110100" + defOff0, 0));

        h.child<QRadioButton>("radioButtonRLS")->setChecked(true);
        const QString rlsPdf1 = "110100" + bits(0, 10) + bits(0, 14) + defPos1;
        // The RLS editor has controls of its own, so the two changes above do not reach it. TAC
        // 2000 is sent as 0.
        QCOMPARE(h.ids(), expected(rlsPdf1, "11100001" + defOff1, 0));
        h.child<QRadioButton>("radioButtonRLSExtDev")->setChecked(true);
        h.child<QCheckBox>("checkBoxRLMAcc1")->setChecked(false);
        h.child<QCheckBox>("checkBoxRLMAcc2")->setChecked(true);
        h.child<QCheckBox>("checkBoxRLMFb2")->setChecked(true);
        h.child<QRadioButton>("radioButtonGlonass")->setChecked(true);
        // The last two bits are the provider: 01 at the start, 10 here and 00 for the other
        // provider. The six before them follow the device, 121.5 MHz and RLM controls.
        QCOMPARE(h.ids(), expected(rlsPdf1, "01010110" + defOff1, 0));
        h.child<QRadioButton>("radioButtonOtherProvider")->setChecked(true);
        QCOMPARE(h.ids(), expected(rlsPdf1, "01010100" + defOff1, 0));
    }

    void positionEditor()
    {
        Host h(lib);
        h.build();
        auto *entry = h.child<QLineEdit>("lineCoorGPS");
        auto *button = h.child<QPushButton>("pushButton");
        auto *def = h.child<QCheckBox>("checkBoxDefVal");
        const QString id = "0100" + QString(24, '0');
        QVERIFY(!entry->isEnabled());

        h.calls = 0;
        def->setChecked(false);
        QVERIFY(entry->isEnabled());
        QCOMPARE(h.calls, 1);
        // Leaving the default gives the position 0,0 at once: zero degrees, and offsets of zero
        // with their sign bits at 1 for plus.
        QCOMPARE(h.ids(), expected(id + "0" "000000000" "0" "0000000000", stdHead + "1" "00000" "0000" "1" "00000" "0000", 0));

        // Has to exist before the click, as it gathers the text of the message boxes that a
        // refused entry brings up.
        BoxCloser closer;
        button->click(); // "+00.0000,+00.0000": a plus sign is refused
        QCOMPARE(closer.texts, QStringList{QString::fromUtf8("Le système de coordonnées n'est pas défini")});
        QCOMPARE(h.calls, 2);

        entry->setText("43.26,-5.4");
        button->click();
        // Latitude 43.26 is 173 quarter degrees (43.25) plus 9 steps of 4 seconds, 36 seconds
        // being 0.01 degree. Longitude 5.4 west is 22 quarters (5.5) minus 6 minutes. The offset
        // sign is 1 for plus and 0 for minus.
        const QStringList at = expected(id + "0" "010101101" "1" "0000010110",
                                        stdHead + "1" "00000" "1001" "0" "00110" "0000", 0);
        QCOMPARE(h.ids(), at);

        // In turn: a latitude above 90, a longitude above 180, a letter after the number, and a
        // separator that is no comma. Each brings one box, which makes five with the first.
        for (const char *bad : {"91,0", "0,180.5", "45,3X", "45;3"}) {
            entry->setText(bad);
            button->click();
            QCOMPARE(h.ids(), at); // the stored position stays
        }
        QCOMPARE(closer.texts.size(), 5);

        entry->setText(QString::fromUtf8("-45.5°,3.2°"));
        button->click();
        QCOMPARE(closer.texts.size(), 5);
        // The coarse position is rounded to the nearest quarter: 45.5 is 182 quarters, and 3.2
        // goes up to 13 quarters, 3.25.
        QCOMPARE(messageBits(h.ids().value(2), 65, 85), QString("1" "010110110" "0" "0000001101"));

        // RLS uses half degrees; the same position, re-encoded.
        h.child<QRadioButton>("radioButtonRLS")->setChecked(true);
        // In half degrees 45.5 is 91 and 3.2 goes down to 6, which is 3.0. The field starts at bit
        // 67 because the RLS identification is two bits longer.
        QCOMPARE(messageBits(h.ids().value(2), 67, 85), QString("1" "01011011" "0" "000000110"));

        def->setChecked(true);
        QVERIFY(!entry->isEnabled());
        QCOMPARE(messageBits(h.ids().value(2), 67, 85), defPos1);
    }

    void allowedProtocolsEltDtArmOnly()
    {
        Host h(lib);
        QStringList allowed{"Std Loc ELT-DT ARM"};
        // The second argument is the list of allowed protocols. With just the ELT-DT entry in it,
        // the short format and the other beacon types are locked.
        h.build(nullptr, &allowed);
        QVERIFY(h.child<QRadioButton>("radioButtonSTD")->isEnabled());
        QVERIFY(h.child<QRadioButton>("radioButtonLONG")->isEnabled());
        QVERIFY(!h.child<QRadioButton>("radioButtonSHORT")->isEnabled());
        QVERIFY(h.child<QRadioButton>("radioButtonStdELTDT")->isChecked());
        for (const char *name : {"radioButtonStdELT", "radioButtonStdEPIRB", "radioButtonStdPLB",
                                 "radioButtonSN", "radioButton24bitICAO", "radioButtonAOD",
                                 "radioButtonRLS", "radioButtonMMSI", "radioButtonRlsMMSI"})
            QVERIFY2(!h.child<QRadioButton>(name)->isEnabled(), name);
        QVERIFY(h.child<QRadioButton>("radioButtonSN")->isChecked());
        QCOMPARE(h.ids(), expected("100110" + bits(0, 24) + defPos1, "00111101" + defOff1, 0));
    }

    // Each coder starts from the product record's defaults: only its own list applies.
    void productInfoSerialAndTac()
    {
        Host h(lib);
        QStringList allowed{"Std Loc ELT SN", "Std Loc EPIRB SN", "Std Loc PLB SN"};
        QStringList infos{"TAC:289", "SerialNb:600"};
        h.build(&infos, &allowed);
        auto *tac = h.child<QSpinBox>("spinBoxStdTAC");
        QCOMPARE(tac->value(), 289);
        QVERIFY(!tac->isEnabled());
        // The box has nine bits, so the serial number wraps: 600 - 512 = 88. The 14-bit boxes
        // below hold 600 in full.
        QCOMPARE(h.child<QSpinBox>("spinBoxSN9")->value(), 88);
        QCOMPARE(h.child<QSpinBox>("spinBoxStdSN14")->value(), 600);
        QCOMPARE(h.child<QSpinBox>("spinBoxRlsSN14")->value(), 600);
        QVERIFY(!h.child<QSpinBox>("spinBoxRlsSN14")->isEnabled());
        QVERIFY(!h.child<QGroupBox>("boxSerial")->isEnabled());
        QVERIFY(!h.child<QCheckBox>("checkBoxDefVal")->isEnabled());
        // No "Aux:" and no "PosDataSrc:": 121.5 MHz unchecked but free, internal device free.
        QVERIFY(!h.child<QCheckBox>("checkBoxStd1215MHz")->isChecked());
        QVERIFY(h.child<QCheckBox>("checkBoxStd1215MHz")->isEnabled());
        QVERIFY(h.child<QGroupBox>("groupBoxStdPosSource")->isEnabled());
        QVERIFY(h.child<QRadioButton>("radioButtonStdIntDev")->isChecked());
        QVERIFY(!h.child<QGroupBox>("groupRLSProvider")->isEnabled());
        QVERIFY(!h.child<QGroupBox>("groupBoxELTDTActMec")->isEnabled());
        QCOMPARE(h.ids(), expected("0100" + bits(289, 10) + bits(600, 14) + defPos0, "110110" + defOff0, 0));
    }

    void productInfoRlsTacBands()
    {
        {
            Host h(lib);
            QStringList allowed{"Std Loc ELT SN", "Std Loc RLS ELT"};
            QStringList infos{"TAC:1500"};
            h.build(&infos, &allowed);
            QVERIFY(h.child<QRadioButton>("radioButtonStdELT")->isChecked());
            // 1500 lies outside the ELT range that starts at 2000, so the box stays at the lower
            // limit and is locked there.
            QCOMPARE(h.child<QSpinBox>("spinBoxRlsTAC")->value(), 2000);
            QVERIFY(!h.child<QSpinBox>("spinBoxRlsTAC")->isEnabled());
        }
        {
            Host h(lib);
            QStringList allowed{"Std Loc ELT SN", "Std Loc RLS EPIRB", "Std Loc PLB SN"};
            QStringList infos{"TAC:1500", "SerialNb:600"};
            h.build(&infos, &allowed);
            // With RLS EPIRB allowed and 1500 in the EPIRB thousand, this type is chosen, and the
            // other two are disabled though their serial number protocols are in the list.
            QVERIFY(h.child<QRadioButton>("radioButtonStdEPIRB")->isChecked());
            QVERIFY(!h.child<QRadioButton>("radioButtonStdELT")->isEnabled());
            QVERIFY(!h.child<QRadioButton>("radioButtonStdPLB")->isEnabled());
            QVERIFY(h.child<QRadioButton>("radioButtonRLS")->isChecked());
            QCOMPARE(h.child<QSpinBox>("spinBoxRlsTAC")->value(), 1500);
            QCOMPARE(messageBits(h.ids().value(2), 37, 66), "110101" + bits(500, 10) + bits(600, 14));
        }
    }

    void productInfoAuxAndPositionSource()
    {
        struct Case {
            const char *aux;
            bool checked, enabled;
        };
        // "other" leaves the box free and unchecked, "SART" locks it unchecked, "homing" locks it
        // checked. The text after the colon may start with a space.
        for (const Case &c : {Case{"Aux:other", false, true}, Case{"Aux: SART", false, false},
                              Case{"Aux:homing", true, false}}) {
            Host h(lib);
            QStringList infos{"TAC:0", c.aux, "PosDataSrc:ext", "Rlm2:true", "HexID:1D0C9082CEFFBFF"};
            h.build(&infos);
            for (const char *box : {"checkBoxStd1215MHz", "checkBoxRLS1215MHz"}) {
                QCOMPARE(h.child<QCheckBox>(box)->isChecked(), c.checked);
                QCOMPARE(h.child<QCheckBox>(box)->isEnabled(), c.enabled);
            }
            QVERIFY(h.child<QRadioButton>("radioButtonStdExtDev")->isChecked());
            QVERIFY(!h.child<QGroupBox>("groupBoxStdPosSource")->isEnabled());
            QVERIFY(h.child<QRadioButton>("radioButtonRLSExtDev")->isChecked());
            QVERIFY(h.child<QCheckBox>("checkBoxRLMFb2")->isChecked());
            QCOMPARE(h.child<QSpinBox>("spinBoxMID")->value(), 232);
            // The fifth bit is 0 for the external device; the last one follows the 121.5 MHz box.
            QCOMPARE(messageBits(h.ids().value(2), 107, 112), QString("11010") + (c.checked ? "1" : "0"));
        }
    }
};

QTEST_MAIN(TestCoderWidgets)
#include "test_coder_widgets.moc"
