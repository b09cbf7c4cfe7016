// The program's main window: operation buttons, the beacon pages, progress and result line.
#ifndef VESSORA_MAINWINDOW_H
#define VESSORA_MAINWINDOW_H

#include "ConnectionFunctions.h"
#include "SerialSettings.h"
#include "UNvField.h"
#include "deviceNode.h"
#include "linkStatusRelay.h"
#include "pageOperation.h"
#include "sessionPhases.h"

#include <QList>
#include <QMainWindow>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

class QSerialPort;
class QTimer;
class MwTreeTab;
class MwTarn2AsTab;
class MwTarn2RstBat;
class HexIDialog;
class aboutDialog;
class SettingsDialog;
class sendReportDialog;

namespace Ui {
class MainWindow;
}

// Status callback given to the link library with every asynchronous request; `context` is the
// connection's LinkStatusRelay, whose reports the window re-emits as sigTorvikCallback.
void linkStatusCallback(void *context, eBCN_Status status);

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The parameters of the connected beacon (shared records) and the session's state.
    QList<UNvField> parameters() const { return parameterList; }
    SessionPhase sessionState() const { return SessionState; }

    // Test seam: the link's answer limits (ms) for the next Connect, in place of the window's
    // own (command and data wait 200 ms each); tests on a loaded machine give more room.
    void setAnswerLimitsForTests(int commandWaitMs, int dataWaitMs)
    {
        commandWaitMax = commandWaitMs;
        dataWaitMax = dataWaitMs;
    }
    // Test seam: how long the pen's mode line is waited for (ms; the window's own is 1000).
    void setPenAnswerWaitForTests(int waitMs) { penAnswerWait = waitMs; }

signals:
    void sigTorvikCallback(eBCN_Status status);
    void sigUserPrefs(QList<QString> datas);
    void sigSetInfos(QList<UNvField> nvfields);
    void sigSetEnable(bool ena);
    void sigClearInfos();
    void sigSpecificCmd(QString command, QString data);
    // How a page's operation ended (PageOperation::Outcome as its number), after its last
    // request; `report` says what was and was not written, empty when all was.
    void sigOperationOutcome(QString operation, int outcome, QString report);

public slots:
    void slotConnectButton();
    void slotDisconnectButton();
    void slotApplySettings();
    void slotTorvikManagement(eBCN_Status status);
    void slotSendSpecInst(QString command);
    void slotReadAllButton();
    void slotWriteAllButton();
    void slotResetButton();
    void slotResetBattery();
    void slotResetHistory();
    void slotReadExt(QString name, QString paramFullName);
    void slotWriteExt(QString name, QString value);
    void slotUpdateBuffer(QList<UNvField> datas);
    void slotUpdateBuffer(QString name, QString value);
    void slotImportButton();
    void slotImportButton(QString filename);
    void slotExportButton();
    void slotCompareButton();
    void slotWriteUserPrefs(QString param, QString value);
    void slotHexIdButton();
    void slotActionAbout();
    void slotActionSendReport();
    void slotClearParameters();
    void slotSaveParameters();
    void slotActionSetPenIr();
    // A page's operation: the requests a page asks between these two are one operation,
    // whose outcome sigOperationOutcome tells once they have run.
    void slotOperationBegin(QString operation);
    void slotOperationEnd(QString operation);

protected:
    void enableActions();
    void disableActions();

    // Preference lines of UserPref.txt in the per-user configuration folder.
    void loadUserPrefs();
    QString readUserPref(const QString &key) const;
    void setUserPref(const QString &key, const QString &value);
    void removeUserPref(const QString &key);
    void saveUserPrefs();

    // Puts the programming pen into the profile `digit` over `serialPort`. False when the port
    // could not be opened (nothing was sent).
    bool setPenProfile(SerialSettings settings, char digit);
    bool isPortBusy(QString portName);

    // Beacon session.
    QString sendSpecialCommand(QString command);
    void onBeaconConnected();
    void queryCpuId();
    void onBeaconDisconnected();
    // The connection's port went away (device unplugged or gone): the session ends with a red
    // line and the next Connect builds a new connection object.
    void onPortLost();
    // A connection attempt that nothing answered: says whether the pen answered on the port.
    void showNoAnswer();
    // The port on which a beacon answered becomes the one the serial settings dialog offers.
    void rememberConnectedPort();
    void onCommandComplete();
    void layoutStep();

    // Parameter operations and their queue.
    void readRange(int first, int end);
    void readGroup(QString prefix);
    void readNextBlock();
    // False when the write did not reach the library (the operation has ended).
    bool writeParameter(int index, QString hex);
    void writeNextModified();
    void commitParameters();
    void resetParameters(int index);
    void verifyParameters(int group);
    void processNextOp();

    // Clears the text box and shows `text` as its only line.
    void showText(const QString &text);
    // The same in red.
    void showErrorText(const QString &text);
    // Adds `text` to the current line of the text box.
    void insertText(const QString &text);
    void setProgress(int value, const char *colour);

