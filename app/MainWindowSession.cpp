// The main window's beacon session: connect and reconnect with the pen step, status reports of
// the link library, console exchanges, the layout step with the CPU id, and disconnect.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "MwTreeTab.h"
#include "SettingsDialog.h"
#include "beaconConsole.h"
#include "nvLayoutParser.h"
#include "nvTransfer.h"
#include "sessionPorts.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidgetItem>

#include <cstring>

namespace {
// A console command that the port keeps refusing is given up after this many calls.
const int kSendCommandTries = 100;
// Answer polls of one console exchange at most (5 s), so that a chatty line cannot hold it.
const int kMaxAnswerPolls = 100;
// How often a running session looks whether its device is still there (ms).
const int kPortWatchMs = 500;

// Frees parsed items that no page took (a child goes with its parent).
void freeItems(const QList<QTreeWidgetItem *> &items)
{
    QList<QTreeWidgetItem *> roots;
    for (QTreeWidgetItem *item : items)
        if (!item->parent())
            roots << item;
    qDeleteAll(roots);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Connection object

void MainWindow::destroyConnection()
{
    if (!hasConnection)
        return;
    hasConnection = false;
    if (portWatch)
        portWatch->stop();
    DestroyConnectionFunction(connectionHandle);
    connectionHandle = nullptr;
    // The worker has stopped: reports it queued go with their relay.
    delete linkRelay;
    linkRelay = nullptr;
}

void MainWindow::fillConnectionSettings()
{
    std::memset(&connectionSettings, 0, sizeof connectionSettings);
    connectionSettings.PortNumber = BeaconConsole::portNumberOfName(portSettings.portName);
    connectionSettings.BaudRate = portSettings.baudRate;
    connectionSettings.Programmer = eProgrammer_Multi;
    connectionSettings.PenProtocol = ePP_USBIRDAPEN;
    connectionSettings.ConnectWaitMax = 20;
    connectionSettings.CommandWaitMax = static_cast<uint32_t>(commandWaitMax);
    connectionSettings.DataWaitMax = static_cast<uint32_t>(dataWaitMax);
    connectionSettings.ConnType = eFT_TORVIK;
}

void MainWindow::startConnection()
{
    hasConnection = true;
    SessionState = SessionPhase::Connecting;
    linkRelay = new LinkStatusRelay;
    connect(linkRelay, &LinkStatusRelay::status, this,
            [this](eBCN_Status status) { emit sigTorvikCallback(status); });
    connectionHandle = ConstructConnectionFunction();
    // The link's worker ends without a word when its device goes between requests: the
    // window looks for the device itself.
    if (!portWatch) {
        portWatch = new QTimer(this);
        portWatch->setInterval(kPortWatchMs);
        connect(portWatch, &QTimer::timeout, this, [this] {
            if (SessionState != SessionPhase::NoConnection
                && SessionState != SessionPhase::Connecting && portDeviceGone())
                onPortLost();
        });
    }
    portWatch->start();
    // The node the link opens: another one made under its path later is not this device.
    openedDevice = DeviceNode::identityOf(devicePathForPortName(portSettings.portName));
    ConnectBeacon(connectionHandle, connectionSettings, linkRelay, linkStatusCallback);
}

void MainWindow::runSettingsDialog()
{
    if (!settingsDialog) {
        settingsDialog = new SettingsDialog(this);
        connect(settingsDialog, &SettingsDialog::sigAddSettings, this,
                &MainWindow::slotApplySettings);
    }
    settingsDialog->exec();
    delete settingsDialog;
    settingsDialog = nullptr;
}

bool MainWindow::isPortBusy(QString portName)
{
    return isSerialPortBusy(portName);
}

void MainWindow::slotConnectButton()
{
    if (SessionState != SessionPhase::NoConnection) {
        onBeaconDisconnected();
        destroyConnection();
        fillConnectionSettings();
        SessionState = SessionPhase::Connecting;
        ui->connectButton->setText(QStringLiteral("Reconnect"));
        startConnection();
        showText(QStringLiteral("Waiting Beacon Response on "));
        insertText(portSettings.portName);
        return;
    }

    const QString portName = readUserPref(QStringLiteral("ComPortName"));
    if (portName.isEmpty()) {
        runSettingsDialog();
        return;
    }
    portSettings.portName = portName;
    portSettings.baudRate = readUserPref(QStringLiteral("ComPortBaud")).toInt();
    destroyConnection();
    if (isPortBusy(portSettings.portName)) {
        showText(QStringLiteral("Unable to open "));
        insertText(portSettings.portName);
        insertText(QStringLiteral(" port"));
        runSettingsDialog();
        return;
    }
    setPenProfile(portSettings, '2');
    fillConnectionSettings();
    startConnection();
    showText(QStringLiteral("Waiting Beacon Response on "));
    insertText(portSettings.portName);
}

void MainWindow::slotApplySettings()
{
    if (settingsDialog)
        portSettings = settingsDialog->chosenSettings();
    showText(QStringLiteral("Loading settings"));
    destroyConnection();
    if (isPortBusy(portSettings.portName)) {
        showText(QStringLiteral("Unable to open COM port"));
        return;
    }
    setPenProfile(portSettings, '2');
    fillConnectionSettings();
    startConnection();
    showText(QStringLiteral("Waiting Beacon Response"));
}

void MainWindow::slotDisconnectButton()
{
    if (!hasConnection) {
        onBeaconDisconnected();
        return;
    }
    statusInCall = false;
    noPortInCall = false;
    bool marker = parameterList.size() >= 2
                  && markerLayoutVersions.contains(
                      parameterList.at(1).beaconValue().toInt(nullptr, 16));
    if (marker) {
        writeBuffer[0] = 0;
        SetAddressedNVRAMParameter(connectionHandle, linkRelay, linkStatusCallback, EXT_PROG_END,
                                   writeBuffer, 1);
        // A marker write the library refused brings no completion: disconnect at once.
        marker = statusInCall;
    }
    if (!marker)
        DisconnectBeacon(connectionHandle, linkRelay, linkStatusCallback);
    const bool portClosed = noPortInCall;
    disableActions();
    emit sigClearInfos();
    setProgress(100, "orange");
    SessionState = SessionPhase::NoConnection;
    ui->disconnectButton->setEnabled(false);
    // Without an open port no report will end the session: end it here.
    if (portClosed)
        onBeaconDisconnected();
}

// ---------------------------------------------------------------------------------------------
// Status reports

void MainWindow::slotTorvikManagement(eBCN_Status status)
{
    statusInCall = true;
    switch (status) {
    case eBCN_NO_STATUS:
        showText(QStringLiteral("No Status"));
        setProgress(100, "red");
        SessionState = SessionPhase::Idle;
        enableActions();
        processNextOp();
        break;
    case eBCN_NO_PORT:
        noPortInCall = true;
        enableActions();
        // Past the connection step the port was open: the link has lost it.
        if (SessionState != SessionPhase::NoConnection && SessionState != SessionPhase::Connecting)
            schedulePortLost();
        break;
    case eBCN_CONNECTED:
        sendSpecialCommand(QStringLiteral("echo 0\r"));
        onBeaconConnected();
        break;
    case eBCN_DISCONNECTED:
        onBeaconDisconnected();
        break;
    case eBCN_BUSY:
        showText(QStringLiteral("Busy"));
        break;
    case eBCN_TIMEOUT:
        if (SessionState == SessionPhase::NoConnection || SessionState == SessionPhase::Connecting) {
            const bool connecting = SessionState == SessionPhase::Connecting;
            onBeaconDisconnected();
            if (connecting)
                showNoAnswer();
        } else if (portDeviceGone()) {
            onPortLost();
        } else {
            showText(QStringLiteral("Connection Time Out"));
            setProgress(100, "red");
            SessionState = SessionPhase::Idle;
            enableActions();
            cutOperations(PageOperation::Outcome::TimedOut, QStringLiteral("Connection Time Out"));
            clearQueues();
        }
        break;
    case eBCN_COMPLETE:
        onCommandComplete();
        processNextOp();
        break;
    case eBCN_FAIL:
        showText(QStringLiteral("Fail"));
        setProgress(100, "red");
        SessionState = SessionPhase::Idle;
        enableActions();
        cutOperations(PageOperation::Outcome::LinkFailed, QStringLiteral("Fail"));
        clearQueues();
        break;
    case eBCN_BADPARAMS:
        onBadParams();
        break;
    default:
        break;
    }
}

void MainWindow::clearQueues()
{
    pendingOps.clear();
    pendingPairs.clear();
    pendingPrefixes.clear();
    pendingOperations.clear();
}

void MainWindow::onBeaconConnected()
{
    setProgress(5, "blue");
    ui->progressBar->repaint();
    if (SessionState == SessionPhase::Connecting) {
        SessionState = SessionPhase::LayoutAsked;
        ui->connectButton->setText(QStringLiteral("Reconnect"));
        showText(QStringLiteral("Beacon connected"));
    } else {
        showText(QStringLiteral("Beacon reconnected"));
    }
    SetXML(connectionHandle, minimalLayoutXml);
    setProgress(10, "blue");
    ui->progressBar->repaint();
    ui->actionSave_Parameters->setEnabled(true);
    showText(QStringLiteral("Ask parameter value to beacon"));
    if (transferLength < 1)
        transferLength = 50;
    linkRequest([this] {
        GetNamedNVRAMParameter(connectionHandle, linkRelay, linkStatusCallback,
                               "product//nvram_layout_version", readBuffer, &transferLength);
    });
}

void MainWindow::onBeaconDisconnected()
{
    cutOperations(sessionEndCause, QString());
    emit sigClearInfos();
    parameterList.clear();
    disableActions();
    SessionState = SessionPhase::NoConnection;
    ui->connectButton->setEnabled(true);
    ui->connectButton->setText(QStringLiteral("Connect"));
    ui->disconnectButton->setEnabled(false);
    ui->textBrowser->clear();
    clearQueues();
    ui->textBrowser->append(QStringLiteral("Beacon Disconnected"));
    setProgress(0, "blue");
}

void MainWindow::schedulePortLost()
{
    const LinkStatusRelay *relay = linkRelay;
    QMetaObject::invokeMethod(
        this,
        [this, relay] {
            // Only for the same connection, and only while its session still runs.
            if (relay == linkRelay && SessionState != SessionPhase::NoConnection
                && SessionState != SessionPhase::Connecting)
                onPortLost();
        },
        Qt::QueuedConnection);
}

bool MainWindow::portDeviceGone() const
{
    // The path alone does not tell: a pseudo-terminal's path is taken by the next one opened.
    const QString device = devicePathForPortName(portSettings.portName);
    return !device.isEmpty() && DeviceNode::gone(device, openedDevice);
}

void MainWindow::onPortLost()
{
    // Nothing more of this connection reaches the window; the next Connect replaces it (it
    // is not destroyed here: this may run inside one of its own reports).
    if (linkRelay)
        linkRelay->detach();
    if (portWatch)
        portWatch->stop();
    sessionEndCause = PageOperation::Outcome::PortLost;
    onBeaconDisconnected();
    sessionEndCause = PageOperation::Outcome::Ended;
    ui->textBrowser->clear();
    ui->textBrowser->setTextColor(Qt::red);
    ui->textBrowser->append(QStringLiteral("Port %1 lost: beacon or pen disconnected")
                                .arg(portSettings.portName));
    ui->textBrowser->setTextColor(ui->textBrowser->palette().color(QPalette::Text));
    setProgress(100, "red");
}

// ---------------------------------------------------------------------------------------------
// Console

QString MainWindow::sendSpecialCommand(QString command)
{
    if (!hasConnection)
        return QString();
    // The library's worker writes from this buffer; it stays until the next exchange.
    commandBuffer = BeaconConsole::commandBytes(command);
    const BYTE *bytes = reinterpret_cast<const BYTE *>(commandBuffer.constData());
    int sent = 0;
    for (int tries = 0; tries < kSendCommandTries && sent == 0; ++tries)
        sent = SendCommand(connectionHandle, bytes, commandBuffer.size());
    // Not sent (0 on every try, or -1): past the connection step the link has lost its port.
    if (sent != 1) {
        if (SessionState != SessionPhase::NoConnection && SessionState != SessionPhase::Connecting)
            schedulePortLost();
        return QString();
    }
    QThread::msleep(50);

    QByteArray answer;
    BYTE buffer[50];
    int misses = 0;
    for (int polls = 0; misses < 5 && polls < kMaxAnswerPolls; ++polls) {
        const int n = GetResponse(connectionHandle, buffer, sizeof buffer);
        if (n > 0)
            answer.append(reinterpret_cast<const char *>(buffer), qMin(n, int(sizeof buffer)));
        QThread::msleep(50);
        if (n == -1)
            ++misses;
    }
    return BeaconConsole::answerText(answer);
}

void MainWindow::slotSendSpecInst(QString command)
{
    const QString answer = sendSpecialCommand(command);
    emit sigSpecificCmd(command, answer);
}

void MainWindow::queryCpuId()
{
    const QString answer = sendSpecialCommand(QStringLiteral("cpu_id\r"));
    uint32_t words[3] = {0, 0, 0};
    switch (BeaconConsole::parseCpuId(answer, words)) {
    case BeaconConsole::CpuIdResult::NotFound:
        showText(QStringLiteral("CPU ID not found"));
        return;
    case BeaconConsole::CpuIdResult::Unreadable:
        return;
    case BeaconConsole::CpuIdResult::Found:
        SetSerial(connectionHandle, words);
        showText(QStringLiteral("CPU ID found"));
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

void MainWindow::layoutStep()
{
    const int bytesRead = qBound(0, int(transferLength), NvTransfer::kBufferSize);
    const QString fileName = BeaconConsole::layoutFileName(readBuffer[0], bytesRead);
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        showText(QStringLiteral("Xml file not found"));
        return;
    }

    setProgress(20, "blue");
    ui->progressBar->repaint();
    QList<UNvField> fields;
    const QList<QTreeWidgetItem *> items = readNvLayout(&file, fields);
    // A layout needs the layout version at index 1 and one field after the ones read.
    if (fields.size() < 2) {
        freeItems(items);
        showText(QStringLiteral("Xml file not found"));
        return;
    }
    parameterList += fields;
    treePage->setTreeItems(items);
    setProgress(40, "blue");
    ui->progressBar->repaint();
    showText(QStringLiteral("Xml file found"));

    file.seek(0);
    const QByteArray text = BeaconConsole::layoutTextForLink(file.readAll());
    file.close();

    setProgress(60, "blue");
    ui->progressBar->repaint();
    QThread::msleep(100);
    SetXML(connectionHandle, text.constData());
    QThread::msleep(100);
    setProgress(80, "blue");
    ui->progressBar->repaint();

    showText(QStringLiteral("Get CPU ID"));
    queryCpuId();
    setProgress(100, "blue");
    ui->progressBar->repaint();

    SessionState = SessionPhase::Idle;
    readRange(0, parameterList.size() - 1);
    // The read may have ended at once (refused): its line stays.
    if (SessionState == SessionPhase::RangeRead)
        showText(QStringLiteral("Beacon Connected"));
    doneMessage = QStringLiteral("Connection Done");
    ui->disconnectButton->setEnabled(true);
}
