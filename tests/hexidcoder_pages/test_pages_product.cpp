// Product information applied to the national, user and test pages. The product record
// is the library's, so these cases run in a process of their own.
#include "pages_host.h"

#include <QCheckBox>

using namespace PagesTest;

// Feeds "Key:value" product strings to a newly opened page host and checks two results: which
// widgets are filled, locked or left free, and which bits the message then carries. A case opens
// one page, reads its widgets through in(), and sets h.page before it reads those of another page.
// The cases share one library, loaded once in initTestCase(), but build their own PageHost, so a
// product fact that stayed in the library would show up in a later host.
class TestPagesProduct : public QObject
{
    Q_OBJECT

    TempWorkDir env;
    Library lib;

private slots:
    // Qt Test runs this before the cases and skips them if a check here fails, so no case meets a
    // library that did not load.
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QString error;
        QVERIFY2(lib.load(&error), qPrintable(error));
    }

    // Without "PosDataSrc:" and "Aux:" the operator keeps both choices.
    void serialAndTacOnly()
    {
        // Both numbers are too large for the user page. 1500 is expected as the certificate
        // field's maximum, 1023, and not as its low ten bits, 476. 1048577 is 2^20 + 1, so a
        // 20-bit serial field keeps only the 1.
        QStringList infos{"TAC:1500", "SerialNb:1048577"};
        PageHost h(lib);
        h.open("radioButtonUSER", "WdgUserMsg", &infos);
        QSpinBox *cert = h.in<QSpinBox>("spinBoxCSCertiNb");
        QCOMPARE(cert->value(), 1023);
        QVERIFY(!cert->isEnabled());
        for (const char *name : {"spinBoxELTSerialNb", "spinBoxEPIRBSerialNb", "spinBoxPLBSerialNb"}) {
            QCOMPARE(h.in<QSpinBox>(name)->value(), 1);
            QVERIFY2(!h.in<QSpinBox>(name)->isEnabled(), name);
        }
        QVERIFY(h.in<QWidget>("groupBoxUserAuxRadDev")->isEnabled());
        QVERIFY(h.in<QWidget>("groupBoxUserEncoPosDataSource")->isEnabled());
        QVERIFY(!h.in<QCheckBox>("checkBoxDefVal")->isEnabled());
        h.check("radioButtonUserPLB");
        // Bits 44 to 63 carry the 20-bit serial number, bits 74 to 83 the certificate number,
        // where 1023 is ten ones.
        QCOMPARE(h.msg(44, 63), bits(1, 20));
        QCOMPARE(h.msg(74, 83), ones(10));

        // The test page shows the TAC uncapped. Its serial number is again 1, since 1048577 = 64 *
        // 16384 + 1 and 14 bits keep the remainder.
        h.page = h.child<QWidget>("wdgtestmsg");
        QCOMPARE(h.in<QSpinBox>("spinBoxTestTAC")->value(), 1500);
        QCOMPARE(h.in<QSpinBox>("spinBoxTestSN14")->value(), 1);
        QVERIFY(h.in<QGroupBox>("groupBoxUserTestBeaEncoPosDataSource")->isEnabled());

        h.page = h.child<QWidget>("wdgnatmsg");
        QVERIFY(h.in<QGroupBox>("groupBoxNatPosSource")->isEnabled());
        QVERIFY(h.in<QCheckBox>("checkBoxNat1215MHz")->isEnabled());
        QVERIFY(!h.in<QCheckBox>("checkBoxNat1215MHz")->isChecked()); // no 121.5 MHz device given
    }

    void externalSourceAndAuxiliaryDevice()
    {
        // "homing" has to select the same 121.5 MHz device as "121.5" does in
        // laterCoderKeepsNothingOfTheEarlierProduct().
        QStringList infos{"PosDataSrc:ext", "Aux:homing", "AutoAct:false"};
        PageHost h(lib);
        h.open("radioButtonNAT", "wdgnatmsg", &infos);
        QVERIFY(h.in<QRadioButton>("radioButtonExtDev")->isChecked());
        QVERIFY(!h.in<QGroupBox>("groupBoxNatPosSource")->isEnabled());
        QVERIFY(h.in<QCheckBox>("checkBoxNat1215MHz")->isChecked());
        QVERIFY(!h.in<QCheckBox>("checkBoxNat1215MHz")->isEnabled());
        // The last two digits are bits 111 and 112: 0 for the external position source, 1 for the
        // 121.5 MHz device.
        QCOMPARE(h.msg(107, 112), QString("110101"));

        // The same host stays open while the protocol changes, so the product must have reached
        // the user page as well, not just the page opened first.
        h.child<QRadioButton>("radioButtonUSER")->setChecked(true);
        h.page = h.child<QWidget>("WdgUserMsg");
        QVERIFY(h.in<QRadioButton>("radioButtonUserExt")->isChecked());
        QVERIFY(!h.in<QGroupBox>("groupBoxUserEncoPosDataSource")->isEnabled());
        QVERIFY(h.in<QRadioButton>("radioButtonUserManualAct")->isChecked());
        QVERIFY(!h.in<QGroupBox>("groupBoxUserAuxRadDev")->isEnabled());
        // 01 stands for the 121.5 MHz device; sartDevice() expects 10 in the same two bits. Bit
        // 107 is 0 for an external position source.
        QCOMPARE(h.msg(84, 85), QString("01"));
        QCOMPARE(h.msg(107, 107), QString("0"));
        // The national user protocol has its own source buttons and group, which must be set and
        // locked separately.
        h.check("radioButtonUserNat");
        QVERIFY(h.in<QRadioButton>("radioButtonUserNatExt")->isChecked());
        QVERIFY(!h.in<QGroupBox>("groupBoxUserNatEncoPosDataSource")->isEnabled());
        QCOMPARE(h.msg(107, 107), QString("0"));

        h.child<QRadioButton>("radioButtonTEST")->setChecked(true);
        h.page = h.child<QWidget>("wdgtestmsg");
        for (const char *button : {"radioButtonUserTestBeaExt", "radioButtonUserTestOrbExt"})
            QVERIFY2(h.in<QRadioButton>(button)->isChecked(), button);
        for (const char *group : {"groupBoxUserTestBeaEncoPosDataSource", "groupBoxUserTestOrbEncoPosDataSource"})
            QVERIFY2(!h.in<QGroupBox>(group)->isEnabled(), group);
        h.check("radioButtonTestBeacon");
        QCOMPARE(h.msg(107, 107), QString("0"));
    }

    // A coder shows only what its own host says: after a coder given a product's TAC, serial,
    // 121.5 MHz device, internal position source, RLM and automatic activation, one given none
    // of them leaves every one of them to the operator.
    void laterCoderKeepsNothingOfTheEarlierProduct()
    {
        {
            // infos is declared before h and so outlives it, which keeps the pointer given to
            // open() valid for the host's whole life. The block ends both before the second host
            // opens.
            QStringList infos{"TAC:289", "SerialNb:600", "Aux:121.5", "PosDataSrc:internal",
                              "Rlm1:true", "AutoAct:true"};
            PageHost h(lib);
            h.open("radioButtonSTD", "WdgStdMsg", &infos);
            QVERIFY(!h.in<QSpinBox>("spinBoxStdTAC")->isEnabled());
            QVERIFY(h.in<QCheckBox>("checkBoxStd1215MHz")->isChecked());
            // The 10-bit TAC is followed by the 14-bit serial number: 289 gives 0100100001 and 600
            // gives 00001001011000.
            QCOMPARE(h.msg(41, 64), bits(289, 10) + bits(600, 14));
            QCOMPARE(h.msg(112, 112), QString("1"));
        }
        // The list is not empty, but its one entry sets none of the facts checked below, so a
        // value of the first product seen here would be a leftover.
        QStringList infos{"Rlm2:false"};
        PageHost h(lib);
        h.open("radioButtonSTD", "WdgStdMsg", &infos);
        for (const char *name : {"spinBoxStdTAC", "spinBoxStdSN14", "spinBoxRlsTAC", "spinBoxRlsSN14"})
            QVERIFY2(h.in<QSpinBox>(name)->isEnabled(), name);
        QCOMPARE(h.in<QSpinBox>("spinBoxStdTAC")->value(), 0);
        QCOMPARE(h.in<QSpinBox>("spinBoxStdSN14")->value(), 0);
        QCOMPARE(h.msg(41, 64), zeros(24));
        QCOMPARE(h.msg(112, 112), QString("0")); // no 121.5 MHz device

        // Per page: the 121.5 MHz box unchecked and free, the position source free.
        const struct {
            const char *page, *aux, *source;
        } free[] = {{"WdgStdMsg", "checkBoxStd1215MHz", "groupBoxStdPosSource"},
                    {"WdgStdMsg", "checkBoxRLS1215MHz", "groupBoxRLSPosSource"},
                    {"wdgnatmsg", "checkBoxNat1215MHz", "groupBoxNatPosSource"}};
        for (const auto &c : free) {
            h.page = h.child<QWidget>(c.page);
            QVERIFY2(!h.in<QCheckBox>(c.aux)->isChecked(), c.aux);
            QVERIFY2(h.in<QCheckBox>(c.aux)->isEnabled(), c.aux);
            QVERIFY2(h.in<QGroupBox>(c.source)->isEnabled(), c.source);
        }
        // The loop ended on the national page, so the page is set back first. The box must be
        // clear although the first host was given Rlm1:true.
        h.page = h.child<QWidget>("WdgStdMsg");
        QVERIFY(!h.in<QCheckBox>("checkBoxRLMFb1")->isChecked());

        h.page = h.child<QWidget>("WdgUserMsg");
        QVERIFY(h.in<QSpinBox>("spinBoxCSCertiNb")->isEnabled());
        QVERIFY(h.in<QSpinBox>("spinBoxELTSerialNb")->isEnabled());
        QVERIFY(h.in<QGroupBox>("groupBoxUserAuxRadDev")->isEnabled());
        QVERIFY(h.in<QGroupBox>("groupBoxUserEncoPosDataSource")->isEnabled());
        // Manual is the default, so the first host's AutoAct:true must not show here.
        QVERIFY(h.in<QRadioButton>("radioButtonUserManualAct")->isChecked());

        h.page = h.child<QWidget>("wdgtestmsg");
        QVERIFY(h.in<QGroupBox>("groupBoxUserTestBeaEncoPosDataSource")->isEnabled());
    }

    // The SART device, in a short EPIRB message with manual activation (the default).
    void sartDevice()
    {
        QStringList infos{"Aux:SART"};
        PageHost h(lib);
        h.open("radioButtonUSER", "WdgUserMsg", &infos);
        QVERIFY(h.in<QRadioButton>("radioButtonUser9GhzSart")->isChecked());
        QVERIFY(!h.in<QGroupBox>("groupBoxUserAuxRadDev")->isEnabled());
        QCOMPARE(h.msg(84, 85), QString("10"));
        h.child<QRadioButton>("radioButtonSHORT")->setChecked(true);
        h.check("radioButtonUserEPIRB");
        QVERIFY(!h.in<QGroupBox>("groupBoxUserMarEmerCode")->isEnabled());
        // With the emergency code group disabled and activation left manual, none of these six
        // bits is set.
        QCOMPARE(h.msg(107, 112), QString("000000"));

        h.page = h.child<QWidget>("wdgnatmsg");
        // A SART is a given device but not a 121.5 MHz one, so the box is clear and locked. With
        // no device given, as in serialAndTacOnly(), it is clear but open.
        QVERIFY(!h.in<QCheckBox>("checkBoxNat1215MHz")->isChecked());
        QVERIFY(!h.in<QCheckBox>("checkBoxNat1215MHz")->isEnabled());
    }
};

// QTEST_MAIN creates the application object that the widgets need. The moc file has to be included
// below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPagesProduct)
#include "test_pages_product.moc"
