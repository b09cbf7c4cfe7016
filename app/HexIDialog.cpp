/*
 * Hosts an encoder widget that a plugin library creates at run time, and shows the hex strings and
 * decoded lines that come out of it. A change in the widget arrives through a plain callback,
 * becomes a signal and ends in a refresh, which pulls the whole list from the widget again and
 * fills both stored lists. The self-test switch then rewrites the third list entry and the shown
 * line together, so the two stay equal. When the library or its widget is not available the dialog
 * still opens, but a refresh returns early.
 */
#include "HexIDialog.h"
#include "ui_HexIDialog.h"

#include "HexIdCoderInterface.h"
#include "USiteSettings.h"
#include "hexDecoderUrl.h"

#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QThread>

#include <memory>

namespace {

const QString normalSync = QStringLiteral("FFFE2F");
const QString selfTestSync = QStringLiteral("FFFED0");

QString configuredLibraryPath;
int refreshPauseMs = 100;

// Called by the encoder widget whenever the message may have changed.
void hexIdCallback(void *userData)
{
    // The pointer comes back untyped, so the cast holds only if the creator was given a HexIDialog
    // pointer, as the constructor does.
    emit static_cast<HexIDialog *>(userData)->sigHexIdCallback();
}

// Swaps the first six hex digits and keeps the rest: "FFFE2F8E" with selfTest true becomes
// "FFFED08E". The parameter is a copy, so the caller's string stays as it was.
QString withSync(QString message, bool selfTest)
{
    return message.replace(0, 6, selfTest ? selfTestSync : normalSync);
}

} // namespace

void HexIDialog::setLibraryPath(const QString &path)
{
    configuredLibraryPath = path;
}

QString HexIDialog::libraryPath()
{
    if (!configuredLibraryPath.isEmpty())
        return configuredLibraryPath;
    return PluginLoader::pathOf(QLatin1String(HexIdCoderPlugin::baseName));
}

void HexIDialog::setRefreshPauseMs(int ms)
{
    // A negative pause would turn into a huge one when the refresh casts it to unsigned long, so
    // -1 becomes 0.
    refreshPauseMs = qMax(0, ms);
}

HexIDialog::HexIDialog(QWidget *parent, QStringList *productInfos, QStringList *allowedProtocols)
    : QDialog(parent), ui(new Ui::HexIDialog), library(libraryPath())
{
    ui->setupUi(this);

    auto create = library.resolve<CreateFgbWdgFn>(HexIdCoderPlugin::createFgbWdgName);
    if (create) {
        HexIdChangedCallback callback = hexIdCallback;
        coderWidget = create(this, this, &callback, productInfos, allowedProtocols);
        if (coderWidget)
            ui->widget->layout()->addWidget(coderWidget);
    } else {
        qDebug("Could not show widget from the loaded library");
    }

    // Connected after the widget is made: a callback during its creation finds no receiver, and
    // the refresh at the end of the constructor makes up for that.
    connect(this, &HexIDialog::sigHexIdCallback, this, &HexIDialog::slotRefreshHEXID);
    connect(ui->decodeButton, &QPushButton::clicked, this, &HexIDialog::slotDecodeHexId);
    // OK refreshes once more, so that hexIdList() holds the message as it stands at that moment.
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &HexIDialog::slotRefreshHEXID);
    connect(ui->d0Box, &QCheckBox::clicked, this, &HexIDialog::slotD0Switch);
    connect(ui->decodeFullButton, &QPushButton::clicked, this, &HexIDialog::slotDecodeFullHexId);

    slotRefreshHEXID();
}

HexIDialog::~HexIDialog()
{
    // The encoder widget may still call back while it goes: nothing may reach this dialog then.
    disconnect(this, &HexIDialog::sigHexIdCallback, nullptr, nullptr);
    // Deleted here because the base class would delete its children only after the members, the
    // library among them, are gone. The QPointer is null if the widget went earlier, and deleting
    // null does nothing.
    delete coderWidget;
    delete ui;
}

QStringList HexIDialog::hexIdList() const
{
    return idList;
}

QStringList HexIDialog::decodedLines() const
{
    return decodeLines;
}

void HexIDialog::slotRefreshHEXID()
{
    auto getList = library.resolve<GetHexIdListFn>(HexIdCoderPlugin::getHexIdListName);
    auto decode = library.resolve<DecodeHexIdFn>(HexIdCoderPlugin::decodeHexIdName);
    if (!getList || !coderWidget) {
        qDebug("Could not load widget from the loaded library");
        return;
    }

    // The returned list belongs to this function; the unique_ptr frees it on both ways out.
    const std::unique_ptr<QStringList> list(getList(coderWidget));
    if (!list || list->size() < 3) {
        // Not an ID, a checksum and a message: nothing to show, and callers see no ID.
        qDebug("Incomplete hex ID list from the loaded library");
        idList.clear();
        decodeLines.clear();
        ui->decodeView->clear();
        showLines(QString(), QString());
        return;
    }
    idList = *list;

    if (decode) {
        const std::unique_ptr<QStringList> lines(decode(idList.at(0)));
        decodeLines = lines ? *lines : QStringList();
    } else {
        decodeLines.clear();
    }
    // Plain text: the decoder echoes its input in some lines.
    ui->decodeView->setPlainText(decodeLines.join(QLatin1Char('\n')));

    // The refresh has just replaced the stored message, so a ticked box must be applied again, to
    // the list and to the shown line.
    QString message = idList.at(2);
    if (ui->d0Box->isChecked()) {
        message = withSync(message, true);
        idList[2] = message;
    }
    showLines(idList.at(0), message);
    QThread::msleep(static_cast<unsigned long>(refreshPauseMs));
}

void HexIDialog::showLines(const QString &hex15, const QString &full)
{
    ui->hex15Line->setText(hex15);
    ui->fullHexLine->setText(full);
    // repaint() draws at once. An ordinary update would wait for the event loop, which the pause
    // after a refresh holds up.
    ui->hex15Line->repaint();
    ui->fullHexLine->repaint();
    ui->decodeView->repaint();
}

void HexIDialog::slotD0Switch()
{
    if (ui->fullHexLine->text().isEmpty())
        return;
    // Works on the shown line, so the switch needs no new list from the library and no pause.
    const QString message = withSync(ui->fullHexLine->text(), ui->d0Box->isChecked());
    if (idList.size() >= 3)
        idList[2] = message;
    ui->fullHexLine->setText(message);
}

void HexIDialog::slotDecodeHexId()
{
    openDecoder(ui->hex15Line->text());
}

void HexIDialog::slotDecodeFullHexId()
{
    openDecoder(ui->fullHexLine->text());
}

void HexIDialog::openDecoder(const QString &text)
{
    // An unusable address only leaves a line in the debug output; the browser is not started.
    QString error;
    const QUrl url = hexDecoderUrl(USiteSettings::webDecoderUrl(), text, &error);
    if (!url.isValid()) {
        qDebug().noquote() << "Web decoder not opened:" << error;
        return;
    }
    QDesktopServices::openUrl(url);
}
