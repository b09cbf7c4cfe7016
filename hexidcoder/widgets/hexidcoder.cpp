/*
 * Runs the encoder as a whole: the size, protocol type and country chosen here are joined with the
 * bits of the selected protocol page into one message. A change, here or in a page, ends in
 * notifyHost(), which hands over no result; buildHexIdList() reads the pages and assembles the
 * texts when it is called. The product record and the protocol catalogue are shared across the
 * library, so the coder keeps copies and puts them back when it is shown. Code that changes the
 * shared ones must therefore call keepOwnLists() afterwards.
 */
#include "hexidcoder.h"

#include "ui_hexidcoder.h"

#include "FgbCountryTable.h"
#include "FgbMessage.h"
#include "FgbProductInfo.h"
#include "FgbProtocolCatalog.h"
#include "WdgStdMsg.h"
#include "WdgUserMsg.h"
#include "wdgnatmsg.h"
#include "wdgtestmsg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

hexidcoder::hexidcoder(QWidget *parent, void *data, HexIdChangedCallback *callbackRef)
    : QWidget(parent), ui(new Ui::hexidcoder)
{
    ui->setupUi(this);

    // The last part of the version is the day and month on which the running executable was last
    // modified. The file asked is the host program, whichever library holds this widget.
    const QDateTime changed = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    ui->labelVersion->setText(QStringLiteral("Decoder version %2.%3 based on %1")
                                  .arg(QStringLiteral("C/S T.001 Issue 4\u2013Rev 6 (02/20)"),
                                       QStringLiteral("1.0"), changed.toString(QStringLiteral("ddMM"))));

    userData = data;
    // The function pointer itself is copied, so the host's variable need not outlive this
    // constructor.
    callback = callbackRef ? *callbackRef : nullptr;

    // Nothing of an earlier coder's product or allowed protocols carries over to this one.
    resetFgbProductInfo();
    fgbProtocolCatalog().allowAll();
    // Must come before show(): showEvent() writes the kept copies over the shared ones, and a copy
    // not yet filled would hand the catalogue an empty list.
    keepOwnLists();

    // Hidden while the pages are put in. Only the standard page is left visible, to match the
    // initial selectedType.
    hide();
    stdPage = new WdgStdMsg(this);
    stdPage->show();
    ui->typeLayout->addWidget(stdPage);
    natPage = new wdgnatmsg(this);
    natPage->hide();
    ui->typeLayout->addWidget(natPage);
    testPage = new wdgtestmsg(this);
    testPage->hide();
    ui->typeLayout->addWidget(testPage);
    userPage = new WdgUserMsg(this);
    userPage->hide();
    ui->typeLayout->addWidget(userPage);
    show();

    // Filled before the signals are connected, since adding the first entry changes the combo
    // box's current index and would otherwise run slotComboBoxCountry().
    loadCountries();

    connect(stdPage, SIGNAL(sigUpdate()), this, SLOT(slotUpdateHexId()));
    connect(natPage, SIGNAL(sigUpdate()), this, SLOT(slotUpdateHexId()));
    connect(testPage, SIGNAL(sigUpdate()), this, SLOT(slotUpdateHexId()));
    connect(userPage, SIGNAL(sigUpdate()), this, SLOT(slotUpdateHexId()));
    connect(ui->radioButtonLONG, SIGNAL(toggled(bool)), this, SLOT(slotLongButton(bool)));
    // toggled() also fires for the button that loses its check. Qt unchecks the old button before
    // it reports the new one, so the slot of the new choice runs last and its page stays.
    connect(ui->radioButtonSTD, SIGNAL(toggled(bool)), this, SLOT(slotStdButton()));
    connect(ui->radioButtonNAT, SIGNAL(toggled(bool)), this, SLOT(slotNatButton()));
    connect(ui->radioButtonTEST, SIGNAL(toggled(bool)), this, SLOT(slotTestButton()));
    connect(ui->radioButtonUSER, SIGNAL(toggled(bool)), this, SLOT(slotUserButton()));
    connect(ui->spinBoxMID, SIGNAL(valueChanged(int)), this, SLOT(slotSpinBoxMid(int)));
    connect(ui->comboBoxCountry, SIGNAL(currentIndexChanged(int)), this, SLOT(slotComboBoxCountry(int)));

    notifyHost();
}

hexidcoder::~hexidcoder()
{
    // The pages are child widgets and are deleted by Qt with this one; the form object has no
    // parent and must be deleted here.
    delete ui;
}

void hexidcoder::notifyHost()
{
    if (callback)
        callback(userData);
}

