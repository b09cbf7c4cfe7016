// The marine factory page: identifies a beacon read through the programming pen, lets the
// operator choose its brand, product and country and whether it stays unprogrammed for the
// acceptance test, checks its PCB identification and serial number (CSN) against the ticket
// server's pool, and programs it, resets its history and prints its labels and forms. The
// ticket server's state is shown as a coloured picture.
#ifndef VESSORA_MWFACTORYTAB_H
#define VESSORA_MWFACTORYTAB_H

#include "UNvField.h"
#include "boardConfirm.h"
#include "boardRead.h"
#include "factoryBoard.h"
#include "programmedStatus.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QTimer;
class UProdSql;

namespace records {
enum class RecordKept;
}

namespace Ui {
class MwFactoryTab;
}

class MwFactoryTab : public QWidget
{
    Q_OBJECT

public:
    explicit MwFactoryTab(QWidget *parent);
    ~MwFactoryTab() override;

    // The folder holding "vqx/ZNumber" and the RLS country list; empty (the default) means
    // the program's folder. Read on every use.
    static void setProgramFolder(const QString &folder);
    static QString programFolder();
    // "<program folder>/vqx/ZNumber/Z<n>.vqx"
    static QString beaconDataFile(const QString &zNumber);

    // The product the page programs: the chosen one; with none chosen, the first of the
    // board's Z number. Empty when there is neither. The default hex ID, the coder's list and
    // allowed protocols, Program and its records all take it.
    QString programmedProduct(UProdSql *catalogue);
    // The same, with a catalogue reader of its own.
    QString programmedProduct();
    void fillModelsByPcb(UProdSql *catalogue, const QString &pcb);
    void fillModelsByZNumber(UProdSql *catalogue, int zNumber);
    // The productInfos list for the hex-ID dialog, of the programmed product.
    QStringList buildProductInfos(UProdSql *catalogue);

    QString liveCodeRecord() const { return beaconLiveCode; }
    QString esnText() const { return beaconEsn; }
    QString pendingPcbIdentFix() const { return pcbIdentFix; }
    bool isServerReachable() const { return serverReachable; }
    // Whether the page shows what the last Program wrote: the same board, product, country,
    // form and ID. Print asks before printing anything else.
    bool isProgrammed();

signals:
    void sigImportParam(QString path);
    void sigResetFactory();
    void sigWriteParam(QString param, QString value);
    void sigWriteParams();
    void sigSendSpecCmd(QString command);
    // Asks the main window to read a group of parameters (`name`, `fullName` empty) or one.
    void sigReadParam(QString name, QString fullName);
    // Program's and Reset Factory's requests are one operation of the main window, which
    // tells its outcome to slotOperationOutcome.
    void sigOperationBegin(QString operation);
    void sigOperationEnd(QString operation);

public slots:
    void slotClear();
    void slotSpecificData(QString command, QString data);
    void slotSetEnable(bool ena);
    void slotSetInformations(QList<UNvField> nvfields);
    void slotTimeOut();
    void slotPrintLabels();
    void slotUpdateBrand(QString brandName);
    void slotUpdateVersion(QString versionName);
    void slotUpdateAuto(bool checked);
    void slotUpdateAtp(bool checked);
    void slotHexIdButton();
    void slotPrinterSettings();
    void slotResetBatt();
    void slotProgBeacon();
    // Records a Program or a Reset Factory whose every write the beacon kept; tells one that
    // was cut short.
    void slotOperationOutcome(QString operation, int outcome, QString report);

private:
    enum class ModelFill { ByPcb, ByZNumber };

    void fillModels(UProdSql *catalogue, ModelFill member, const QString &pcb, int zNumber);
    void showProductChoice(UProdSql *catalogue, const QString &product);
    void enableHruByAutoBox();
    // Drops what the page holds of the board in front of the pen: its values read and shown, the
    // CSN check's number, a generated identity and a pending PCB identification fix. A
    // disconnect and a read of a board of another PCB identification start from it.
    void startNewBoard();
    // The board as last read, with the CSN the CSN check settled.
    factoryBoard::Board boardAsRead() const;
    // Whether all values of the board held are read; when not, the box of another board not
    // read whole says `notDone`.
    bool boardValuesRead(const QString &notDone) const;
    // After a confirming read found another board: nothing of the board held before stays,
    // every value line shows not read, and Program, Print, Reset Factory and the CSN check wait
    // until a read of the board in front of the pen shows all of its values.
    void holdNoBoard();
    // Whether what an operation writes, records or prints is of the board read; when not, a box
    // names what is not and says `nothingDone`.
    bool heldIsOfBoard(const factoryBoard::Held &held, const QString &nothingDone);
    void checkPcbIdent(QString &identHex);
    void tellIdentMissing(const QString &identHex);
    void checkCsn();
    bool takeCsn(const QString &answer, const QString &suffix);
    void setOperationsEnabled(bool enabled);
    // The beacon's own LiveCode and hex ID again, in place of a generated one.
    void showBeaconIdentity();
    // After a change of the programmed product or the chosen country: a generated identity is
    // dropped (the beacon's own shows again), and with Default ticked the default of what the
    // page now programs is made while Generate may be pressed. Nothing while
    // identityChangesHeld.
    void settleIdentity();
    // A read shows the beacon's own identity, for what the page programs after it.
    void settleIdentityOfRead();
    void generateDefaultHexId();
    void askHexId();
    // Whether the ticket server may be used now: one the page holds unreachable is tested
    // first (which asks the operator once per outage).
    bool serverUsable();
    // A record of the ticket server (ref "Reset", "Prog", "Unprog", "Print") when the server
    // is usable. One it does not take tests the server again. One box names a record not
    // stored by its operation, tells the reason and where else it is kept; in an outage (the
    // server does not answer) only a record the local log keeps goes without it.
    void recordOnServer(const QStringList &values, const QString &operation,
                        records::RecordKept kept);
    QString batteryExpiry() const;
    // Why the product's data file cannot be programmed into the beacon, naming the file: no
    // layout version, another layout than the beacon's, or lines that cannot be taken. Empty
    // when every line can be taken.
    QString dataFileRefusal(const QString &path) const;
    // The AIS and GNSS texts of the beacon as Program leaves it (the data file at `path`
    // imported, the Z number as its model code, an AIS product's MMSI written), and the two
    // lines showing them until the beacon is read again.
    StatusTexts statusAsProgrammed(const QString &path, const QString &zNumber,
                                   const QString &mmsi) const;
    void showStatus(const StatusTexts &status);

