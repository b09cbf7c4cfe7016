// The national, user and test pages of libHexIdCoder.so as a host drives them: controls set
// by object name, the complete message read back with getHexIdList.
#include "FgbIdFields.h"
#include "pages_host.h"

#include <QCheckBox>
#include <QMetaMethod>

using namespace PagesTest;

namespace {

// Complete messages of the country 201 as the beacon records hold them.
const QString natPlbRecord = "FFFE2F8C9B70465FC0FF0120A9379F3C0010";
// Differs from the PLB record in the tenth digit, A for B, which is the protocol code in bits 37
// to 40, and in the check bits that follow from it. Country, serial number and position are the
// same.
const QString natEpirbRecord = "FFFE2F8C9A70465FC0FF07A3F4379F3C0010";
const QString natTestRecord = "FFFE2F8C9F70465FC0FF01F754779F3C0010";
// The seventh digit is C in the user records and 8 in the location records: bit 25 is 1 in both,
// and bit 26, the protocol flag, is 1 only here.
const QString userTestRecord = "FFFE2FCC9E8000C6000003441D2FE0FF0146";
const QString userPlbRecord = "FFFE2FCC97A000C6007CE83E1FEFE0FF0146";
const QString userMmsiRecord = "FFFE2FCC94186186186689DE52AFE0FF0146";
const QString userCallSignRecord = "FFFE2FCC9526F6F06B268F9F322FE0FF0146";
const QString userNffRecord = "FFFE2FCC970000C600000E9F6CEFE0FF0146";
const QString stdTestRecord = "FFFE2F8C9EF9C0637FDFF83D15B783E0F66C";
// RLS test at the page's first TAC, 1959 (TAC field 959, serial 99).
const QString rlsTestRecord = "FFFE2F8C9DFBF018DFEFFA3E137861F0FABE";

// Six-bit Baudot codes.
const QString bA = "111000", bB = "110011", bC = "101110", bD = "110010", bF = "110110", bG = "101011",
              bH = "100101", bDash = "011000", bSpace = "100100";
// Digits open with 0 where the letters above open with 1. The last five bits of a letter are its
// five-bit code below: 111000 for A becomes 11000.
const QString b1 = "011101", b2 = "011001", b3 = "010000", b4 = "001010", b5 = "000001", b6 = "010101";
// Five-bit ITA2 letters.
const QString iA = "11000", iB = "10011", iC = "01110";

} // namespace

// Each test builds its own host, but all share one loaded library, and the list of allowed
// protocols outlives the host that set it. A test that narrows the list therefore has to end with
// allowAll, or later tests would find their buttons disabled.
class TestPages : public QObject
{
    Q_OBJECT

    TempWorkDir env;
    // Declared after env, so it is destroyed first, while the working folder's object still
    // exists.
    Library lib;

