// Production page of the Tarn2 range (tab 1 of the main window): shows the beacon's identity,
// imports and writes the factory configuration, checks the scanned Data Matrix label against
// the accepted part numbers, the product catalogue and the machine tickets, and programs
// serial number, TAC, hex ID, LiveCode and squelch.
#ifndef VESSORA_MWTARN2ASTAB_H
#define VESSORA_MWTARN2ASTAB_H

#include "UNvField.h"
#include "boardConfirm.h"
#include "boardRead.h"
#include "tarn2Identity.h"
#include "tarn2TicketChecks.h"
#include "tarn2Values.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class MwTarn2AsTab;
}
class PluginLoader;
class UProdSql;

class MwTarn2AsTab : public QWidget
{
    Q_OBJECT

public:
    explicit MwTarn2AsTab(QWidget *parent = nullptr);
    ~MwTarn2AsTab() override;

    // The label printing library's absolute path without "lib" and ".so"; empty (the default)
    // means the program's folder + "/LabelPrinter". Read by each print.
    static void setPrintLibraryPath(const QString &path);

signals:
    void sigImport(QString file);
    void sigWriteParams();
    void sigResetHistory();
    void sigSendSpecCmd(QString command);
    void sigSavePath(QString key, QString value);
    void sigWriteParam(QString paramFullName, QString value);
    void sigUpdateBuffer(QList<UNvField> nvfields);
    // A read of one parameter, or of a group with an empty full name (the window's slotReadExt).
    void sigReadParam(QString name, QString paramFullName);
    // Write's parameter writes are one operation of the main window, which tells its outcome
    // to slotOperationOutcome.
    void sigOperationBegin(QString operation);
    void sigOperationEnd(QString operation);

public slots:
    void slotClear();
    void slotSetEnable(bool enable);
    void slotUserPath(QList<QString> userPrefs);
    void slotSpecificData(QString command, QString answer);
    void slotSetInformations(QList<UNvField> nvfields);
    void slotTimeOut();
    void slotHexEdited();
    void slotWriteInit();
    void slotImportInit();
    void slotDataEdited();
    void slotPrintLabels();
    void slotWriteConfig();
    void slotHexIdButton();
    void slotEnaHexIdButton(bool checked);
    void slotResetFactory();
    // Tells a Write whose parameters the beacon did not all keep.
    void slotOperationOutcome(QString operation, int outcome, QString report);

private:
    QStringList buildProductInfos(UProdSql *catalogue);
    void fetchTicketRecord(QString serial, QString tac);
    void stopCheck();
    void tellIdentMissing();
    // Generate may run: a label taken for the board at hand, and the line still holds a Data
    // Matrix text. The button follows it (and "Default").
    bool generateAllowed() const;
    void showGenerate();
    // The lines of the board's values show nothing read.
    void showNothingRead();
    // A list the window sent, taken as the board's values.
    void showList(const QList<UNvField> &nvfields);
    // "Another board is in front of the pen (0099999), not read whole: Read All, ...".
    QString notReadWholeLine() const;
    // After a confirm found another board: nothing of the board before stays, no board is held
    // and every value shows as not read, until a Read All of the board in front of the pen.
    void holdNoBoard();
    // The values of one list the tab takes (tarn2BoardValues::takeNow).
    void takeValues(const QList<UNvField> &nvfields, bool boardNew);
    // Whether the board in front of the pen is the one the identity is for, by one read of its
    // identifying values; when not, a box says which board is there (or that it could not be
    // read) and `notDone`. Another board leaves the tab holding none (holdNoBoard).
    bool boardConfirmed(const QString &notDone);
    // Whether the window has a connection; when not, the box that the board could not be read
    // and `notDone`, at once.
    bool connectedFor(const QString &notDone);
    // The board's record on the server with its questions, then the serial number kept against
    // the tickets of other hardware under the TAC of its block in the part kept: the pair that
    // will be written. Each query is sent whatever the other's end. Refused also when the kept
    // serial number has no TAC ("TAC limit reached" told).
    TicketCheck checkAgainstServer(QString *serial, QString *tac);
    void askServerRecord(QString *serial);
    bool takeHexIdList(const QStringList &ids);
    // A generated ID against the tickets of other boards, with its question.
    TicketCheck checkHexId(const QString &id);
    // Write's checks before its table: those of the serial, TAC and generated ID shown that
    // were not made are made now. False when Write stops: the operator refused, or a check
    // could not be made ("Database not connected" told).
    bool checkedForWrite();
    TicketCheck makeSerialChecks();
    TicketCheck makeHexIdCheck();
    void tellDatabaseNotConnected();
    // The references and model boxes of the part held.
    void showPartReferences();
    // The model held is that of the kept part's product (a board of model code 0 takes either).
    void takeKeptModel();
    // The TAC, serial number and date lines show the identity held.
    void showSerial();
    // The TAC of the serial number's block in the held part's product, both read as the page
    // keeps them now (after the server's questions); none when the product has no TAC for it
    // ("TAC limit reached" told, nothing to write).
    std::optional<QString> tacOfKept(const QString &serial);
    // Whether the held part's product (its Z number) is of the board's model; when not, a box
    // says so and nothing may be written.
    bool labelFitsBoard(bool atWrite);
    // Whether the ticket database may be used: a flag a failed call cleared is set again when
    // the database answers a test, so that only a database that does not answer keeps the
    // page offline (a refused ticket or query does not), and the next scan, Generate or
    // Write tests it again.
    bool serverUsable();
    QString ticketDate() const;
    // Whether the ID the LiveCode carries fits the part's product (a protocol it lists, its TAC
    // of the serial number's block) and the TAC and serial number held; when not, a box
    // says so and nothing may be written.
    bool writtenIdFits();
    // A generated ID is kept with the part number and serial number it was made for; a scan of
    // another one shows the beacon's own ID and LiveCode again.
    void keepGeneratedFor();
    // The LiveCode read; it gives the ID held unless one was generated or typed for the board.
    void keepReadLiveCode(const QString &value);
    void dropIdOfOtherScan();
    // Nothing the operator settled for a board stays: the label scanned, what was kept of the
    // server's record, the model, the ID generated or typed, the checks made. For a disconnect
    // (no board) and for a read of a board of another PCB identification.
    void startBoardAnew(const QString &board);
    // Whether the identity held may be written to the board read (tarn2WholeIdentity); when
    // not, a box says why and that nothing was written (the board's refusal for a part of
    // another model).
    bool identityWhole();