    // What Print and Reset Factory record and print: the identity the beacon holds. While the
    // board holds what the last Program wrote, that Program's product and identity; otherwise
    // the product shown with the beacon's own LiveCode as last read.
    struct HeldIdentity
    {
        QString brand;
        QString product;
        QString zNumber;
        QString partNumber;
        QString liveCode;
        QString hexId;
    };
    HeldIdentity heldIdentity(const QString &shownProduct) const;

    // An operation asked of the main window, recorded only once the beacon has kept it all.
    enum class Operation { Program, ResetFactory };
    struct AwaitedRecord
    {
        QString operation; // the window's name of it
        Operation kind = Operation::Program;
        QStringList logRecord;    // Program: the local log's row
        QStringList serverValues; // the ticket server's record
        StatusTexts status;
    };
    // Starts an operation: the page's requests follow, then endOperation.
    QString beginOperation(Operation kind);
    void endOperation(const AwaitedRecord &record);
    void recordProgramming(const AwaitedRecord &record);

    Ui::MwFactoryTab *ui;
    QTimer *serverTimer;
    int esnHexLength;
    // What the last Program wrote, on which board, for which product and country.
    struct ProgrammedBeacon
    {
        QString pcb;
        QString brand;
        QString product;
        QString zNumber;
        QString partNumber;
        QString countryLine;
        bool unprogrammed = false;
        QString liveCode;
    };
    std::optional<ProgrammedBeacon> programmed;
    // Kept by the beacon, recorded when the operation has ended whole.
    std::optional<ProgrammedBeacon> programming;
    std::optional<AwaitedRecord> awaited;
    int operationsAsked = 0;
    bool serverReachable;
    QString beaconEsn;
    QString beaconLiveCode;
    // The PCB identification text of the board whose values the page holds; empty for none.
    // Holding none after a confirming read, that of the board the read found.
    QString boardPcb;
    // That board as lines and boxes name it (pcbIdentName).
    QString boardName;
    // The board without a PCB identification was told so.
    bool identMissingTold = false;
    // The board as the window's reads showed it, and the read that confirms it before an
    // operation gives it an identity.
    boardRead::Board heldBoard;
    BoardConfirm boardConfirm;
    // The highest transfer of the lists taken.
    quint64 listsTaken = 0;
    // A read showed another board but not all of its values, or a confirming read found
    // another board: values show as not read, and Program, Print and Reset Factory wait until
    // they are read; so does the CSN check.
    bool boardUnread = false;
    bool csnCheckHeld = false;
    // The board's "product/pcb_ident" and ESN as last read.
    QString readIdentHex;
    QString readEsn;
    // The beacon's LiveCode as last read.
    QString readLiveCode;
    // The beacon's fields as last shown: what the product's data file must suit.
    QList<UNvField> beaconFields;
    // The product a generated beaconLiveCode was made for; none while it is the beacon's own.
    std::optional<QString> liveCodeMadeFor;
    // The programmed product and the country line the shown identity was last settled for.
    QString settledProduct;
    QString settledCountry;
    // Set while a read or a form change is under way: the identity is settled once at its end.
    bool identityChangesHeld = false;
    QString pcbIdentFix;
    QString beaconZNumber;
    QList<bool> printChoices;
    // The CSN check's ESN for this connection (a pool number, or one the operator let it
    // overwrite) and the beacon's ESN it replaced; both empty when the check changed nothing.
    // Until the beacon holds another ESN than then (Program writes it), views keep the check's.
    QString csnCheckEsn;
    QString esnBeforeCsnCheck;
    // The PCB identification text of the board the CSN check's ESN is for.
    QString csnCheckPcb;
    // False while the CSN check left the beacon without a serial number it may keep:
    // Program and Print stay disabled.
    bool csnSettled;
    // The server test runs (its connection attempt or its question is open): a test asked for
    // meanwhile is left to it.
    bool serverTestRunning;
    // "Server not reachable." was asked in this outage (since the server last answered): no
    // test asks again until the server has answered.
    bool serverOutageTold;
    // Retry was the answer: failed tests test again after the retry time, without asking.
    bool serverRetrying;
};

#endif