    // Allows every protocol again after a test narrowed the list.
    void allowAll()
    {
        // Building a widget with the full list is enough to restore it; the host itself is dropped
        // at the end of the function.
        Host h(lib);
        QStringList all = allLongNames();
        h.build(nullptr, &all);
    }

private slots:
    // Qt Test runs this before the other slots and skips them all if it fails. The working folder
    // is set up before the library is loaded.
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QString error;
        QVERIFY2(lib.load(&error), qPrintable(error));
    }

    // Every protocol, offered alone by its long name (as a product lists it) and chosen where
    // the coder leaves another choice checked, gives an ID that the pages' identity check reads
    // as that protocol, by the format of its message.
    void eachOfferedProtocolReadBack()
    {
        // For these three, being the only allowed protocol does not select the right button, so
        // the test checks it by hand after the build.
        const QMap<int, const char *> chosen{{FgbStdLocEltDtIcao, "radioButton24bitICAO"},
                                             {FgbStdLocEltDtAod, "radioButtonAOD"},
                                             {FgbUsrLocNational, "radioButtonUserNat"}};
        QStringList unread;
        for (int id = 0; id < FgbProtocolCount; ++id) {
            // The form keeps its choice hidden: the coder never builds it.
            if (id == FgbStdLocEltDtArm)
                continue;
            // A list with one name makes the coder offer this protocol alone, which leaves the
            // choice of page and button to the build.
            QStringList allowed{fgbProtocols::longName(id)};
            Host h(lib);
            h.build(nullptr, &allowed);
            if (chosen.contains(id))
                h.child<QRadioButton>(chosen.value(id))->setChecked(true);
            const QStringList ids = h.ids();
            // Bit 25 is the format flag, 1 for long. It is not part of the 15-digit ID, so the ID
            // alone cannot tell a long protocol from a short one and the format has to be passed
            // along.
            const auto format = messageBits(ids.value(2), 25, 25) == QLatin1String("1")
                ? fgbProtocols::MessageFormat::Long
                : fgbProtocols::MessageFormat::Short;
            const QList<FgbProtocolId> read =
                fgbProtocolsOfId(fgbIdFields(ids.value(0)), format);
            // One ID may fit several protocols, so it is enough that the expected one is in the
            // list. Misses are gathered with their IDs, and one run reports them all.
            if (!read.contains(static_cast<FgbProtocolId>(id)))
                unread << fgbProtocols::longName(id) + QLatin1String(": ") + ids.value(0);
        }
        // Must come before the comparison: a failing QCOMPARE leaves the function at once, and the
        // narrowed list would then spoil the following tests.
        allowAll();
        QCOMPARE(unread, QStringList());
    }

    // Compares the meta-object of each page with a fixed list: class name, base class and the
    // exact signatures. Adding, renaming or reordering a signal or slot in a page breaks this
    // test.
    void pageMetaObjects()
    {
        Host h(lib);
        h.build();
        // The order counts. moc places signals before slots and keeps the order of declaration
        // within each, so sigUpdate stands first in every list.
        const QList<QPair<const char *, QStringList>> classes{
            {"wdgnatmsg", {"sigUpdate()", "slotNatMsg(int)", "slotNatUpdate(bool)"}},
            {"WdgNatExtd",
             {"sigUpdate()", "slotDeltaPosButton()", "slotExtDeviceButton()", "slotNat1215Mhz()",
              "slotDefaultAddNat()", "slotNatInfo()", "slotAddNatInfo()"}},
            {"WdgUserMsg",
             {"sigUpdate()", "slotUserProtocolELT(bool)", "slotUserProtocolEPIRB(bool)",
              "slotUserProtocolPLB(bool)", "slotVerifyParamExt(bool)", "slotCSNatUseDefaultValues()",
              "slotRadCall6CharMMSICode()", "slotMarBeaconNb()", "slotRadCall7CharCode()",
              "slotRadCallSignBeaconNb()", "slotAirMarkRegCode()", "slotAirBeaconNb(int)", "slotAirAODCode()",
              "slotAirAODSerialNb(int)", "slotComboBoxUnitICAO(int)", "slotAir24ICAOCode()",
              "slot24ICAOAddBeacon(int)", "slotELTSerialNb(int)", "slotEPIRBSerialNb(int)",
              "slotPLBSerialNb(int)", "slotCSCertifNb(int)", "slotCSNatUseNb(int)", "slotOtherNatUseNb(int)",
              "slotUserNatData()"}},
            {"WdgUserExtd",
             {"sigUpdate()", "slotUser1215Mhz()", "slotUser9GhzSart()", "slotUserOtherAuxDev()",
              "slotUserNoAux()", "slotUserMeanAct()", "slotComboBoxEmerCode(int)",
              "slotUserEncoPosDataSource()", "slotDefaulDistresMsg()", "slotFireCode()", "slotMedCode()",
              "slotDisCode()"}},
            {"WdgUserExtdNat", {"sigUpdate()", "slotUserEncoPosDataSource()", "slotNatUseExtd()"}},
            {"wdgtestmsg",
             {"sigUpdate()", "slotTestButton(bool)", "slotSpinBoxTac(int)", "slotSpinBoxSN14(int)",
              "slotSpinBoxMMSI(int)", "slotSpinBoxStdSerialNb(int)", "slotSpinBoxNatSerialNb(int)",
              "slotELTDTBeacon()", "slotTestUserData()"}},
            {"WdgTestBeaconExtd", {"sigUpdate()", "slotUserEncoPosDataSource()", "slotBeaTestExtd()"}},
            {"WdgTestOrbExtd", {"sigUpdate()", "slotUserEncoPosDataSource()", "slotOrbTestExtd()"}},
        };
        for (const auto &c : classes) {
            // The object name of each page equals its class name, so one string serves for finding
            // the widget and for checking its class.
            QWidget *w = h.child<QWidget>(c.first);
            QVERIFY2(w, c.first);
            const QMetaObject *mo = w->metaObject();
            QCOMPARE(QString(mo->className()), QString(c.first));
            QCOMPARE(QString(mo->superClass()->className()), QString("QWidget"));
            QStringList found;
            // Starting at methodOffset leaves out what is inherited from QWidget and QObject.
            for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
                found << mo->method(i).methodSignature();
            QCOMPARE(found, c.second);
        }
        const QMetaObject *test = h.child<QWidget>("wdgtestmsg")->metaObject();
        // Signatures carry no parameter names, so this one is checked apart. Offset 0 is sigUpdate
        // and offset 1 is slotTestButton.
        QCOMPARE(test->method(test->methodOffset() + 1).parameterNames().value(0), QByteArray("enaButton"));
    }

    // Sets country and serial number once and then switches only the beacon type. Both values must
    // survive the switch, as the two records share them.
    void nationalRecords()
    {
        PageHost h(lib);
        QVERIFY(h.open("radioButtonNAT", "wdgnatmsg"));
        h.mid(201);
        // 114969 is 011100000100011001 in the 18 bits from 41 to 58, which the records show as the
        // digits 704 and the start of 65.
        h.spin("spinBoxNatMsg", 114969);
        h.in<QRadioButton>("radioButtonNatPLB")->click();
        QCOMPARE(h.message(), natPlbRecord);
        h.in<QRadioButton>("radioButtonNatEPIRB")->click();
        QCOMPARE(h.message(), natEpirbRecord);
        QCOMPARE(h.ids().value(0), QString("1934E08CBF81FE0"));
    }

    void nationalPageBits()
    {
        PageHost h(lib);
        h.open("radioButtonNAT", "wdgnatmsg");
        // A fresh page gives the ELT code 1000, serial number 0 in 18 bits and the 27 bits of
        // default position: 49 bits in all.
        QCOMPARE(h.msg(37, 85), "1000" + zeros(18) + defNat);
        QCOMPARE(h.msg(107, 132), "110111" + defNatOffset + "000000");

        // The count is reset so that it covers the next change alone: one new value must cause
        // exactly one update for the host.
        h.calls = 0;
        // 262143 is the highest 18-bit number, so every bit of the field turns 1 and both borders
        // of the field are tested.
        h.spin("spinBoxNatMsg", 262143);
        QCOMPARE(h.calls, 1);
        QCOMPARE(h.msg(41, 58), ones(18));
        h.spin("spinBoxNatMsg", 5);
        QCOMPARE(h.msg(41, 58), zeros(15) + "101");

        // Other national information: no position offset, the 20 information bits instead.
        h.check("radioButtonOtherInfo");
        QVERIFY(h.shown("groupBoxNatInfo"));
        QVERIFY(!h.shown("groupBoxAddNatInfo"));
        h.text("lineEditNatInfo", "101");
        // Bit 110 drops from 1 to 0 to say that no offset follows, and the short entry is filled
        // up with zeros on the left to 20 bits.
        QCOMPARE(h.msg(107, 132), "110011" + zeros(17) + "101");
        h.check("radioButtonExtDev");
        // With the external device chosen as well, the last two bits of the head, 111 and 112,
        // both fall to 0.
        h.uncheck("checkBoxNat1215MHz");
        QCOMPARE(h.msg(107, 112), QString("110000"));

        // Delta position again; the additional information follows its default box.
        h.check("radioButtonDeltaPos");
        QVERIFY(!h.shown("groupBoxNatInfo"));
        QVERIFY(h.shown("groupBoxAddNatInfo"));
        QLineEdit *add = h.in<QLineEdit>("lineEditAddNatInfo");
        QVERIFY(!add->isEnabled());
        // While the default box is checked the field is locked and its six bits are 0; clearing
        // the box unlocks it but changes no bits yet.
        h.uncheck("checkBoxDefValExtd");
        QVERIFY(add->isEnabled());
        QCOMPARE(h.msg(127, 132), QString("000000"));
        add->setText("101");
        QCOMPARE(h.msg(113, 132), defNatOffset + "000101");
        h.check("checkBoxDefValExtd");
        QVERIFY(!add->isEnabled());
        // The typed text stays in the locked field, but the message goes back to the default.
        // Reading the text alone would give the wrong bits.
        QCOMPARE(add->text(), QString("101"));
        QCOMPARE(h.msg(127, 132), QString("000000"));
    }

    void nationalAllowedProtocols()
    {
        {
            PageHost h(lib);
            // Short names are accepted here as well as the long names that allowAll uses.
            QStringList allowed{"Nat Loc EPIRB SN", "Nat Loc PLB SN"};
            h.build(nullptr, &allowed);
            QVERIFY(h.child<QRadioButton>("radioButtonNAT")->isChecked());
            // The page is looked up by hand because open() would build without a check of the
            // first choice and press the type button itself, and this test wants to see what the
            // build selects.
            h.page = h.child<QWidget>("wdgnatmsg");
            QVERIFY(!h.in<QRadioButton>("radioButtonNatELT")->isEnabled());
            QVERIFY(h.in<QRadioButton>("radioButtonNatEPIRB")->isChecked());
            // ELT comes first by default but is not allowed, so the choice moves on to EPIRB, code
            // 1010.
            QCOMPARE(h.msg(37, 40), QString("1010"));
        }
        {
            // The second host lives in a block of its own, so the first widget is gone before this
            // one is built with a narrower list.
            PageHost h(lib);
            QStringList allowed{"Nat Loc PLB SN"};
            h.build(nullptr, &allowed);
            h.page = h.child<QWidget>("wdgnatmsg");
            QVERIFY(h.in<QRadioButton>("radioButtonNatPLB")->isChecked());
            QVERIFY(!h.in<QRadioButton>("radioButtonNatEPIRB")->isEnabled());
            QCOMPARE(h.msg(37, 40), QString("1011"));
        }
        allowAll();
    }

    void nationalFormLimits()
    {
        PageHost h(lib);
        h.open("radioButtonNAT", "wdgnatmsg");
        QSpinBox *nat = h.in<QSpinBox>("spinBoxNatMsg");
        // One above the 18-bit maximum is cut back to it, so the number can never spread into the
        // position bits.
        nat->setValue(262144);
        QCOMPARE(nat->value(), 262143);

        QLineEdit *info = h.in<QLineEdit>("lineEditNatInfo");
        info->clear();
        info->setCursorPosition(0);
        // Only 0 and 1 pass, which leaves 101 of the seven keys. The next 25 keys meet the limit
        // of 20 characters, so 17 of them are taken.
        QTest::keyClicks(info, "1a0x2/1");
        QCOMPARE(info->text(), QString("101"));
        QTest::keyClicks(info, QString(25, '1'));
        QCOMPARE(info->text(), "101" + ones(17));

        QLineEdit *add = h.in<QLineEdit>("lineEditAddNatInfo");
        // The field is locked by its default box, so typed keys do nothing and its six zeros
        // remain.
        QTest::keyClicks(add, "111");
        QCOMPARE(add->text(), QString("000000"));

        // The beacon type and the position source are separate groups of buttons: each choice
        // clears its neighbours in its own group only.
        h.check("radioButtonNatEPIRB");
        QVERIFY(!h.in<QRadioButton>("radioButtonNatELT")->isChecked());
        QVERIFY(!h.in<QRadioButton>("radioButtonNatPLB")->isChecked());
        h.check("radioButtonExtDev");
        QVERIFY(!h.in<QRadioButton>("radioButtonIntDev")->isChecked());
    }

    // Builds the four user records from the form values. A new host for each block guarantees that
    // no entry of the block before is left in the message.
    void userRecords()
    {
        {
            PageHost h(lib);
            QVERIFY(h.open("radioButtonUSER", "WdgUserMsg"));
            h.mid(201);
            h.check("radioButtonUserPLB");
            QVERIFY(h.in<QRadioButton>("radioButtonPlbSn")->isChecked());
            // 999 is 1111100111 in bits 74 to 83, and the serial number 99 ends in 1100011 at bit
            // 63.
            h.spin("spinBoxCSCertiNb", 999);
            h.spin("spinBoxPLBSerialNb", 99);
            QCOMPARE(h.message(), userPlbRecord);
        }
        {
            PageHost h(lib);
            h.open("radioButtonUSER", "WdgUserMsg");
            h.mid(201);
            h.check("radioButtonUserEPIRB");
            QVERIFY(h.in<QRadioButton>("radioButtonMaritime")->isChecked());
            h.text("lineEditRadCall6CharMMSI", "999999");
            QCOMPARE(h.in<QLineEdit>("lineEditMarDataBeaNb")->text(), QString("0"));
            QCOMPARE(h.message(), userMmsiRecord);
            // Entered in lower case and one character short: the form raises it to upper case, and
            // the message gets a space code in front to fill the six places.
            h.text("lineEditRadCall6CharMMSI", "xpa02");
            QCOMPARE(h.in<QLineEdit>("lineEditRadCall6CharMMSI")->text(), QString("XPA02"));
            QCOMPARE(h.message(), userCallSignRecord);
        }
        {
            PageHost h(lib);
            h.open("radioButtonUSER", "WdgUserMsg");
            h.mid(201);
            h.check("radioButtonUserEPIRB");
            h.check("radioButtonMarNFF");
            // Another provider sets bit 43 to 0, so the tail carries a national number instead of
            // the certificate. It is 0 here, and only the 01 of the homing device remains at the
            // end of the ID.
            h.check("radioButtonOtherPro");
            h.spin("spinBoxEPIRBSerialNb", 99);
            QCOMPARE(h.message(), userNffRecord);
            QCOMPARE(h.ids().value(0), QString("992E00018C00001"));
        }
    }

    void userIdentificationBits()
    {
        PageHost h(lib);
        h.open("radioButtonUSER", "WdgUserMsg");
        QCOMPARE(h.msg(25, 26), QString("11"));
        // Protocol code 001, seven letters of six bits each, beacon number 00 and 01 for the
        // homing device: 3 + 42 + 2 + 2 are the 49 bits.
        QCOMPARE(h.msg(37, 85), "001" + bA.repeated(7) + "00" + "01");
        // In a long user message PDF-2 is one bit for the position source followed by the 25 bits
        // of the position.
        QCOMPARE(h.msg(107, 132), "1" + defUser);

        h.text("lineEditAirRegMark", "f-gh");
        // The mark is right-aligned in seven places, so four characters get three leading spaces.
        // The dash has a code of its own and takes a place.
        QCOMPARE(h.msg(40, 81), bSpace.repeated(3) + bF + bDash + bG + bH);
        // Characters without a code are dropped from the entry, so the field keeps its width.
        h.text("lineEditAirRegMark", QString::fromUtf8("a\u00e9#b"));
        QCOMPARE(h.in<QLineEdit>("lineEditAirRegMark")->text(), QString("AB"));
        QCOMPARE(h.msg(37, 85), "001" + bSpace.repeated(5) + bA + bB + "00" + "01");

        h.check("radioButtonUserEPIRB");
        h.text("lineEditRadCall6CharMMSI", "ABC");
        QCOMPARE(h.msg(37, 75), "010" + bSpace.repeated(3) + bA + bB + bC);
        h.text("lineEditRadCall6CharMMSI", "123456");
        QCOMPARE(h.msg(40, 75), b1 + b2 + b3 + b4 + b5 + b6);
        // An empty beacon number is sent as the code for a space, which keeps the field six bits
        // wide; 0 would be 001101.
        h.text("lineEditMarDataBeaNb", "");
        QCOMPARE(h.msg(76, 81), bSpace);

        h.check("radioButtonRCS");
        QVERIFY(h.shown("groupBoxUserRadCallData"));
        QVERIFY(!h.shown("groupBoxUserMarData"));
        // The default call sign is four letters A in six bits each and three zeros in four bits
        // each. The beacon number behind it is the digit 0 in the six-bit code.
        QCOMPARE(h.msg(37, 83), "110" + bA.repeated(4) + zeros(12) + "001101" + "00");
        h.text("lineEditRadCall7CharData", "AB");
        // Unlike the fields above, the call sign is left-aligned: two spaces follow the letters,
        // and each missing digit becomes 1010, a value that no decimal digit has.
        QCOMPARE(h.msg(37, 75), "110" + bA + bB + bSpace + bSpace + "1010" + "1010" + "1010");
        h.text("lineEditRadCall7CharData", "ABCD123");
        QCOMPARE(h.msg(40, 75), bA + bB + bC + bD + "0001" + "0010" + "0011");

        h.check("radioButtonUserNat");
        QVERIFY(h.shown("groupBoxUserNatUseData"));
        // Twelve hex digits are 48 bits but the field has 46, so the two highest bits are dropped.
        // That is why C00000000000, which has only those two set, gives all zeros below.
        h.text("lineEditUserNatUseData", "FFFFFFFFFFFF");
        QCOMPARE(h.msg(37, 85), "100" + ones(46));
        h.text("lineEditUserNatUseData", "c00000000000");
        QCOMPARE(h.in<QLineEdit>("lineEditUserNatUseData")->text(), QString("C00000000000"));
        QCOMPARE(h.msg(40, 85), zeros(46));
        h.text("lineEditUserNatUseData", "1");
        // A short entry is completed with zeros on the left, in the field itself and not only in
        // the message.
        QCOMPARE(h.in<QLineEdit>("lineEditUserNatUseData")->text(), QString("000000000001"));
        QCOMPARE(h.msg(40, 85), zeros(45) + "1");
    }

    void userSerialProtocols()
    {
        PageHost h(lib);
        h.open("radioButtonUSER", "WdgUserMsg");
        // One 24-bit address is shown in three notations. Changing the unit rewrites the text,
        // while the bits in the message have to stay as they are.
        QLineEdit *icao = h.in<QLineEdit>("lineEditUserAir24CAO");
        QComboBox *unit = h.in<QComboBox>("comboBoxUserUnit24ICAO");
        QCOMPARE(unit->count(), 3);
        QCOMPARE(unit->itemText(0), QString("Hex"));

        h.check("radioButtonIcaoSn");
        QVERIFY(h.shown("groupBoxUserSerialAir24ICAO"));
        QVERIFY(h.shown("groupBoxCSCertiNb"));
        QVERIFY(!h.shown("groupBoxCSNatUse"));
        icao->setText("FFFFFF");
        // 011 is the serial user protocol, the next 011 the kind of serial number and the last 1
        // says that a certificate number follows.
        QCOMPARE(h.msg(37, 43), QString("0110111"));
        QCOMPARE(h.msg(44, 67), ones(24));
        unit->setCurrentIndex(2);
        // 24 bits make 6 hex digits, 8 octal digits or 24 binary digits, and the text is padded to
        // that width.
        QCOMPARE(icao->text(), QString("77777777"));
        QCOMPARE(h.msg(44, 67), ones(24));
        unit->setCurrentIndex(1);
        QCOMPARE(icao->text(), ones(24));
        QCOMPARE(h.msg(44, 67), ones(24));
        unit->setCurrentIndex(0);
        // Padded to 00ABCD, which in binary gives eight zeros and then the 16 digits of ABCD.
        icao->setText("abcd");
        QCOMPARE(icao->text(), QString("00ABCD"));
        unit->setCurrentIndex(1);
        QCOMPARE(icao->text(), zeros(8) + "1010101111001101");

        // Short tails: the certificate, or the national use number of another provider.
        h.spin("spinBoxCSCertiNb", 1023);
        QCOMPARE(h.msg(74, 83), ones(10));
        QCOMPARE(h.in<QGroupBox>("groupBoxCSCertiNb")->title(), QString("7 - Cospas Sarsat Certificate Number"));
        h.check("radioButtonOtherPro");
        QVERIFY(!h.in<QRadioButton>("radioButtonCS")->isChecked());
        QVERIFY(h.shown("groupBoxOtherNatUse"));
        // With an address or an operator in front, the tail has only the ten bits from 74 to 83,
        // so 1023 is the limit.
        QCOMPARE(h.in<QSpinBox>("spinBoxOtherNatUse")->maximum(), 1023);
        h.spin("spinBoxOtherNatUse", 5);
        QCOMPARE(h.msg(43, 43), QString("0"));
        QCOMPARE(h.msg(74, 83), zeros(7) + "101");

        h.check("radioButtonAodSn");
        h.text("lineEditAirAOD3letters", "AB");
        h.spin("spinBoxAirAODSerialNb", 4095);
        // Two letters are right-aligned in three places. The 5 entered for the other provider is
        // kept from the step before, as the tail belongs to no single protocol.
        QCOMPARE(h.msg(37, 85), "011001" "0" + bSpace + bA + bB + ones(12) + zeros(7) + "101" + "01");

        // Long tails of the serial-number protocols.
        h.check("radioButtonAviaSn");
        // A plain serial number ends at bit 63, so the tail grows to 20 bits and the limit rises
        // to 1048575. The 5 stays and only moves within a wider field.
        QCOMPARE(h.in<QSpinBox>("spinBoxOtherNatUse")->maximum(), 1048575);
        h.spin("spinBoxELTSerialNb", 1048575);
        QCOMPARE(h.msg(37, 63), "011000" "0" + ones(20));
        QCOMPARE(h.msg(64, 83), zeros(17) + "101");
        h.check("radioButtonCS");
        QVERIFY(h.shown("groupBoxCSNatUse"));
        // For a certificate the 20 bits are two halves: the national use number in 64 to 73, still
        // 0 by default, and the certificate 1023 from earlier in 74 to 83.
        QCOMPARE(h.msg(64, 83), zeros(10) + ones(10));
        h.uncheck("checkBoxCSNatUseDefVal");
        QVERIFY(h.in<QSpinBox>("spinBoxCSNatUse")->isEnabled());
        h.spin("spinBoxCSNatUse", 3);
        // 3 occupies the last two bits of the first half, 72 and 73, directly in front of the
        // certificate.
        QCOMPARE(h.msg(64, 83), zeros(8) + "11" + ones(10));
        // The numbers in the titles count the visible steps, so they depend on the protocol: the
        // same box is number 10 once PLB is chosen below.
        QCOMPARE(h.in<QGroupBox>("groupBoxUserGPS")->title(), QString("11 - GPS Coordinates"));
        QCOMPARE(h.in<QGroupBox>("groupBoxUserExtdInfo")->title(), QString("12 - Extended Information"));

        h.check("radioButtonUserPLB");
        // The serial number button of the ELT group is hidden for PLB, so the choice has to move
        // to a button that fits the beacon type.
        QVERIFY(h.in<QRadioButton>("radioButtonPlbSn")->isChecked());
        QVERIFY(!h.in<QRadioButton>("radioButtonAviaSn")->isVisibleTo(h.page));
        QCOMPARE(h.in<QGroupBox>("groupBoxUserGPS")->title(), QString("10 - GPS Coordinates"));
        h.check("radioButtonUserEPIRB");
        QVERIFY(h.in<QRadioButton>("radioButtonMaritime")->isChecked());
        h.check("radioButtonMarFF");
        QVERIFY(h.shown("groupBoxUserEPIRBSerialNb"));
        // 010 marks the float-free beacon. The last 1 shows that the certificate choice made under
        // ELT still holds for EPIRB.
        QCOMPARE(h.msg(37, 43), QString("0110101"));
    }

    void userAllowedOnlyShortPlb()
    {
        {
            PageHost h(lib);
            QStringList allowed{"Usr PLB SN"};
            h.build(nullptr, &allowed);
            // The one allowed protocol exists only as a short message, so the build has to move
            // away from the long format and from the location page by itself.
            QVERIFY(h.child<QRadioButton>("radioButtonSHORT")->isChecked());
            QVERIFY(h.child<QRadioButton>("radioButtonUSER")->isChecked());
            h.page = h.child<QWidget>("WdgUserMsg");
            QVERIFY(!h.in<QRadioButton>("radioButtonUserELT")->isEnabled());
            QVERIFY(!h.in<QRadioButton>("radioButtonUserEPIRB")->isEnabled());
            QVERIFY(h.in<QRadioButton>("radioButtonUserPLB")->isChecked());
            QVERIFY(h.in<QRadioButton>("radioButtonPlbSn")->isChecked());
            // Notes each visible button with + for enabled and - for disabled, so one comparison
            // covers both states and also catches a button that should be hidden.
            QStringList shownButtons;
            for (QRadioButton *r : h.in<QGroupBox>("groupBoxUserProt")->findChildren<QRadioButton *>()) {
                if (r->isVisibleTo(h.page))
                    shownButtons << r->objectName() + (r->isEnabled() ? "+" : "-");
            }
            // Sorted by name, so the result does not depend on the order in which the child
            // widgets were created.
            shownButtons.sort();
            // National use stays visible for every beacon type but is not allowed here, hence
            // disabled.
            QCOMPARE(shownButtons, QStringList({"radioButtonPlbSn+", "radioButtonUserNat-"}));
            // 28 hex digits are the 112 bits of a short message.
            QCOMPARE(h.message().size(), 28);
            QCOMPARE(h.msg(26, 26), QString("1"));
            QCOMPARE(h.msg(37, 42), QString("011110"));
        }
        allowAll();
    }

    // Follows the start of PDF-2 through its forms: the position source in a long message, the
    // emergency code in a short one and six free bits for national use.
    void userEditorHeads()
    {
        PageHost h(lib);
        h.open("radioButtonUSER", "WdgUserMsg");
        // Long: the head is the position source.
        QCOMPARE(h.msg(107, 107), QString("1"));
        h.check("radioButtonUserExt");
        QCOMPARE(h.msg(107, 107), QString("0"));
        h.check("radioButtonUserNoAux");
        // Bits 84 and 85 name the auxiliary device: 00 for none, 11 for another one and 01 as the
        // default seen in the tests before.
        QCOMPARE(h.msg(84, 85), QString("00"));
        h.check("radioButtonUserOtherAuxDev");
        QCOMPARE(h.msg(84, 85), QString("11"));

        h.child<QRadioButton>("radioButtonSHORT")->setChecked(true);
        // Changing the length resets the beacon type to ELT, whatever was chosen before.
        QVERIFY(h.in<QRadioButton>("radioButtonUserELT")->isChecked());
        QCOMPARE(h.message().size(), 28);
        QVERIFY(!h.shown("groupBoxUserGPS"));
        QVERIFY(h.shown("groupBoxUserNonMarEmerCode"));
        // The position box is gone in a short message, so this box moves up to number 7.
        QCOMPARE(h.in<QGroupBox>("groupBoxUserExtdInfo")->title(), QString("7 - Extended Information"));
        QCOMPARE(h.msg(107, 112), QString("010000"));

        // Non-maritime codes.
        h.uncheck("checkBoxUserUnspecDistress");
        h.check("checkBoxUserFireCode");
        h.check("checkBoxUserDisCode");
        QCOMPARE(h.msg(107, 112), QString("111010"));
        h.check("checkBoxUserUnspecDistress");
        QVERIFY(!h.in<QCheckBox>("checkBoxUserFireCode")->isEnabled());
        // The tick for fire stays while its box is locked, but it no longer counts: the bits
        // return to the plain 010000.
        QVERIFY(h.in<QCheckBox>("checkBoxUserFireCode")->isChecked());
        QCOMPARE(h.msg(107, 112), QString("010000"));

        // Maritime codes.
        h.check("radioButtonUserEPIRB");
        QVERIFY(h.shown("groupBoxUserMarEmerCode"));
        QVERIFY(!h.shown("groupBoxUserNonMarEmerCode"));
        QComboBox *code = h.in<QComboBox>("comboBoxUserEmerCode");
        QCOMPARE(code->count(), 9);
        // The blank at the end belongs to the text and has to be matched.
        QCOMPARE(code->itemText(5), QString("Listing, in danger of capsizing "));
        code->setCurrentIndex(3);
        h.check("radioButtonUserManualAct");
        // The first 1 says that a code follows, the 0 stands for manual activation and 0011 is the
        // list index 3.
        QCOMPARE(h.msg(107, 112), QString("100011"));
        code->setCurrentIndex(6);
        code->setCurrentIndex(0);
        // Index 0 means no code: the leading 1 disappears too, and nothing of the indexes 3 and 6
        // used before may remain.
        QCOMPARE(h.msg(107, 112), QString("000000"));

        // National use: six national bits in a short message.
        h.check("radioButtonUserNat");
        QVERIFY(!h.in<QWidget>("WdgUserExtd")->isVisibleTo(h.page));
        QLineEdit *natUse = h.in<QLineEdit>("lineEditUserNatUseExtd");
        QVERIFY(natUse->isVisibleTo(h.page));
        natUse->setText("11");
        // Filled up on the left to six digits in the field, which go unchanged into bits 107 to
        // 112.
        QCOMPARE(natUse->text(), QString("000011"));
        QCOMPARE(h.msg(107, 112), QString("000011"));
        QCOMPARE(h.msg(84, 85), QString("00")); // national use data fill bits 40-85

        h.child<QRadioButton>("radioButtonLONG")->setChecked(true);
        QVERIFY(h.in<QRadioButton>("radioButtonUserELT")->isChecked());
        // The return to the long format has reset the type to ELT, so national use must be chosen
        // again before its own position source button can be tested.
        h.check("radioButtonUserNat");
        QVERIFY(!natUse->isVisibleTo(h.page));
        h.check("radioButtonUserNatExt");
        // 0 for the external source and then the default position, as for the other user protocols
        // in long format.
        QCOMPARE(h.msg(107, 132), "0" + defUser);
    }

    void userFormLimits()
    {
        PageHost h(lib);
        h.open("radioButtonUSER", "WdgUserMsg");
        // Each limit is the largest number of its bit width: 3 for 2 bits, 63 for 6, 1023 for 10,
        // 4095 for 12 and 1048575 for 20. Anything larger would shift the fields behind it.
        const QList<QPair<const char *, int>> maxima{
            {"spinBoxAirDataBeaNb", 3},         {"spinBoxAir24ICAOSerialNb", 63},
            {"spinBoxAirAODSerialNb", 4095},    {"spinBoxCSNatUse", 1023},
            {"spinBoxCSCertiNb", 1023},
            {"spinBoxELTSerialNb", 1048575},    {"spinBoxEPIRBSerialNb", 1048575},
            {"spinBoxPLBSerialNb", 1048575}};
        for (const auto &m : maxima) {
            QSpinBox *box = h.in<QSpinBox>(m.first);
            // Trying maximum plus one checks that the box cuts the value, not just that a property
            // is set.
            box->setValue(m.second + 1);
            QCOMPARE(box->value(), m.second);
            QCOMPARE(box->minimum(), 0);
        }
        // The other provider's national use number follows the tail width of the protocol
        // (userSerialProtocols); in the form it starts at 0 to 1023.

        QLineEdit *reg = h.in<QLineEdit>("lineEditAirRegMark");
        reg->clear();
        // Typed keys go in at the cursor, so it is put at the start; in a field with a fixed
        // number of places they would otherwise land elsewhere.
        reg->setCursorPosition(0);
        QTest::keyClicks(reg, "f-gh");
        QCOMPARE(reg->text(), QString("F-GH"));

        QLineEdit *icao = h.in<QLineEdit>("lineEditUserAir24CAO");
        icao->setCursorPosition(0);
        // G is no hex digit and leaves the six zeros untouched. A then replaces the first zero
        // rather than pushing the others on, so the width stays at six.
        QTest::keyClicks(icao, "g");
        QCOMPARE(icao->text(), QString("000000"));
        QTest::keyClicks(icao, "a");
        QCOMPARE(icao->text(), QString("A00000"));

        QLineEdit *natData = h.in<QLineEdit>("lineEditUserNatUseData");
        natData->setCursorPosition(0);
        QTest::keyClicks(natData, "zb");
        QCOMPARE(natData->text(), QString("B00000000000"));

        QLineEdit *call = h.in<QLineEdit>("lineEditRadCall7CharData");
        call->clear();
        call->setCursorPosition(0);
        QTest::keyClicks(call, "abcdefg1x2");
        // The first four places take letters and the rest digits: E, F and G are refused once ABCD
        // is in, and so is the x between 1 and 2.
        QCOMPARE(call->text(), QString("ABCD12"));

        h.check("radioButtonAviaSn");
        h.check("radioButtonOtherPro");
        QVERIFY(!h.in<QRadioButton>("radioButtonCS")->isChecked());
        // Provider and serial number type are separate groups, so changing the type clears only
        // the other type buttons.
        h.check("radioButtonIcaoSn");
        QVERIFY(!h.in<QRadioButton>("radioButtonAviaSn")->isChecked());
    }

    // Works through four test protocols on one page and compares whole messages. The country set
    // at the start has to hold for all of them.
    void testPageRecords()
    {
        PageHost h(lib);
        QVERIFY(h.open("radioButtonTEST", "wdgtestmsg"));
        h.mid(201);
        QVERIFY(h.in<QRadioButton>("radioButtonTestSTD")->isChecked());
        // Six hex digits are exactly the 24-bit field, and they appear unchanged in the record
        // behind the protocol digit E.
        h.spin("spinBoxSTDSerialNb", 0xF9C063);
        QCOMPARE(h.message(), stdTestRecord);
        QCOMPARE(h.ids().value(0), QString("193DF380C6FFBFF"));

        h.check("radioButtonTestRLS");
        QCOMPARE(h.message(), rlsTestRecord);

        h.check("radioButtonTestNAT");
        h.spin("spinBoxNATSerialNb", 114969);
        QCOMPARE(h.message(), natTestRecord);

        h.check("radioButtonTestBeacon");
        // The first digit 1 is 0001 and loses its two top bits to fit 46 bits. They are 0, so no
        // data is lost.
        h.text("lineEditTestUserData", "100018C00000");
        QCOMPARE(h.message(), userTestRecord);
        QCOMPARE(h.ids().value(0), QString("993D00018C00000"));
    }

    void testPageBits()
    {
        PageHost h(lib);
        h.open("radioButtonTEST", "wdgtestmsg");
        QCOMPARE(h.msg(26, 26), QString("0"));
        QCOMPARE(h.msg(37, 85), "1110" + zeros(24) + defStd);
        QCOMPARE(h.msg(107, 132), "110111" + defStdOffset);

        h.check("radioButtonTestRLS");
        // The message holds only the last three digits of the TAC in ten bits: 1959 and 3959 both
        // give 959, and 2000 gives 0.
        const QList<QPair<int, QString>> tacs{{1959, bits(959, 10)}, {2000, zeros(10)}, {3959, bits(959, 10)},
                                              {3000, zeros(10)}, {2500, bits(500, 10)}};
        for (const auto &t : tacs) {
            h.spin("spinBoxTestTAC", t.first);
            QCOMPARE(h.msg(43, 52), t.second);
        }
        // A TAC ending 960 to 999 would put 1111, the RLS MMSI marker, into bits 43-46: it is
        // refused with a message and the highest TAC of its thousand taken instead.
        for (int refused : {1960, 2999, 3975}) {
            // Created before the value is set, because the message box opens during that change
            // and has to be closed for the test to go on.
            BoxCloser closer;
            h.spin("spinBoxTestTAC", refused);
            QCOMPARE(closer.texts, QStringList{"RLS TAC ending 960 to 999 is refused: the message would "
                                               "read as RLS MMSI"});
            QCOMPARE(closer.titles, QStringList{"TAC Alert"});
            // The integer division keeps the thousand: 2999 gives 2000 and so 2959. 959 is
            // 1110111111 and 960 is 1111000000, which is where the marker would begin.
            QCOMPARE(h.in<QSpinBox>("spinBoxTestTAC")->value(), refused / 1000 * 1000 + 959);
            QCOMPARE(h.msg(43, 52), bits(959, 10));
            // The pointer takes over the list that decode returns. The third line proves that the
            // replaced TAC reads as a plain RLS test and not as RLS MMSI.
            const std::unique_ptr<QStringList> lines(lib.decode(h.ids().value(0)));
            QCOMPARE(lines->value(2), QStringLiteral("Std Loc RLS Test"));
        }

        h.check("radioButtonTestRlsMMSI");
        h.spin("spinBoxMMSI", 999999);
        // The marker 1111 takes the place of the first TAC bits, and the six digits follow in 20
        // bits: 6 + 4 + 20 + 19 make 49.
        QCOMPARE(h.msg(37, 85), "110111" "1111" + bits(999999, 20) + defRls);
        QCOMPARE(h.msg(107, 132), "11100001" + defRlsOffset);

        // ELT(DT): the type of identity turns 11 at the first change of either combo box.
        h.check("radioButtonTestELTDT");
        QCOMPARE(h.msg(37, 66), "1001" "00" + zeros(24));
        h.in<QComboBox>("comboBoxProtEdt")->setCurrentIndex(3);
        QCOMPARE(h.msg(41, 66), "11" + zeros(24));
        h.in<QComboBox>("comboBoxValEdt")->setCurrentIndex(1);
        // The second entry of this box fills the 24 identity bits with ones; the first leaves them
        // 0.
        QCOMPARE(h.msg(41, 66), "11" + ones(24));
        h.text("lineEdit3LD", "ABC");
        h.check("radioButton3LD");
        // With the three-letter designator the offset gives way to 000 and three letters of five
        // bits, which again makes 26 bits with the head.
        QCOMPARE(h.msg(107, 132), "00111100" "000" + iA + iB + iC);

        // National test with other information: no position offset.
        h.check("radioButtonTestNAT");
        h.check("radioButtonOtherInfo");
        QCOMPARE(h.msg(107, 132), "110011" + zeros(20));
        QCOMPARE(h.msg(37, 40), QString("1111"));

        // Test user protocol and orbitography: protocol flag 1, position in PDF-2.
        h.check("radioButtonTestBeacon");
        QVERIFY(h.shown("boxTestUserData"));
        QCOMPARE(h.msg(26, 26), QString("1"));
        h.text("lineEditTestUserData", "FFFFFFFFFFFF");
        // 48 bits entered, 46 used, as for national use on the user page.
        QCOMPARE(h.msg(37, 85), "111" + ones(46));
        h.text("lineEditTestUserData", "1");
        QCOMPARE(h.in<QLineEdit>("lineEditTestUserData")->text(), QString("000000000001"));
        QCOMPARE(h.msg(37, 85), "111" + zeros(45) + "1");
        QCOMPARE(h.msg(107, 132), "1" + defUser);
        h.check("radioButtonUserTestBeaExt");
        QCOMPARE(h.msg(107, 107), QString("0"));
        h.check("radioButtonTestOrbitography");
        QCOMPARE(h.msg(26, 26), QString("1"));
        // Orbitography shares the data field with the test user protocol, so the 1 entered above
        // is still there; only the code changes from 111 to 000.
        QCOMPARE(h.msg(37, 85), "000" + zeros(45) + "1");
        // Back to 1, although the external source was just chosen: each of the two protocols has
        // its own extension widget and its own source button.
        QCOMPARE(h.msg(107, 107), QString("1"));
        // The extra data bits exist only in a short message, so their field is locked in a long
        // one.
        QVERIFY(!h.in<QLineEdit>("lineEditTestOrbDataExtd")->isEnabled());

        // Short: only the test user protocol and orbitography remain; six data bits.
        h.check("radioButtonTestSTD");
        // Standard location has no short form, so the choice moves to the test user protocol, and
        // the five location buttons are locked.
        h.child<QRadioButton>("radioButtonSHORT")->setChecked(true);
        QVERIFY(h.in<QRadioButton>("radioButtonTestBeacon")->isChecked());
        for (const char *name : {"radioButtonTestSTD", "radioButtonTestNAT", "radioButtonTestRLS",
                                 "radioButtonTestRlsMMSI", "radioButtonTestELTDT"})
            QVERIFY2(!h.in<QRadioButton>(name)->isEnabled(), name);
        QVERIFY(!h.shown("groupBoxTestGPS"));
        QCOMPARE(h.in<QGroupBox>("groupBoxTestExtInfo")->title(), QString("6 - Extended Information"));
        QCOMPARE(h.message().size(), 28);
        QCOMPARE(h.msg(107, 112), QString("000000"));
        QLineEdit *data = h.in<QLineEdit>("lineEditTestBeaDataExtd");
        QVERIFY(data->isVisibleTo(h.page));
        data->setText("101");
        // Six places, filled up with zeros on the left, in the field as well as in bits 107 to
        // 112.
        QCOMPARE(data->text(), QString("000101"));
        QCOMPARE(h.msg(107, 112), QString("000101"));

        h.child<QRadioButton>("radioButtonLONG")->setChecked(true);
        // The long format opens the location protocols again and returns to the standard test
        // instead of keeping the test user protocol.
        QVERIFY(h.in<QRadioButton>("radioButtonTestSTD")->isChecked());
        QCOMPARE(h.in<QGroupBox>("groupBoxTestExtInfo")->title(), QString("7 - Extended Information"));
        QCOMPARE(h.message().size(), 36);
    }

    void testPageWithoutAllowedTests()
    {
        {
            PageHost h(lib);
            QStringList allowed{"Std Loc MMSI"};
            h.build(nullptr, &allowed);
            h.page = h.child<QWidget>("wdgtestmsg");
            QRadioButton *orb = h.in<QRadioButton>("radioButtonTestOrbitography");
            // No test protocol is allowed, yet one button of the group has to be checked. It ends
            // on orbitography, checked but locked, with the matching extension in view.
            QVERIFY(orb->isChecked());
            QVERIFY(!orb->isEnabled());
            QVERIFY(h.in<QWidget>("WdgTestOrbExtd")->isVisibleTo(h.page));
        }
        allowAll();
    }

    void testFormLimits()
    {
        PageHost h(lib);
        h.open("radioButtonTEST", "wdgtestmsg");
        QSpinBox *tac = h.in<QSpinBox>("spinBoxTestTAC");
        QCOMPARE(tac->value(), 1959);
        // The lower limit is 1000, so every accepted TAC has four digits and a thousand to fall
        // back to.
        tac->setValue(999);
        QCOMPARE(tac->value(), 1000);
        {
            BoxCloser closer; // 3999 ends in 960 to 999: refused
            tac->setValue(4000);
            QCOMPARE(tac->value(), 3959);
            // The box first cuts 4000 to 3999 and only then is the value refused, so the user must
            // see one message and not two.
            QCOMPARE(closer.texts.size(), 1);
        }
        QCOMPARE(h.in<QSpinBox>("spinBoxTestSN14")->value(), 99);
        // Largest numbers of 14, 24 and 18 bits; the MMSI stops at six decimal digits, although
        // its 20 bits could hold more.
        const QList<QPair<const char *, int>> maxima{
            {"spinBoxTestSN14", 16383}, {"spinBoxMMSI", 999999}, {"spinBoxSTDSerialNb", 16777215},
            {"spinBoxNATSerialNb", 262143}};
        for (const auto &m : maxima) {
            QSpinBox *box = h.in<QSpinBox>(m.first);
            box->setValue(m.second + 1);
            QCOMPARE(box->value(), m.second);
        }

        // Each choice shows the input box for its own identity and hides the one before, so a
        // value cannot be entered for a protocol that ignores it.
        QVERIFY(h.shown("boxStdTestSN"));
        h.check("radioButtonTestRLS");
        QVERIFY(h.shown("boxRLS"));
        QVERIFY(!h.shown("boxStdTestSN"));
        h.check("radioButtonTestRlsMMSI");
        QVERIFY(h.shown("boxMMSI"));
        QVERIFY(!h.shown("boxRLS"));
        h.check("radioButtonTestBeacon");
        for (const char *box : {"boxStdTestSN", "boxNatTestSN", "boxRLS", "boxELTDT", "boxMMSI"})
            QVERIFY2(!h.shown(box), box);

        QLineEdit *data = h.in<QLineEdit>("lineEditTestUserData");
        data->setCursorPosition(0);
        // G is refused, and A and B replace the first two zeros, so the text keeps its twelve
        // digits.
        QTest::keyClicks(data, "gab");
        QCOMPARE(data->text(), QString("AB0000000000"));
        // Behind the twelfth digit there is no place left, so the key changes nothing.
        data->setCursorPosition(12);
        QTest::keyClicks(data, "1");
        QCOMPARE(data->text(), QString("AB0000000000"));
    }
};

// Provides main with the application object that widgets need. The class is declared in this
// source file, so its moc code has to be included below.
QTEST_MAIN(TestPages)
#include "test_pages.moc"
