// A hex-ID dialog built as a production page builds it, with a product information list and an
// allowed-protocol list: the controls are preset and locked, the ID on screen is the product's,
// and the lists stay in force for dialogs built later in the same process.
#include "dialog_helpers.h"

#include <QRadioButton>
#include <QSpinBox>

using namespace HexDialogTest;

namespace {
// Standard location EPIRB, MID 257, TAC 123, serial number 1234, default position.
const QString productId = QStringLiteral("202C3D89A4FFBFF");

QStringList productInfos()
{
    return {"HexID:" + productId, "SerialNb:1234", "AutoAct:true", "PosDataSrc:internal",
            "TAC:123", "Aux:121.5"};
}

QStringList allowedProtocols()
{
    return {"Std Loc EPIRB SN", "Std Loc MMSI", "Usr Loc EPIRB Mar", "Std Loc Test"};
}

QWidget *page(QWidget *dialog, const char *name)
{
    return child<QWidget>(child<QWidget>(dialog, "hexidcoder"), name);
}

bool enabled(QWidget *in, const char *name) { return child<QWidget>(in, name)->isEnabled(); }
bool checked(QWidget *in, const char *name) { return child<QAbstractButton>(in, name)->isChecked(); }
int value(QWidget *in, const char *name) { return child<QSpinBox>(in, name)->value(); }
}