    Ui::MwTarn2AsTab *ui;
    std::unique_ptr<PluginLoader> printLibrary;
    bool resendRxId = false;
    bool canWrite = false;
    bool serverOk = true;
    QTimer *serverTimer = nullptr;
    // What is written, recorded and printed.
    Tarn2Identity identity;
    // The beacon's LiveCode as last read.
    QString readLiveCode;
    struct GeneratedFor
    {
        QString partNumber;
        QString serial;
    };
    // What a generated liveCode was made for; none while it is the beacon's own or typed.
    std::optional<GeneratedFor> generatedFor;
    QString importPath;
    // Another board came in front of the pen in this connection, and no label was taken for it.
    bool boardReplaced = false;
    // The board in front of the pen, as the window's lists show it, and the latest transfer
    // the tab took values of.
    boardRead::Board readBoard;
    quint64 takenUpTo = 0;
    // The tab's values the last list held that were not read from that board.
    QStringList unreadValues;
    BoardConfirm boardConfirm;
    // The model code and ESN text of the board shown, as read from it; unknown and empty
    // until read.
    unsigned boardModelCode = unknownModelCode;
    QString boardEsn;
    // The catalogue's product, TAC list and Z number of a part number, as the last scan read
    // them.
    struct PartProduct
    {
        QString partNumber;
        QString name;
        QStringList tacList;
        int zNumber = 0;
    };
    PartProduct scannedProduct;
    // That of the part held: read again when it is no longer the one read.
    const PartProduct &keptProduct(UProdSql &catalogue);
    QStringList newRecord;
    // The Write waiting for its outcome, and the serial number it writes.
    QString awaitedWrite;
    QString awaitedSerial;
    QStringList awaitedTicket;
    // The ticket a Write cut short took: held for the board until a Write finds it.
    QStringList heldTicket;
    int writesAsked = 0;
    QPointer<QDialog> labelDialog;
    QStringList serverRecord;
    SerialChecks serialChecks;
    UncheckedHexId uncheckedHexId;
    QStringList partNumbers;
    QStringList references;
};

#endif
