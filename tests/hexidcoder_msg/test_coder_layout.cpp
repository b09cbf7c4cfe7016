// The encoder widget's pages at the desktop's default font: no control squashed, cut by its
// box or overlapping another, with the window at its least size.
#include "coder_host.h"
#include "coder_layout_check.h"

#include <QComboBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace CoderTest;

// Runs one layout check for each row of pageFits_data(). A row names the buttons to click and
// perhaps a combo entry, pageFits() drives a new widget to that page, and the LayoutCheck
// functions then measure it.
class CoderLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the rows. A failed QVERIFY here makes Qt Test skip them, so pageFits() can
    // count on a loaded library.
    void initTestCase()
    {
        QVERIFY(work.setUp());
        QString error;
        QVERIFY2(lib.load(&error), qPrintable(error));
        // The default font of the X desktop, which the offscreen platform does not use.
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    }

    void pageFits_data()
    {
        // Clicks are made in the order listed, because a later button may become visible only
        // through an earlier one. An empty combo name means no entry is chosen, and item is then
        // ignored.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("item");

        const QString none;
        QTest::newRow("standard") << QStringList() << none << 0;
        QTest::newRow("standard short") << QStringList{"radioButtonSHORT"} << none << 0;
        QTest::newRow("standard ICAO binary")
            << QStringList{"radioButton24bitICAO"} << "comboBoxUnitICAO" << 1;
        QTest::newRow("standard AOD") << QStringList{"radioButtonAOD"} << none << 0;
        // Index 8 needs at least nine entries in the combo; pageFits() checks this before it
        // selects.
        QTest::newRow("standard ELT(DT) longest altitude")
            << QStringList{"radioButtonStdELTDT", "radioButton3LD"} << "comboBoxELTDTAltSea" << 8;
        QTest::newRow("standard EPIRB RLS")
            << QStringList{"radioButtonStdEPIRB", "radioButtonRLS", "radioButtonRLSExtDev"} << none << 0;
        QTest::newRow("standard EPIRB RLS MMSI")
            << QStringList{"radioButtonStdEPIRB", "radioButtonRlsMMSI"} << none << 0;
        QTest::newRow("standard EPIRB MMSI")
            << QStringList{"radioButtonStdEPIRB", "radioButtonMMSI"} << none << 0;
        QTest::newRow("national other information")
            << QStringList{"radioButtonNAT", "radioButtonOtherInfo"} << none << 0;
        QTest::newRow("user aviation") << QStringList{"radioButtonUSER"} << none << 0;
        QTest::newRow("user ICAO binary")
            << QStringList{"radioButtonUSER", "radioButtonIcaoSn"} << "comboBoxUserUnit24ICAO" << 1;
        QTest::newRow("user maritime")
            << QStringList{"radioButtonUSER", "radioButtonUserEPIRB", "radioButtonMaritime"} << none << 0;
        QTest::newRow("user radio call sign")
            << QStringList{"radioButtonUSER", "radioButtonUserEPIRB", "radioButtonRCS"} << none << 0;
        QTest::newRow("user national use")
            << QStringList{"radioButtonUSER", "radioButtonUserPLB", "radioButtonUserNat"} << none << 0;
        QTest::newRow("test RLS") << QStringList{"radioButtonTEST", "radioButtonTestRLS"} << none << 0;
        QTest::newRow("test ELT(DT)")
            << QStringList{"radioButtonTEST", "radioButtonTestELTDT"} << none << 0;
        QTest::newRow("test user protocol short")
            << QStringList{"radioButtonSHORT", "radioButtonTEST", "radioButtonTestBeacon"} << none << 0;
    }

    void pageFits()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, combo);
        QFETCH(int, item);

        // A new host for each row, so no choice made for one page carries over to the next.
        Host host(lib);
        auto *layout = new QVBoxLayout(&host.window);
        QVERIFY(host.build());
        layout->addWidget(host.coder);
        // Set before show(): the window then gets its layout and counts as shown without appearing
        // on the screen.
        host.window.setAttribute(Qt::WA_DontShowOnScreen);
        host.window.show();

        for (const QString &name : clicks) {
            auto *b = host.coder->findChild<QAbstractButton *>(name);
            // A row whose button is missing, hidden or disabled fails here under the button's
            // name, instead of measuring the wrong page.
            QVERIFY2(b && b->isVisibleTo(host.coder) && b->isEnabled(), qPrintable(name));
            b->click();
            QVERIFY2(b->isChecked(), qPrintable(name));
        }
        if (!combo.isEmpty()) {
            auto *c = host.coder->findChild<QComboBox *>(combo);
            QVERIFY2(c && c->isVisibleTo(host.coder) && item < c->count(), qPrintable(combo));
            c->setCurrentIndex(item);
        }
        // Comes after the clicks and the combo choice, since both can change how much room the
        // page needs.
        LayoutCheck::settleAtLeastSize(&host.window);
        const QStringList problems = LayoutCheck::inspect(host.coder);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

private:
    // Declared before lib, so it is destroyed after it.
    TempWorkDir work;
    Library lib;
};

QTEST_MAIN(CoderLayoutTest)
#include "test_coder_layout.moc"
