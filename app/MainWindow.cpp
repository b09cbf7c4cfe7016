/*
 * Builds the main window, joins its three pages to it by signals, and carries out the preference,
 * pen and menu actions. Pages send their requests to window slots, and the window answers all of
 * them through its own signals, so no page is connected to another here. Link reports reach the
 * window as one status signal, whether they come from a worker thread or from inside a call.
 * Preferences are one list of lines in memory, loaded before the pages are built and saved when
 * the window goes. The serial port object serves the pen step, which opens and closes it within
 * one call.
 */
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "ClearPrefDialog.h"
#include "HexIDialog.h"
#include "MwTarn2AsTab.h"
#include "MwTarn2RstBat.h"
#include "MwTreeTab.h"
#include "SettingsDialog.h"
#include "UConfigPaths.h"
#include "UFtp.h"
#include "aboutDialog.h"
#include "sendReportDialog.h"
#include "versionText.h"
#include "userPrefs.h"

#include <QDebug>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPort>

#include <cstring>

void linkStatusCallback(void *context, eBCN_Status status)
{
    LinkStatusRelay::callback(context, status);
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent),
      ui(new Ui::MainWindow),
      treePage(nullptr),
      productionPage(nullptr),
      servicePage(nullptr),
      hasConnection(false),
      blockStart(0),
      blockNext(0),
      rangeEnd(0),
      currentIndex(0xFFFF),
      transferLength(50),
      connectionHandle(nullptr),
      serialPort(nullptr),
      hexIdDialog(nullptr),
      aboutBox(nullptr),
      settingsDialog(nullptr),
      reportDialog(nullptr),
      tabTitles({QStringLiteral("Tree View"), QStringLiteral("Selka Ixa Factory"),
                 QStringLiteral("Selka Ixa Battery")}),
      SessionState(SessionPhase::NoConnection),
      markerLayoutVersions({0x38}),
      resetIndex(0),
      linkRelay(nullptr),
      statusInCall(false),
      noPortInCall(false),
      blockRefusals(0)
{
    // A queued signal can carry only a registered type; without this, status reports from the
    // worker thread would be dropped with a warning.
    qRegisterMetaType<eBCN_Status>("eBCN_Status");
    registerNvFieldMetaTypes();
    // The raw buffers and the settings struct are not in the initialiser list, so they would
    // otherwise start with undefined content.
    std::memset(readBuffer, 0, sizeof readBuffer);
    std::memset(writeBuffer, 0, sizeof writeBuffer);
    std::memset(&connectionSettings, 0, sizeof connectionSettings);

    // The program's one FTP client; a widget that is never shown.
    ftpClient = UFtp::fromSiteSettings(this);
    ftpClient->hide();

    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Vessora %1").arg(versionText));

    userPrefLines.clear();
    // Must come before setupTabs() and connectSignals(): the first reads the saved tab, the second
    // hands the lines to the production page.
    loadUserPrefs();
    SettingsDialog::setLastConnectedPort(readUserPref(QStringLiteral("LastComPort")));
    // mkpath() creates missing parent folders and accepts an existing folder, so it can run at
    // every start.
    QDir().mkpath(UConfigPaths::userDir());

    setupTabs();
    connectSignals();
    // Needs the connections made just before, since the pages are disabled through a signal.
    // Connect is then switched on again, as it is the way into a session.
    disableActions();
    ui->connectButton->setEnabled(true);
}

MainWindow::~MainWindow()
{
    // Reads the form, so it has to run before the form is deleted at the end.
    setUserPref(QStringLiteral("CurrentTab"), QString::number(ui->tabWidget->currentIndex()));
    saveUserPrefs();
    // The connection object outlives the window: its reports must not reach it any more, and
    // its worker must stop before it can write a late reply into this window's read buffer.
    if (linkRelay)
        linkRelay->detach();
    if (hasConnection)
        ClosePort(connectionHandle);
    delete ui;
}

