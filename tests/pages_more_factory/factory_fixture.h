// Helpers of the marine factory page tests: the files the page reads from its working folder
// (country list, server pictures) and program folder (beacon data files), a beacon's
// parameter list, and a recorder of the page's requests to the main window in order.
#ifndef VESSORA_FACTORY_FIXTURE_H
#define VESSORA_FACTORY_FIXTURE_H

#include "MwFactoryTab.h"
#include "PrintChoiceDialog.h"
#include "esnText.h"
#include "pages_more_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace FactoryFixture {

using PagesMoreFixture::field;

// Hex of the characters of a text, padded with zero bytes to `bytes`.
inline QString chars(const QString &text, int bytes = 0)
{
    return QString::fromLatin1(text.toLatin1().toHex().toUpper())
        .leftJustified(bytes * 2, QLatin1Char('0'));
}

const QString sampleMessage = QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66C");
const QString sampleLiveCode = sampleMessage + QStringLiteral("00007B141226FFFFFF1234AA");

struct Beacon
{
    QString model = QStringLiteral("0080"); // Z 128
    // With a correct checksum after '*'.
    QString pcb = QStringLiteral("0012345*%1").arg(byteSum(QStringLiteral("0012345")), 2, 16,
                                                    QLatin1Char('0')).toUpper();
    QString esn = QStringLiteral("000359-A");
    QString gnssFitted = QStringLiteral("01");
    QString liveCode = sampleLiveCode;
};

// The beacon's parameters in the order of the shipped NVRAM layout ("param/AIS/ais_enable",
// offset 108, before "param/AIS/MMSI", 109).
inline QList<UNvField> fields(const Beacon &b)
{
    QList<UNvField> list{field("product/beacon_model_code", b.model),
                         field("product/nvram_layout_version", "38"),
                         field("product/pcb_ident", chars(b.pcb, 30)),
                         field("product/esn", chars(b.esn, 15))};
    if (!b.gnssFitted.isEmpty())
        list << field("product/GNSS_Fitted", b.gnssFitted);
    list << field("perm/LiveCode/code", b.liveCode) << field("param/VHF/gps_enable", "01")
         << field("param/AIS/ais_enable", "01") << field("param/AIS/MMSI", "0D87E0A8")
         << field("param/GNSStest/longSelfTestCountLimit", "000A")
         << field("history/ProductLifeLog/TotalSystemTicks", "00041EAF")
         << field("history/ProductLifeLog/longSelfTestCount", "0003")
         << field("history/ProductLifeLog/nbOfCONFtestPassed", "0002")
         << field("history/ProductLifeLog/nbOfCONFtestFailed", "0003")
         << field("history/FuelGaugeLog/BatTotalSystem_ticks", "00041EB0");
    return list;
}

// The country list and the pictures in the working folder.
inline bool writeWorkingFiles(const QStringList &countries)
{
    QDir().mkpath(QStringLiteral("datas"));
    QFile f(QStringLiteral("datas/CountryCodes.txt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(countries.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    f.close();
    const QString bin = qEnvironmentVariable("VESSORA_BIN_DIR");
    return QFile::exists(QStringLiteral("images"))
        || QFile::link(bin + QStringLiteral("/images"), QStringLiteral("images"));
}

// A beacon data file for a Z number in the page's program folder.
inline bool writeVqx(const QString &zNumber, const QByteArray &content)
{
    const QString path = MwFactoryTab::beaconDataFile(zNumber);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// Whether the label shows the picture of that file.
inline bool showsPicture(QLabel *label, const QString &file)
{
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
    return !shown.isNull() && shown == QImage(file).convertToFormat(shown.format());
}

inline QTimer *serverTimer(QWidget *page)
{
    return page->findChild<QTimer *>(QStringLiteral("serverTimer"));
}

// Print with the chooser's first document, started by `start` (by default a click of Print);
// the number of choosers answered.
inline int printFirstDocument(MwFactoryTab *page, const std::function<void()> &start = {})
{
    VessoraQtTest::ModalAnswerer answerer([](QWidget *w) {
        auto *dialog = qobject_cast<PrintChoiceDialog *>(w);
        if (!dialog)
            return false;
        dialog->findChildren<QCheckBox *>().first()->setChecked(true);
        dialog->accept();
        return true;
    });
    if (start)
        start();
    else
        PagesMoreFixture::child<QPushButton>(page, "printButton")->click();
    return answerer.count();
}

// The page's requests to the main window, in order: "import <file name>", "<path>=<value>",
// "writeAll", "resetHistory", "send <command>".
class Requests : public QObject
{
public:
    explicit Requests(MwFactoryTab *page)
    {
        connect(page, &MwFactoryTab::sigImportParam, this,
                [this](QString path) { list << QStringLiteral("import ") + QFileInfo(path).fileName(); });
        connect(page, &MwFactoryTab::sigWriteParam, this,
                [this](QString path, QString value) { list << path + QLatin1Char('=') + value; });
        connect(page, &MwFactoryTab::sigWriteParams, this, [this] { list << QStringLiteral("writeAll"); });
        connect(page, &MwFactoryTab::sigResetFactory, this,
                [this] { list << QStringLiteral("resetHistory"); });
    }
    QStringList list;
};

}

#endif
