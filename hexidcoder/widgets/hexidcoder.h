// The encoder widget: message size, protocol type and country, the protocol page of the
// chosen type, and the assembly of the complete message.
#pragma once

#include "FgbProductInfo.h"
#include "FgbProtocolCatalog.h"
#include "HexIdCoderInterface.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class hexidcoder;
}
class WdgStdMsg;
class wdgnatmsg;
class wdgtestmsg;
class WdgUserMsg;

class hexidcoder : public QWidget
{
    Q_OBJECT

public:
    // callbackRef may be null or hold a null function: then nothing is called back.
    hexidcoder(QWidget *parent, void *userData, HexIdChangedCallback *callbackRef);
    ~hexidcoder() override;

    void applyAllowedProtocols(const QStringList &names);
    void applyProductInfos(const QStringList &items);
    // [15-digit ID, 5-digit checksum, complete message in hex], assembled afresh.
    QStringList buildHexIdList();

public slots:
    void slotUpdateHexId();

protected:
    // The library's product record and allowed protocols become this coder's own again, so
    // that a coder shown anew reads nothing another coder set meanwhile.
    void showEvent(QShowEvent *event) override;

private slots:
    void slotLongButton(bool);
    void slotStdButton();
    void slotNatButton();
    void slotUserButton();
    void slotTestButton();
    void slotSpinBoxMid(int value);
    void slotComboBoxCountry(int index);

private:
    enum class PageType { Standard, National, Test, User };

    void loadCountries();
    // The MID the coder starts on for the MID of the host's ID: that one when it is a
    // country's, else none, so that accepting the coder makes no ID of a country nobody chose.
    int startMid(int idMid) const;
    void showPage(PageType type);
    QWidget *page(PageType type) const;
    void notifyHost();
    // Keeps what the library's record and catalogue now hold as this coder's own.
    void keepOwnLists();

    Ui::hexidcoder *ui;
    // Protocol pages.
    WdgStdMsg *stdPage = nullptr;
    wdgnatmsg *natPage = nullptr;
    wdgtestmsg *testPage = nullptr;
    WdgUserMsg *userPage = nullptr;

    void *userData = nullptr;
    HexIdChangedCallback callback = nullptr;
    bool longMessage = true;
    PageType selectedType = PageType::Standard;
    QStringList countryLines;
    bool countryTableRead = false;
    QString formatFlag = QStringLiteral("1");
    QString protocolFlag = QStringLiteral("0");
    QString midBits = QStringLiteral("0000000000");
    QString checksum;
    QString messageHex;
    QString hexId15;
    // This coder's product record and allowed protocols: the defaults and its host's lists.
    FgbProductInfo ownProductInfo;
    QList<FgbProtocolId> ownAllowedIds;
};
