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
    QString out;
    for (int k = first; k <= last; ++k) {
        const int digit = QString(hex.at((k - 1) / 4)).toInt(nullptr, 16);
        out += (digit & (8 >> ((k - 1) % 4))) ? '1' : '0';
    }
    return out;
}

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
        if (seen)
            return;
        seen = true;
        serialHidden = !page->findChild<QGroupBox *>("boxSerial")->isVisibleTo(page);
        rlsShown = page->findChild<QGroupBox *>("boxRlsSerial")->isVisibleTo(page);
    }
};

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
        QCOMPARE(h.calls, 1);
        QVERIFY(h.child<QRadioButton>("radioButtonLONG")->isChecked());
        QVERIFY(h.child<QRadioButton>("radioButtonSTD")->isChecked());
        QCOMPARE(h.child<QSpinBox>("spinBoxMID")->value(), 0);
        QCOMPARE(h.child<QSpinBox>("spinBoxMID")->maximum(), 1023);
        auto *combo = h.child<QComboBox>("comboBoxCountry");
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->itemText(0), QString());
        QCOMPARE(combo->itemText(1), QString("MID - Country"));
        QCOMPARE(combo->itemText(29), QString("232 - United Kingdom"));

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

        // Pages that are not built yet cannot be chosen.
        QVERIFY(!h.child<QRadioButton>("radioButtonNAT")->isEnabled());
        QVERIFY(!h.child<QRadioButton>("radioButtonUSER")->isEnabled());
        QVERIFY(!h.child<QRadioButton>("radioButtonTEST")->isEnabled());
    }

    void exportsCheckTheirArguments()
    {
        Host h(lib);
        ChangedCallback none = nullptr;
        QWidget *w = lib.create(&h.window, &h, &none, nullptr, nullptr);
        QVERIFY(w);
        QWidget *w2 = lib.create(&h.window, &h, nullptr, nullptr, nullptr);
        QVERIFY(w2);
        w2->findChild<QSpinBox *>("spinBoxMID")->setValue(7);
        QCOMPARE(h.calls, 0);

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
        QCOMPARE(ids.value(2), QString("FFFE2F8E864841677FDFFBC7483783E0F66C"));
        QCOMPARE(ids.value(0), QString("1D0C9082CEFFBFF"));
        QCOMPARE(ids.value(1), QString::fromStdString(fgb::hexIdChecksum("1D0C9082CEFFBFF")));
    }

    void shortMessage()
    {
        Host h(lib);
        h.build();
        h.calls = 0;
        h.child<QRadioButton>("radioButtonSHORT")->setChecked(true);
        QCOMPARE(h.calls, 1);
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
        QCOMPARE(h.calls, 2);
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
        QVERIFY(QDir::setCurrent("dup"));
        Host d(lib);
        d.build();
        QDir::setCurrent(home);
        combo = d.child<QComboBox>("comboBoxCountry");
        mid = d.child<QSpinBox>("spinBoxMID");
        QCOMPARE(combo->count(), 6); // empty entry, four lines, the empty part after the last LF
        mid->setValue(5);
        QCOMPARE(combo->currentIndex(), 3);
        combo->setCurrentIndex(4); // the second 201 line while MID 5 is set
        QCOMPARE(mid->value(), 201);
        QCOMPARE(combo->currentIndex(), 2);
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
        QCOMPARE(rlsTac->value(), 2000);
        QCOMPARE(rlsTac->minimum(), 2000);
        QCOMPARE(rlsTac->maximum(), 2949);
        QVERIFY(!h.child<QGroupBox>("boxRlsSerial")->isVisibleTo(page));
        auto *epirbNb = h.child<QSpinBox>("spinBoxRlsEpirbNb");
        QCOMPARE(epirbNb->minimum(), 1);
        QCOMPARE(epirbNb->maximum(), 2);

        auto *icao = h.child<QLineEdit>("line24ICAO");
        QCOMPARE(icao->text(), QString("000000"));
        icao->selectAll();
        QTest::keyClicks(icao, "a1g2zb3c4d");
        QCOMPARE(icao->text(), QString("a12b3c"));
        auto *arm = h.child<QLineEdit>("lineARM");
        arm->selectAll();
        QTest::keyClicks(arm, "abc1efgh");
        QCOMPARE(arm->text(), QString("ABC1EF"));
        auto *baudot = h.child<QLineEdit>("lineBaudot");
        baudot->selectAll();
        QTest::keyClicks(baudot, "a1bcd");
        QCOMPARE(baudot->text(), QString("ABC"));

        // The form shows the RLS box before the page's own slot runs.
        Probe probe(page);
        QVERIFY(connect(page, SIGNAL(sigUpdate()), &probe, SLOT(onUpdate())));
        h.child<QRadioButton>("radioButtonRLS")->setChecked(true);
        QVERIFY(probe.seen);
        QVERIFY(probe.serialHidden);
        QVERIFY(probe.rlsShown);
    }
};

QTEST_MAIN(TestCoderWidgets)
#include "test_coder_widgets.moc"
