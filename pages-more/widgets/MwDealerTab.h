// The dealer's beacon page: shows what the beacon holds, lets the operator pick the catalogue
// product, and programs a new hex ID and LiveCode, resets the battery counters, prints labels
// and forms, opens the printer settings, the registration website and the web decoder.
#ifndef VESSORA_MWDEALERTAB_H
#define VESSORA_MWDEALERTAB_H

#include "UNvField.h"
#include "boardConfirm.h"
#include "boardRead.h"
#include "identityFit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class PluginLoader;
class UProdSql;

namespace Ui {
class MwDealerTab;
}

class MwDealerTab : public QWidget
{
    Q_OBJECT

public:
    explicit MwDealerTab(QWidget *parent);
    ~MwDealerTab() override;

    // The product the page programs: the chosen one; with none chosen, the first of the
    // model's Z number. Empty when there is neither. The coder's list and allowed protocols,
    // Program's check and record, and Print all take it.
    QString programmedProduct(UProdSql *catalogue);
    // The same, with a catalogue reader of its own.
    QString programmedProduct();
    // The productInfos list for the hex-ID dialog (serial number, TAC, position source, ...),
    // of the programmed product and the serial number the beacon's ESN carries.
    QStringList buildProductInfos(UProdSql *catalogue);

    // The LiveCode that Program writes.
    QString liveCodeRecord() const { return liveCode; }
    // The ID held: the one the LiveCode Program writes carries (the beacon's own, or the one
    // generated), which the line shows and the forms and the local log carry.
    QString heldHexId() const;

signals:
    void sigResetBattery();
    void sigWriteParam(QString param, QString value);
    // Asks the main window to read a group of parameters (`name`, `fullName` empty) or one.
    void sigReadParam(QString name, QString fullName);
    // Program's writes are one operation of the main window, which tells its outcome to
    // slotOperationOutcome.
    void sigOperationBegin(QString operation);
    void sigOperationEnd(QString operation);

public slots:
    void slotClear();
    void slotSetEnable(bool enable);
    void slotSetInformations(QList<UNvField> nvfields);
    void slotPrintLabels();
    void slotResetBatt();
    void slotHexIdButton();
    void slotProgBeacon();
    void slotRegistration();
    void slotDecodeHexId(QString text);
    void slotDecodeCospas();
    void slotPrinterSettings();
    void slotUpdateBrand(QString brand);
    void slotUpdateVersion(QString product);
    // Logs a Program whose every write the beacon kept; tells one that was cut short.
    void slotOperationOutcome(QString operation, int outcome, QString report);

private:
    // The Program waiting for its outcome, and the local log's row it stores when complete.
    QString awaitedOperation;
    QStringList awaitedRecord;
    int operationsAsked = 0;
    void fillModelsByZNumber(UProdSql *catalogue, int zNumber);
    void enableAutoBoxByName();
    void enableHruByAutoBox();
    // The beacon's own LiveCode and hex ID again, in place of a generated one.
    void showBeaconIdentity();
    // A generated identity stays with a product switch when it fits the product now
    // programmed (its protocols and TACs); otherwise it is dropped, and the operator told.
    void keepIdentityFittingProduct();
    // What Program checks the ID it writes against: the product's protocols and TACs, and the
    // serial number and TAC the beacon's ESN carries.
    identityFit::Programmed programmedTarget(UProdSql *catalogue, const QString &product) const;
    // Whether the Hex ID line shows the ID held; when not, the line shows it again and a box
    // says that nothing was done (`nothingDone`: "Nothing was printed.").
    bool lineShowsHeldId(const QString &nothingDone);
    // Drops what the page holds of the board in front of the pen: its values read and a
    // generated identity. A disconnect and a read of another board start from it.
    void forgetBoard();
    // After a confirm found another board: nothing of the board before stays, every value
    // shows as not read, and Program and Print wait until the board is read.
    void holdNoBoard();
    // Whether all values of the board held are read; when not, a box says `notDone`: the
    // confirm's box again while no board is held (with `whatToDo`), else the box of another
    // board not read whole.
    bool boardValuesRead(const QString &notDone, const QString &whatToDo) const;

    Ui::MwDealerTab *ui;
    PluginLoader *coderLibrary;
    QString liveCode;
    // The beacon's LiveCode as last read.
    QString readLiveCode;
    // The product a generated liveCode was made for; none while it is the beacon's own.
    std::optional<QString> liveCodeMadeFor;
    QList<bool> printChoices;
    // The beacon's ESN as last read: the serial number (and the production line's TAC) that
    // the coder, Program's check and the prints take, by its form.
    QString beaconEsn;
    // The board as the window's reads showed it, and the read that confirms it before Program
    // and Print.
    boardRead::Board heldBoard;
    BoardConfirm boardConfirm;
    // The highest transfer of the lists taken.
    quint64 listsTaken = 0;
    // No board is held, or values of its identity or record are not read: Program and Print
    // wait until they are read.
    bool boardUnread = false;
};

#endif
