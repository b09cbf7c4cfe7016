// The program's main window: operation buttons, the beacon pages, progress and result line.
#ifndef VESSORA_MAINWINDOW_H
#define VESSORA_MAINWINDOW_H

#include "ConnectionFunctions.h"
#include "SerialSettings.h"
#include "UNvField.h"

#include <QList>
#include <QMainWindow>
#include <QMetaType>
#include <QString>
#include <QStringList>

class QSerialPort;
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
// window. Re-emits the status as the window's sigTorvikCallback.
void linkStatusCallback(void *context, eBCN_Status status);

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

signals:
    void sigTorvikCallback(eBCN_Status status);
    void sigUserPrefs(QList<QString> datas);
    void sigSetInfos(QList<UNvField> nvfields);
    void sigSetEnable(bool ena);
    void sigClearInfos();
    void sigSpecificCmd(QString command, QString data);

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

    // Clears the text box and shows `text` as its only line.
    void showText(const QString &text);
    // Adds `text` to the current line of the text box.
    void insertText(const QString &text);
    void setProgress(int value, const char *colour);

private:
    void setupTabs();
    void connectSignals();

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
    int SessionState;
    QList<int> pendingOps;
    QList<QStringList> pendingPairs;
    QStringList pendingPrefixes;
    QList<int> markerLayoutVersions;
    int resetIndex;
};

Q_DECLARE_METATYPE(eBCN_Status)

#endif