private:
    void setupTabs();
    void connectSignals();

    void runSettingsDialog();
    void fillConnectionSettings();
    void startConnection();
    void destroyConnection();
    void clearQueues();
    // Ends the session as lost once the running library call has returned.
    void schedulePortLost();
    bool portDeviceGone() const;
    // Without a session (none, or one being connected) a page's request is dropped, not queued.
    bool withoutSession() const;
    void completeBlock();
    void completeSingleRead();
    void onBadParams();
    void endWithBadParams(const QString &detail);
    QString badParamsDetail();
    // Runs one request call of the link library; true when the library took it (a status was
    // reported inside the call). A refused request ends the running operation in red.
    bool linkRequest(const std::function<void()> &call);
    void requestRefused();
    void emitInfos();
    // The session dropped its queue: the open operation and every queued one end as `why`.
    void cutOperations(PageOperation::Outcome why, const QString &detail);
    QStringList modifiedFieldNames() const;

    Ui::MainWindow *ui;
    MwTreeTab *treePage;
    MwTarn2AsTab *productionPage;
    MwTarn2RstBat *servicePage;
    bool hasConnection;
    int blockStart;
    int blockNext;
    int rangeEnd;
    int currentIndex;
    qint32 transferLength;
    char *connectionHandle;
    QSerialPort *serialPort;
    QString doneMessage;
    BYTE readBuffer[100];
    BYTE writeBuffer[100];
    QList<UNvField> parameterList;
    QStringList userPrefLines;
    HexIDialog *hexIdDialog;
    aboutDialog *aboutBox;
    SettingsDialog *settingsDialog;
    sendReportDialog *reportDialog;
    SerialSettings portSettings;
    TBeaconConnectionSettings connectionSettings;
    QStringList tabTitles;
    SessionPhase SessionState;
    QList<PendingOp> pendingOps;
    QList<QStringList> pendingPairs;
    QStringList pendingPrefixes;
    QList<int> markerLayoutVersions;
    int resetIndex;
    PageOperation::Tracker pageOperation; // the page's operation running, if any
    QStringList pendingOperations;        // names of queued operation begins
    QList<PageOperation::Result> dueOutcomes; // ended, told when the queue has moved on
    // Why the session ends when onBeaconDisconnected runs.
    PageOperation::Outcome sessionEndCause = PageOperation::Outcome::Ended;

    LinkStatusRelay *linkRelay;   // reports of the current connection object
    QByteArray commandBuffer;     // the last console command, kept for the library's worker
    bool statusInCall;            // a status was reported inside the running library call
    bool noPortInCall;            // ... and it was eBCN_NO_PORT
    int blockRefusals;            // refusals of the block being read
    QTimer *portWatch = nullptr;  // looks for the connection's device while a session runs
    DeviceNode::Identity openedDevice; // the device node the connection opened
    int commandWaitMax = 200;     // the link's wait for the start of an answer (ms)
    int dataWaitMax = 200;        // ... and between its parts (ms)
    int penAnswerWait = 1000;     // the pen's mode line after the break (ms)
    QString penAnsweredOn;        // port whose pen answered the last pen step (empty: none)
    // Each read or write of beacon values takes the next number, which the values it sets
    // carry (UNvField::readNumber): a page tells what one read gave from what came before.
    quint64 transferNumber = 0;
};

#endif