void MainWindow::setupTabs()
{
    treePage = new MwTreeTab(this);
    productionPage = new MwTarn2AsTab(this);
    servicePage = new MwTarn2RstBat(this);
    ui->tabWidget->insertTab(0, treePage, tabTitles.at(0));
    ui->tabWidget->insertTab(1, productionPage, tabTitles.at(1));
    ui->tabWidget->insertTab(2, servicePage, tabTitles.at(2));

    bool ok = false;
    int tab = readUserPref(QStringLiteral("CurrentTab")).toInt(&ok, 10);
    // Text that is not a number, or an index outside 0 to 2, falls back to the tree page: "7"
    // gives 0, while "2" opens the service page. The upper limit has to follow the number of pages
    // inserted above.
    if (!ok || tab < 0 || tab > 2)
        tab = 0;
    ui->tabWidget->setCurrentIndex(tab);
}

// Qt runs the slots of one signal in the order in which they were connected. The order of the
// blocks below is therefore part of the behaviour: sigSetInfos, for example, reaches the
// production page, then the service page, then the tree page. The port object is made here as
// well, before a button can lead to its use.
void MainWindow::connectSignals()
{
    serialPort = new QSerialPort(this);
    portSettings.portName.clear();
    std::memset(&connectionSettings, 0, sizeof connectionSettings);

    // The form's buttons and actions.
    connect(ui->resetButton, &QPushButton::clicked, this, &MainWindow::slotResetButton);
    connect(ui->hexIdButton, &QPushButton::clicked, this, &MainWindow::slotHexIdButton);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::slotActionAbout);
    // slotImportButton has two forms; the empty QOverload picks the one without a file name, and
    // the clicked flag is dropped.
    connect(ui->importButton, &QPushButton::clicked, this,
            QOverload<>::of(&MainWindow::slotImportButton));
    connect(ui->exportButton, &QPushButton::clicked, this, &MainWindow::slotExportButton);
    connect(ui->readAllButton, &QPushButton::clicked, this, &MainWindow::slotReadAllButton);
    connect(ui->connectButton, &QPushButton::clicked, this, &MainWindow::slotConnectButton);
    connect(ui->compareButton, &QPushButton::clicked, this, &MainWindow::slotCompareButton);
    connect(ui->actionSet_IR_profile, &QAction::triggered, this, &MainWindow::slotActionSetPenIr);
    connect(ui->actionSave_Parameters, &QAction::triggered, this, &MainWindow::slotSaveParameters);
    connect(ui->writeAllButton, &QPushButton::clicked, this, &MainWindow::slotWriteAllButton);
    connect(ui->actionClear_Parameters, &QAction::triggered, this,
            &MainWindow::slotClearParameters);
    connect(ui->disconnectButton, &QPushButton::clicked, this, &MainWindow::slotDisconnectButton);
    connect(ui->actionSendReport, &QAction::triggered, this, &MainWindow::slotActionSendReport);

    // Window to pages: production page, service page, then tree page, so that a page's own
    // request to the window is served before the next page hears the same signal.
    connect(this, &MainWindow::sigClearInfos, productionPage, &MwTarn2AsTab::slotClear);
    connect(this, &MainWindow::sigSetEnable, productionPage, &MwTarn2AsTab::slotSetEnable);
    connect(this, &MainWindow::sigSetInfos, productionPage, &MwTarn2AsTab::slotSetInformations);
    connect(this, &MainWindow::sigUserPrefs, productionPage, &MwTarn2AsTab::slotUserPath);
    connect(this, &MainWindow::sigSpecificCmd, productionPage, &MwTarn2AsTab::slotSpecificData);

    connect(this, &MainWindow::sigClearInfos, servicePage, &MwTarn2RstBat::slotClear);
    connect(this, &MainWindow::sigSetEnable, servicePage, &MwTarn2RstBat::slotSetEnable);
    connect(this, &MainWindow::sigSetInfos, servicePage, &MwTarn2RstBat::slotSetInformations);
    connect(this, &MainWindow::sigSpecificCmd, servicePage, &MwTarn2RstBat::slotSpecificData);

    // Pages to window.
    connect(productionPage, &MwTarn2AsTab::sigWriteParams, this, &MainWindow::slotWriteAllButton);
    connect(productionPage, &MwTarn2AsTab::sigImport, this,
            QOverload<QString>::of(&MainWindow::slotImportButton));
    connect(productionPage, &MwTarn2AsTab::sigSendSpecCmd, this, &MainWindow::slotSendSpecInst);
    connect(productionPage, &MwTarn2AsTab::sigWriteParam, this, &MainWindow::slotWriteExt);
    connect(productionPage, &MwTarn2AsTab::sigSavePath, this, &MainWindow::slotWriteUserPrefs);
    // This page hands over whole fields, whereas the tree page hands over a name and a value; each
    // needs its own overload.
    connect(productionPage, &MwTarn2AsTab::sigUpdateBuffer, this,
            QOverload<QList<UNvField>>::of(&MainWindow::slotUpdateBuffer));
    connect(productionPage, &MwTarn2AsTab::sigResetHistory, this, &MainWindow::slotResetHistory);
    connect(productionPage, &MwTarn2AsTab::sigReadParam, this, &MainWindow::slotReadExt);
    connect(productionPage, &MwTarn2AsTab::sigOperationBegin, this, &MainWindow::slotOperationBegin);
    connect(productionPage, &MwTarn2AsTab::sigOperationEnd, this, &MainWindow::slotOperationEnd);
    connect(this, &MainWindow::sigOperationOutcome, productionPage,
            &MwTarn2AsTab::slotOperationOutcome);

    connect(servicePage, &MwTarn2RstBat::sigResetBattery, this, &MainWindow::slotResetBattery);
    connect(servicePage, &MwTarn2RstBat::sigSendSpecCmd, this, &MainWindow::slotSendSpecInst);
    connect(servicePage, &MwTarn2RstBat::sigWriteParam, this, &MainWindow::slotWriteExt);

    connect(treePage, &MwTreeTab::sigUpdateBuffer, this,
            QOverload<QString, QString>::of(&MainWindow::slotUpdateBuffer));
    connect(treePage, &MwTreeTab::sigReadParam, this, &MainWindow::slotReadExt);
    connect(treePage, &MwTreeTab::sigWriteParam, this, &MainWindow::slotWriteExt);

    connect(this, &MainWindow::sigClearInfos, treePage, &MwTreeTab::slotClear);
    connect(this, &MainWindow::sigSetEnable, treePage, &MwTreeTab::slotSetEnable);
    connect(this, &MainWindow::sigSetInfos, treePage, &MwTreeTab::slotSetInformations);

    // Status reports of the link library: queued into the GUI thread from its worker,
    // direct when they come from inside a call made here.
    connect(this, &MainWindow::sigTorvikCallback, this, &MainWindow::slotTorvikManagement);
    // Connected second, so it runs after slotTorvikManagement has dealt with the same report. Only
    // a connected status stores the port, so a failed attempt leaves the remembered one alone.
    connect(this, &MainWindow::sigTorvikCallback, this, [this](eBCN_Status status) {
        if (status == eBCN_CONNECTED)
            rememberConnectedPort();
    });

    // Sent last, because a signal emitted before its connection exists is lost.
    emit sigUserPrefs(userPrefLines);
}