// Called at the end of both apply methods and in the constructor. A change to the shared objects
// that is not kept here is overwritten at the next showEvent().
void hexidcoder::keepOwnLists()
{
    ownProductInfo = fgbProductInfo();
    ownAllowedIds = fgbProtocolCatalog().allowedIdList();
}

void hexidcoder::showEvent(QShowEvent *event)
{
    fgbProductInfo() = ownProductInfo;
    fgbProtocolCatalog().setAllowedIds(ownAllowedIds);
    QWidget::showEvent(event);
}

void hexidcoder::slotUpdateHexId()
{
    notifyHost();
}

QWidget *hexidcoder::page(PageType type) const
{
    switch (type) {
    case PageType::Standard:
        return stdPage;
    case PageType::National:
        return natPage;
    case PageType::Test:
        return testPage;
    case PageType::User:
        return userPage;
    }
    return nullptr;
}

void hexidcoder::loadCountries()
{
    const std::optional<QStringList> lines = readCountryLines();
    countryTableRead = lines.has_value();
    if (!lines)
        return;
    countryLines = *lines;
    // The blank entry at index 0 stands for no country, so line i of the table sits at combo box
    // index i + 1.
    ui->comboBoxCountry->addItem(QString());
    ui->comboBoxCountry->addItems(countryLines);
}

int hexidcoder::startMid(int idMid) const
{
    // Without a table only the MIDs that never name a country are known to be none.
    const bool country = countryTableRead
        ? isCountryMid(countryLines, idMid)
        : idMid != fgbNoCountryMid && idMid != fgbErasedCountryMid;
    return country ? idMid : fgbNoCountryMid;
}

// Hides the other pages before showing the chosen one, so that two are not laid out together.
// selectedType then decides which page buildHexIdList() asks.
void hexidcoder::showPage(PageType type)
{
    for (PageType t : {PageType::Standard, PageType::National, PageType::Test, PageType::User}) {
        if (t != type && page(t))
            page(t)->hide();
    }
    if (page(type))
        page(type)->show();
    selectedType = type;
}

void hexidcoder::slotLongButton(bool)
{
    longMessage = ui->radioButtonLONG->isChecked();
    ui->radioButtonSTD->setEnabled(longMessage);
    ui->radioButtonNAT->setEnabled(longMessage);
    formatFlag = longMessage ? QStringLiteral("1") : QStringLiteral("0");
    // Size first, catalogue second: for a long message the test page's setLongMessage() enables
    // all its location protocols, and applyAllowedProtocols() then narrows them to the allowed
    // ones.
    userPage->setLongMessage(longMessage);
    userPage->applyAllowedProtocols(longMessage);
    testPage->setLongMessage(longMessage);
    testPage->applyAllowedProtocols(longMessage);
    notifyHost();
}

void hexidcoder::slotStdButton()
{
    showPage(PageType::Standard);
    protocolFlag = QStringLiteral("0");
    notifyHost();
}

void hexidcoder::slotNatButton()
{
    showPage(PageType::National);
    protocolFlag = QStringLiteral("0");
    notifyHost();
}

void hexidcoder::slotUserButton()
{
    showPage(PageType::User);
    protocolFlag = QStringLiteral("1");
    notifyHost();
}

// protocolFlag is left alone here because it depends on the test protocol chosen; buildHexIdList()
// gets it from the page.
void hexidcoder::slotTestButton()
{
    showPage(PageType::Test);
    notifyHost();
}

void hexidcoder::slotSpinBoxMid(int value)
{
    // Without this, moving the combo box to index 0 would run slotComboBoxCountry(), which sets
    // the MID to 0 and so undoes the value just entered.
    disconnect(ui->comboBoxCountry, SIGNAL(currentIndexChanged(int)), this, SLOT(slotComboBoxCountry(int)));
    ui->comboBoxCountry->setCurrentIndex(0);
    // Padded to three digits to match the table text: 5 is looked up as 005. The first line
    // containing the digits wins; with no match the blank entry stays selected.
    const QString digits = QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
    for (int i = 0; i < countryLines.size(); ++i) {
        if (countryLines.at(i).contains(digits)) {
            ui->comboBoxCountry->setCurrentIndex(i + 1);
            break;
        }
    }
    midBits = QString::number(value, 2);
    connect(ui->comboBoxCountry, SIGNAL(currentIndexChanged(int)), this, SLOT(slotComboBoxCountry(int)));
    notifyHost();
}

