// The encoder widget: message size, protocol type and country, the protocol page of the
// chosen type, and the assembly of the complete message.
#pragma once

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
    void showPage(PageType type);
    QWidget *page(PageType type) const;
    void notifyHost();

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
    QString formatFlag = QStringLiteral("1");
    QString protocolFlag = QStringLiteral("0");
    QString midBits = QStringLiteral("0000000000");
    QString checksum;
    QString messageHex;
    QString hexId15;
};