void MainWindow::enableActions()
{
    ui->resetButton->setEnabled(true);
    ui->importButton->setEnabled(true);
    ui->exportButton->setEnabled(true);
    ui->readAllButton->setEnabled(true);
    ui->compareButton->setEnabled(true);
    ui->connectButton->setEnabled(true);
    ui->writeAllButton->setEnabled(true);
    ui->disconnectButton->setEnabled(true);
    // The pages switch their own controls; the window does not reach into them.
    emit sigSetEnable(true);
    ui->resetComboBox->setEnabled(true);
}

void MainWindow::disableActions()
{
    // The disconnect button is not touched here and keeps the state it had.
    ui->resetButton->setEnabled(false);
    ui->importButton->setEnabled(false);
    ui->exportButton->setEnabled(false);
    ui->resetComboBox->setEnabled(false);
    ui->readAllButton->setEnabled(false);
    ui->compareButton->setEnabled(false);
    ui->connectButton->setEnabled(false);
    ui->writeAllButton->setEnabled(false);
    emit sigSetEnable(false);
}

void MainWindow::showText(const QString &text)
{
    ui->textBrowser->clear();
    ui->textBrowser->append(text);
}

void MainWindow::showErrorText(const QString &text)
{
    // The colour belongs to the text box, not to the line, so it is put back; otherwise the next
    // showText() would come out red as well.
    const QColor previous = ui->textBrowser->textColor();
    ui->textBrowser->clear();
    ui->textBrowser->setTextColor(Qt::red);
    ui->textBrowser->append(text);
    ui->textBrowser->setTextColor(previous);
}