// A table line starts with its three-digit MID. Setting the spin box runs slotSpinBoxMid(), which
// stores midBits. Text that is no number gives 0, and index -1 of an empty combo box leaves the
// MID as it is.
void hexidcoder::slotComboBoxCountry(int index)
{
    if (index == 0) {
        ui->spinBoxMID->setValue(0);
    } else if (index > 0 && index <= countryLines.size()) {
        bool ok = false;
        const int mid = countryLines.at(index - 1).left(3).toInt(&ok);
        ui->spinBoxMID->setValue(ok ? mid : 0);
    }
    notifyHost();
}

void hexidcoder::applyAllowedProtocols(const QStringList &names)
{
    FgbProtocolCatalog &catalog = fgbProtocolCatalog();
    catalog.clearAllowed();
    qDebug() << "DLL FGB Widget: Allowed Protocols" << names;
    for (const QString &name : names)
        catalog.allowName(name);

    ui->radioButtonSTD->setEnabled(catalog.hasStandard());
    ui->radioButtonNAT->setEnabled(catalog.hasNational());
    ui->radioButtonUSER->setEnabled(catalog.hasUser());
    ui->radioButtonTEST->setEnabled(catalog.hasTestOrOrbitography());
    ui->radioButtonLONG->setEnabled(catalog.longAllowed());
    ui->radioButtonSHORT->setEnabled(catalog.shortAllowed());

    // When LONG was checked, this runs slotLongButton(), which also disables STD and NAT. It has
    // to happen before the next test, which then moves the choice on to USER or TEST.
    if (!ui->radioButtonLONG->isEnabled() && ui->radioButtonSHORT->isEnabled())
        ui->radioButtonSHORT->setChecked(true);
    if (!ui->radioButtonSTD->isEnabled()) {
        for (QRadioButton *r : {ui->radioButtonNAT, ui->radioButtonUSER, ui->radioButtonTEST}) {
            if (r->isEnabled()) {
                r->setChecked(true);
                break;
            }
        }
    }
    stdPage->applyAllowedProtocols();
    natPage->applyAllowedProtocols();
    userPage->applyAllowedProtocols(longMessage);
    testPage->applyAllowedProtocols(longMessage);
    keepOwnLists();
}

// All items go into the shared record before the pages preset themselves, so they see it complete.
// An item that yields a MID also moves the spin box, by way of startMid().
void hexidcoder::applyProductInfos(const QStringList &items)
{
    qDebug() << "DLL FGB Widget: Product Infos" << items;
    for (const QString &item : items) {
        const std::optional<int> mid = applyProductInfoItem(fgbProductInfo(), item);
        if (mid)
            ui->spinBoxMID->setValue(startMid(*mid));
    }
    stdPage->applyProductInfo();
    natPage->applyProductInfo();
    userPage->applyProductInfo();
    testPage->applyProductInfo();
    keepOwnLists();
}

QStringList hexidcoder::buildHexIdList()
{
    if (selectedType == PageType::User)
        protocolFlag = QStringLiteral("1");
    else if (selectedType == PageType::Test)
        protocolFlag = testPage->protocolFlag();
    else
        protocolFlag = QStringLiteral("0");

    QStringList pdf{QString(), QString()};
    if (selectedType == PageType::Standard)
        pdf = stdPage->buildPdfBits();
    else if (selectedType == PageType::National)
        pdf = natPage->buildPdfBits();
    else if (selectedType == PageType::User)
        pdf = userPage->buildPdfBits();
    else if (selectedType == PageType::Test)
        pdf = testPage->buildPdfBits();

    const QString pdf1 = pdf.value(0);
    const QString pdf2 = pdf.value(1);
    // PDF-1 covers bits 37 to 85, which is 85 - 37 + 1 = 49, and the long PDF-2 covers bits 107 to
    // 132, which is 26. A wrong length is only logged; the assembly goes on with it.
    if (pdf1.size() != 49 || (ui->radioButtonLONG->isChecked() && pdf2.size() != 26))
        qDebug().nospace() << "DLL FGB Widget: PDF lengths " << pdf1.size() << " and " << pdf2.size();

    fgb::MessageInput in;
    in.longMessage = longMessage;
    in.formatFlag = formatFlag.toStdString();
    in.protocolFlag = protocolFlag.toStdString();
    in.midBits = midBits.toStdString();
    in.pdf1 = pdf1.toStdString();
    in.pdf2 = pdf2.toStdString();
    const fgb::MessageResult r = fgb::assembleMessage(in);
    hexId15 = QString::fromStdString(r.hexId15);
    checksum = QString::fromStdString(r.checksum);
    messageHex = QString::fromStdString(r.messageHex);
    return {hexId15, checksum, messageHex};
}