class TestHexIDialogLists : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(VessoraQtTest::installCountryTable());
        HexIDialog::setLibraryPath(programLibrary());
        HexIDialog::setRefreshPauseMs(0);
    }

    void productListsPresetAndLock()
    {
        QStringList infos = productInfos();
        QStringList allowed = allowedProtocols();
        LogCapture log;
        HexIDialog dialog(nullptr, &infos, &allowed);
        QCOMPARE(infos, productInfos()); // the caller's lists are left as they were
        QCOMPARE(allowed, allowedProtocols());
        QVERIFY(!log.lines().filter(QRegularExpression("^DLL FGB Widget: Allowed Protocols")).isEmpty());
        QVERIFY(!log.lines().filter(QRegularExpression("^DLL FGB Widget: Product Infos")).isEmpty());

        // The message on screen is the product's own ID, and it decodes to it.
        QCOMPARE(hex15(&dialog), productId);
        QCOMPARE(dialog.hexIdList().value(0), productId);
        QVERIFY(full(&dialog).startsWith("FFFE2F"));
        QCOMPARE(full(&dialog).size(), 36);
        QVERIFY(dialog.decodedLines().value(0).startsWith("257"));
        QVERIFY2(dialog.decodedLines().contains("Serial Number: 01234"), qPrintable(decodeView(&dialog)));
        QVERIFY(dialog.decodedLines().contains("C/S TAC: 0123"));

        // Size and type buttons follow the allowed protocols.
        QWidget *coder = child<QWidget>(&dialog, "hexidcoder");
        QVERIFY(checked(coder, "radioButtonLONG") && enabled(coder, "radioButtonLONG"));
        QVERIFY(!enabled(coder, "radioButtonSHORT"));
        QVERIFY(checked(coder, "radioButtonSTD") && enabled(coder, "radioButtonSTD"));
        QVERIFY(!enabled(coder, "radioButtonNAT"));
        QVERIFY(enabled(coder, "radioButtonUSER"));
        QVERIFY(enabled(coder, "radioButtonTEST"));
        QCOMPARE(value(coder, "spinBoxMID"), 257);

        // Standard location page: EPIRB with TAC/SN, TAC and serial number locked.
        QWidget *std = page(&dialog, "WdgStdMsg");
        QVERIFY(checked(std, "radioButtonStdEPIRB") && enabled(std, "radioButtonStdEPIRB"));
        for (const char *name : {"radioButtonStdELT", "radioButtonStdELTDT", "radioButtonStdPLB",
                                 "radioButtonRLS", "radioButtonRlsMMSI"})
            QVERIFY2(!enabled(std, name), name);
        QVERIFY(checked(std, "radioButtonSN") && enabled(std, "radioButtonSN"));
        QVERIFY(enabled(std, "radioButtonMMSI"));
        QCOMPARE(value(std, "spinBoxStdTAC"), 123);
        QCOMPARE(value(std, "spinBoxStdSN14"), 1234);
        QVERIFY(!enabled(std, "boxSerial"));
        QVERIFY(checked(std, "checkBoxStd1215MHz") && !enabled(std, "checkBoxStd1215MHz"));
        QVERIFY(checked(std, "radioButtonStdIntDev") && !enabled(std, "groupBoxStdPosSource"));
        QVERIFY(!enabled(std, "checkBoxDefVal"));

        // User page: EPIRB maritime; certificate, serial numbers and supplementary data locked.
        QWidget *user = page(&dialog, "WdgUserMsg");
        QVERIFY(!enabled(user, "radioButtonUserELT") && !enabled(user, "radioButtonUserPLB"));
        QVERIFY(checked(user, "radioButtonUserEPIRB") && enabled(user, "radioButtonUserEPIRB"));
        QVERIFY(checked(user, "radioButtonMaritime") && enabled(user, "radioButtonMaritime"));
        QVERIFY(!enabled(user, "radioButtonRCS"));
        QCOMPARE(value(user, "spinBoxCSCertiNb"), 123);
        QVERIFY(!enabled(user, "spinBoxCSCertiNb"));
        QCOMPARE(value(user, "spinBoxEPIRBSerialNb"), 1234);
        QVERIFY(!enabled(user, "spinBoxEPIRBSerialNb"));
        QVERIFY(checked(user, "radioButtonUserAutoAct") && !enabled(user, "groupBoxUserMeanAct"));
        QVERIFY(checked(user, "radioButtonUser1215Mhz") && !enabled(user, "groupBoxUserAuxRadDev"));
        QVERIFY(checked(user, "radioButtonUserInt") && !enabled(user, "groupBoxUserEncoPosDataSource"));

        // Test page: only the standard location test; TAC held in its range, serial number set.
        QWidget *test = page(&dialog, "wdgtestmsg");
        QVERIFY(checked(test, "radioButtonTestSTD") && enabled(test, "radioButtonTestSTD"));
        for (const char *name : {"radioButtonTestNAT", "radioButtonTestRLS", "radioButtonTestRlsMMSI",
                                 "radioButtonTestELTDT", "radioButtonTestBeacon", "radioButtonTestOrbitography"})
            QVERIFY2(!enabled(test, name), name);
        QCOMPARE(value(test, "spinBoxTestTAC"), 1000);
        QCOMPARE(value(test, "spinBoxTestSN14"), 1234);

        // OK hands the product's ID to the caller.
        VessoraQtTest::ModalAnswerer answerer([&](QWidget *w) {
            if (w != &dialog)
                return false;
            clickOk(w);
            return true;
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.hexIdList().value(0), productId);
    }

    // A dialog built after one with lists, in the same process: neither the allowed protocols
    // nor the product values of the earlier lists stay in force.
    void laterDialogsKeepNothingOfEarlierLists()
    {
        QStringList earlierInfos = productInfos();
        QStringList earlierAllowed = allowedProtocols();
        HexIDialog earlier(nullptr, &earlierInfos, &earlierAllowed);
        QVERIFY(!enabled(page(&earlier, "WdgStdMsg"), "radioButtonRLS"));

        HexIDialog later(nullptr, nullptr, nullptr);
        QWidget *coder = child<QWidget>(&later, "hexidcoder");

        // Standard page: every type is offered again.
        QWidget *std = page(&later, "WdgStdMsg");
        child<QAbstractButton>(std, "radioButtonStdPLB")->setChecked(true);
        for (const char *name : {"radioButtonSN", "radioButtonRLS", "radioButtonRlsMMSI"})
            QVERIFY2(enabled(std, name), name);

        // User and test pages, after a change of size.
        child<QAbstractButton>(coder, "radioButtonSHORT")->setChecked(true);
        child<QAbstractButton>(coder, "radioButtonLONG")->setChecked(true);
        QWidget *user = page(&later, "WdgUserMsg");
        QVERIFY(enabled(user, "radioButtonUserELT"));
        QWidget *test = page(&later, "wdgtestmsg");
        QVERIFY(enabled(test, "radioButtonTestBeacon"));

        // Product values are not kept: what a later list does not name is free again.
        QStringList infos{"TAC:200"};
        HexIDialog third(nullptr, &infos, nullptr);
        QWidget *std3 = page(&third, "WdgStdMsg");
        QCOMPARE(value(std3, "spinBoxStdTAC"), 200);
        QCOMPARE(value(std3, "spinBoxStdSN14"), 0);
        QVERIFY(enabled(std3, "spinBoxStdSN14"));
        QVERIFY(!checked(std3, "checkBoxStd1215MHz") && enabled(std3, "checkBoxStd1215MHz"));
    }
};

QTEST_MAIN(TestHexIDialogLists)
#include "test_hexidialog_lists.moc"