void MainWindow::insertText(const QString &text)
{
    ui->textBrowser->insertPlainText(text);
}

void MainWindow::setProgress(int value, const char *colour)
{
    ui->progressBar->setValue(value);
    // The colour goes into the style sheet as it is, so it must be a name or value that Qt style
    // sheets understand, such as "green".
    ui->progressBar->setStyleSheet(
        QStringLiteral("QProgressBar::chunk{background-color:%1}").arg(QLatin1String(colour)));
}

// ---------------------------------------------------------------------------------------------
// Preferences

void MainWindow::loadUserPrefs()
{
    // Replaces the lines in memory, so changes not saved before are lost.
    userPrefLines = UserPrefs::load();
}

QString MainWindow::readUserPref(const QString &key) const
{
    return UserPrefs::read(userPrefLines, key);
}

void MainWindow::removeUserPref(const QString &key)
{
    UserPrefs::remove(userPrefLines, key);
}

void MainWindow::setUserPref(const QString &key, const QString &value)
{
    UserPrefs::set(userPrefLines, key, value);
}

void MainWindow::saveUserPrefs()
{
    UserPrefs::save(userPrefLines);
}

void MainWindow::slotWriteUserPrefs(QString param, QString value)
{
    // Also the end of the clear dialog's deleteData signal: a deletion arrives here as a key and a
    // value, like a path the production page saves.
    UserPrefs::write(userPrefLines, param, value);
}

// ---------------------------------------------------------------------------------------------
// Pen profile and menu actions

bool MainWindow::setPenProfile(SerialSettings settings, char digit)
{
    // Opens the port, sends a break, reads what the pen says and compares its fourth character
    // with the wanted digit. A match is answered with a line end, anything else, silence included,
    // with the command that sets the profile. Once open, the port is closed on the single way out,
    // so the next call can open it again. The waits block the GUI thread.
    serialPort->setPortName(devicePathForPortName(settings.portName));
    serialPort->setBaudRate(settings.baudRate, QSerialPort::AllDirections);
    serialPort->setDataBits(settings.dataBits);
    serialPort->setParity(settings.parity);
    serialPort->setStopBits(settings.stopBits);
    serialPort->setFlowControl(settings.flowControl);
    // Forgotten before the port is opened, so that a failed open or a silent pen cannot leave an
    // earlier answer standing for showNoAnswer().
    penAnsweredOn.clear();
    if (!serialPort->open(QIODevice::ReadWrite)) {
        // QSerialPort's error text is the system's (errno) text.
        qWarning().noquote() << "Serial port" << serialPort->portName() << "not opened:"
                             << serialPort->errorString();
        return false;
    }

    serialPort->clearError();
    // Drops bytes left over from before, so that the banner holds only what arrives from here on.
    // It needs an open port.
    serialPort->clear(QSerialPort::AllDirections);
    // On and directly off again makes a short break pulse, after which the pen's mode line is
    // awaited.
    serialPort->setBreakEnabled(true);
    serialPort->setBreakEnabled(false);

    QByteArray banner = serialPort->readAll();
    // Reads until six bytes are in or one wait passes without data. Each wait starts afresh, so
    // the total can exceed the limit: with 1000 ms, three bytes after 400 ms and three more 900 ms
    // later end the loop after 1300 ms.
    while (banner.size() <= 5) {
        if (!serialPort->waitForReadyRead(penAnswerWait))
            break;
        banner += serialPort->readAll();
    }

    // A single byte already counts as an answer, even if it is too short for the comparison below.
    if (!banner.isEmpty())
        penAnsweredOn = settings.portName;
    // The size test guards at(3), which must not go past the end. With digit '1', "abc1xy"
    // matches, while "abc2xy" or "abc" leads to "ENA1" being sent.
    if (banner.size() > 3 && banner.at(3) == digit) {
        serialPort->write("\r\n");
    } else {
        QByteArray profile("ENA");
        profile.append(digit);
        serialPort->write(profile);
        showText(QStringLiteral("Pen set in IRDA profile"));
    }
    serialPort->flush();
    // flush() may leave bytes in the buffer, and closing the port could cut them off, so they get
    // up to a second to go out.
    if (serialPort->bytesToWrite() > 0)
        serialPort->waitForBytesWritten(1000);
    serialPort->close();
    // True also when no byte came back; whether the pen answered is kept in penAnsweredOn.
    return true;
}

