// The test-house page: shows the beacon's identity and test counters, and writes test LiveCode
// records, live-mode auto-tests and the test transmitter parameters through the main window. A
// record is written after one read confirms the board in front of the pen is the one read; a
// record generated for a board is dropped, with a box, when another board is read or the
// session ends.
#ifndef VESSORA_MWTUVTAB_H
#define VESSORA_MWTUVTAB_H

#include "UNvField.h"
#include "boardConfirm.h"
#include "boardRead.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class UProdSql;
struct UPromptRequest;

namespace Ui {
class MwTuvTab;
}

class MwTuvTab : public QWidget
{
    Q_OBJECT

public:
    explicit MwTuvTab(QWidget *parent);
    ~MwTuvTab() override;

    // The productInfos list for the hex-ID dialog: "HexID:", "AutoAct:true", "PosDataSrc:"
    // and, for products with the 121.5 option, "Aux:121.5".
    QStringList buildProductInfos(UProdSql *catalogue);

    // The record that "Write Hex ID" and "Write All" write: the test record chosen, or one
    // generated for the board held.
    QString selectedRecord() const { return selectedLiveCode; }

signals:
    void sigWriteParams();
    void sigSendSpecCmd(QString command);
    void sigWriteParam(QString param, QString hexId);
    void sigResetBattery();
    // Asks the main window to read a group of parameters (`name`, `fullName` empty) or one.
    void sigReadParam(QString name, QString fullName);

public slots:
    void slotSetInformations(QList<UNvField> nvfields);
    void slotSetEnable(bool ena);
    void slotClear();

private slots:
    void slotWriteHexId();
    void slotWriteAutoTest();
    void slotGenerateHexId();
    void slotSetEnaHom(bool ena);
    void slotWriteAllButton();
    void slotUpdateProt(int index);
    void slotSetEnaMorse(bool ena);
    void slotWriteParameters();
    void slotUpdateLocProt(int index);
    void slotSpecificData(QString command, QString data);
    void slotResetBatt();

private:
    void showSelectedRecord();
    // The test record chosen in the tables, in place of a generated one.
    void showChosenRecord();
    // Drops the generated record for the test record chosen; the box that tells it, `why`
    // and `whatToDo` its informative text.
    UPromptRequest dropGeneratedRecord(const QString &why, const QString &whatToDo);
    // After another board is read: the record generated for the board before is dropped, and
    // the operator told.
    void dropRecordOfBoardBefore();
    // At the session's end (Disconnect, the pen lost): the generated record is dropped, and the
    // operator told once the window has ended the session.
    void dropRecordAtSessionEnd();
    void clearBoardValues();
    // After a confirm found another board: nothing of the board before stays, and the writes of
    // a Hex ID wait until the board is read.
    void holdNoBoard();
    // Whether the board in front of the pen is the one the page holds, by one read of its
    // identity; when not, a box says so and that nothing was written.
    bool boardConfirmed();
    // Writes the record after the board is confirmed; false when refused.
    bool writeHexId();
    void writeParam(const char *path, const QString &value);
    void writeTransmitterParams(bool withAutoTest);

    Ui::MwTuvTab *ui;
    QStringList userTestNames;
    QStringList userTestRecords;
    QStringList standardTestNames;
    QStringList standardTestRecords;
    QStringList nationalTestNames;
    QStringList nationalTestRecords;
    QStringList locationTypes;
    QStringList liveModeNames;
    QStringList liveModeCodes;
    int protocolCounts[3];
    QList<QStringList> testNames;
    QList<QStringList> testRecords;
    QString beaconLiveCode;
    QString pcbIdent;
    QString selectedLiveCode;
    // The PCB identification of the board the selected record was generated for; none while it
    // is a test record of the tables.
    std::optional<QString> generatedFor;
    QStringList testProtocols;
    // The board as the window's reads showed it, and the read that confirms it before the
    // record is written.
    boardRead::Board heldBoard;
    BoardConfirm boardConfirm;
    // The highest transfer of the lists taken.
    quint64 listsTaken = 0;
};

#endif