void MainWindow::showNoAnswer()
{
    const QString port = portSettings.portName;
    const QString device = devicePathForPortName(port);
    // The device path is added in brackets only when it differs from the port's name.
    const QString where = device == port ? port : QStringLiteral("%1 (%2)").arg(port, device);
    // An empty name must be ruled out first: penAnsweredOn is empty when no pen answered, and the
    // two would compare equal.
    if (!port.isEmpty() && port == penAnsweredOn)
        showErrorText(
            QStringLiteral("Beacon Disconnected: the pen on %1 answered, the beacon did not")
                .arg(where));
    else
        showErrorText(
            QStringLiteral("Beacon Disconnected: the pen did not answer on %1").arg(where));
    setProgress(100, "red");
}

void MainWindow::rememberConnectedPort()
{
    // Kept in two places: the preference serves the next start, where the constructor reads it
    // back, and the static value serves the settings dialog in this run.
    setUserPref(QStringLiteral("LastComPort"), portSettings.portName);
    SettingsDialog::setLastConnectedPort(portSettings.portName);
}

void MainWindow::slotActionSetPenIr()
{
    // Takes port and speed from the preferences that slotSaveParameters() sets, and overwrites
    // those in portSettings; data bits, parity, stop bits and flow control stay as they are there.
    portSettings.portName = readUserPref(QStringLiteral("ComPortName"));
    portSettings.baudRate = readUserPref(QStringLiteral("ComPortBaud")).toInt();
    if (portSettings.portName.isEmpty()) {
        showText(QStringLiteral("No COM port set or saved"));
        return;
    }
    // Only a pen that was reached is reported as set.
    if (setPenProfile(portSettings, '1')) {
        showText(QStringLiteral("Pen set in IR profile"));
    } else {
        // The two insertions continue the same line: port "COM3" gives "Unable to open COM3 port".
        showText(QStringLiteral("Unable to open "));
        insertText(portSettings.portName);
        insertText(QStringLiteral(" port"));
    }
}

void MainWindow::slotSaveParameters()
{
    setUserPref(QStringLiteral("ComPortName"), portSettings.portName);
    setUserPref(QStringLiteral("ComPortBaud"), QString::number(portSettings.baudRate));
    showText(QStringLiteral("Parameters Save"));
    // Outside the idle phase the bar is left alone, so that saving does not overwrite the progress
    // of a running operation.
    if (SessionState == SessionPhase::Idle)
        setProgress(100, "green");
    QMessageBox box(QMessageBox::Information, QStringLiteral("Vessora"),
                    QStringLiteral("Parameters saved"), QMessageBox::NoButton, this);
    box.addButton(QStringLiteral("Close"), QMessageBox::AcceptRole);
    box.exec();
}

void MainWindow::slotClearParameters()
{
    auto *dialog = new ClearPrefDialog(this);
    // Connected before the dialog is shown, so no request is missed. show() returns at once, so
    // the dialog must outlive this function and belongs to the window.
    connect(dialog, &ClearPrefDialog::deleteData, this, &MainWindow::slotWriteUserPrefs);
    dialog->show();
}

void MainWindow::slotActionAbout()
{
    aboutBox = new aboutDialog(this);
    aboutBox->exec();
    delete aboutBox;
    aboutBox = nullptr;
}

void MainWindow::slotActionSendReport()
{
    // The dialog gets the address of the window's own list, not a copy. exec() runs an event loop,
    // so link reports can still change that list while the dialog is open.
    reportDialog = new sendReportDialog(this, &parameterList);
    reportDialog->exec();
    delete reportDialog;
    reportDialog = nullptr;
}

void MainWindow::slotHexIdButton()
{
    // One dialog for the window's life, so that it keeps the operator's last message.
    if (!hexIdDialog)
        hexIdDialog = new HexIDialog(this, nullptr, nullptr);
    // Closing the dialog only hides it, and the next click shows the same one. Its library path is
    // read when it is made, so a path set after the first click does not reach it.
    if (hexIdDialog->exec() == QDialog::Accepted)
        hexIdDialog->hexIdList(); // the main window uses nothing of it
}
