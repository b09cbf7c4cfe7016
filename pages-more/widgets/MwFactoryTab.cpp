/*
 * Sets up the factory page, keeps its brand, version, release and acceptance-test controls in
 * step, and clears it for the next board. Boxes are refilled with their change slots disconnected,
 * so a half-filled list starts no work. The slots for these choices then end in settleIdentity,
 * which replaces a generated Hex ID that no longer suits the product or country. Whether the
 * operation buttons are on depends on shared flags: one for a settled serial number and one for a
 * board not read whole.
 */
#include "MwFactoryTab.h"
#include "PrinterSettingsDialog.h"
#include "UPrefSql.h"
#include "UProdSql.h"
#include "cleanVersionText.h"
#include "coderProduct.h"
#include "widgetGroups.h"
#include "ui_MwFactoryTab.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// The timer's first interval, in milliseconds, counted from the end of the constructor.
constexpr int firstServerTestMs = 800;
// A relative path, so the file is looked up from the working directory and not from programFolder.
const QString countryFile = QStringLiteral("./datas/CountryCodes.txt");
// Has to equal a line of the country file exactly, as the constructor and slotUpdateAtp find the
// entry by its full text.
const QString homeCountry = QStringLiteral("232 - United Kingdom");
const QString autoRelease = QStringLiteral("AUTORELEASE");

// A static inside a function is created on first use, so the folder can be set before any page
// exists. All pages share it.
QString &programFolderSetting()
{
    static QString folder;
    return folder;
}

// Tells whether the name has a Manual or Auto part that slotUpdateAuto can swap. The auto box is
// enabled only for such products.
bool namesReleaseVariant(const QString &product)
{
    return product.contains(QLatin1String("Manual")) || product.contains(QLatin1String("Auto"));
}

// Lines of the country file: its bytes up to the first zero byte as UTF-8, carriage returns
// removed, split at line feeds with empty parts kept. Empty when the file does not exist.
QStringList readCountryLines()
{
    QFile file(countryFile);
    if (!file.exists())
        return QStringList();
    QByteArray bytes;
    // If an existing file cannot be opened, the bytes stay empty and the split below returns one
    // empty line, not an empty list.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QString text = QString::fromUtf8(bytes);
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}

}

MwFactoryTab::MwFactoryTab(QWidget *parent)
    : QWidget(parent), ui(new Ui::MwFactoryTab), serverTimer(nullptr), esnHexLength(0),
      serverReachable(false), csnSettled(true), serverTestRunning(false),
      serverOutageTold(false), serverRetrying(false)
{
    // Six unticked choices, one for each entry of the list slotPrintLabels gives to the print
    // dialog.
    for (int i = 0; i < 6; ++i)
        printChoices.append(false);
    ui->setupUi(this);
    // The read that confirms the board before an operation gives it an identity.
    boardConfirm.setPage(
        [this] {
            // Asks for the identity group, then reports whether anything is connected to the
            // signal. Without a receiver no read can follow, and the confirmation has to know
            // that.
            emit sigReadParam(QString::fromLatin1(boardRead::identityGroup), QString());
            return receivers(SIGNAL(sigReadParam(QString, QString))) > 0;
        },
        [this] { holdNoBoard(); });
    serverTimer = new QTimer(this);
    serverTimer->setObjectName(QStringLiteral("serverTimer"));
    UProdSql *catalogue = new UProdSql;

    ui->databaseLabel->setPixmap(QPixmap(QStringLiteral("images/serverRed.png")));
    ui->pcbLabel->setPixmap(QPixmap(QStringLiteral("images/nocheck.png"))
                                .scaled(ui->pcbLabel->size(), Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
    ui->pcbLabel->hide();

    // The boxes are filled before their signals are connected further down, so the first fill runs
    // no slot. The part number and auto box are therefore set by hand here.
    ui->brandBox->addItems(catalogue->brands());
    ui->versionBox->addItems(catalogue->productsByBrand(ui->brandBox->currentText()));
    const QString product = ui->versionBox->currentText();
    ui->autoBox->setChecked(catalogue->getOptions(product).contains(autoRelease));
    ui->autoBox->setEnabled(namesReleaseVariant(product));
    ui->partNbText->setText(catalogue->getPartNumber(product));
    enableHruByAutoBox();

    ui->datamatrixEdit->setFocus();
    ui->battMonthSpin->setValue(QDate::currentDate().month());
    delete catalogue;

    UPrefSql *preferences = new UPrefSql;
    ui->countryCodeBox->addItems(preferences->sortMidList(readCountryLines()));
    delete preferences;
    const int home = ui->countryCodeBox->findText(homeCountry);
    // If the home country is not in the list, the search gives -1 and the box keeps its current
    // entry.
    if (home >= 0)
        ui->countryCodeBox->setCurrentIndex(home);

    ui->label->hide();
    ui->datamatrixEdit->hide();

    connect(ui->hexIdButton, SIGNAL(clicked(bool)), this, SLOT(slotHexIdButton()));
    connect(ui->settingsButton, SIGNAL(clicked(bool)), this, SLOT(slotPrinterSettings()));
    connect(ui->resetButton, SIGNAL(clicked(bool)), this, SLOT(slotResetBatt()));
    connect(ui->printButton, SIGNAL(clicked(bool)), this, SLOT(slotPrintLabels()));
    connect(ui->progButton, SIGNAL(clicked(bool)), this, SLOT(slotProgBeacon()));
    connect(ui->autoBox, SIGNAL(clicked(bool)), this, SLOT(slotUpdateAuto(bool)));
    connect(ui->atpBox, SIGNAL(clicked(bool)), this, SLOT(slotUpdateAtp(bool)));
    connect(ui->brandBox, SIGNAL(currentIndexChanged(QString)), this, SLOT(slotUpdateBrand(QString)));
    connect(ui->versionBox, SIGNAL(currentIndexChanged(QString)), this,
            SLOT(slotUpdateVersion(QString)));
    connect(serverTimer, SIGNAL(timeout()), this, SLOT(slotTimeOut()));
    connect(ui->countryCodeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { settleIdentity(); });

    serverTimer->stop();
    serverTimer->start(firstServerTestMs);
}

MwFactoryTab::~MwFactoryTab()
{
    delete ui;
}

void MwFactoryTab::setProgramFolder(const QString &folder)
{
    programFolderSetting() = folder;
}

// Falls back to the folder of the executable while no folder, or an empty one, has been set.
QString MwFactoryTab::programFolder()
{
    const QString folder = programFolderSetting();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

// Z number 1234 leads to "/vqx/ZNumber/Z1234.vqx" below the program folder. The file need not
// exist; slotProgBeacon checks that.
QString MwFactoryTab::beaconDataFile(const QString &zNumber)
{
    return programFolder() + QStringLiteral("/vqx/ZNumber/Z%1.vqx").arg(zNumber);
}

// The HRU date fields follow the auto box. Setting the box from code does not run its clicked
// slot, so callers that change it call this method as well.
void MwFactoryTab::enableHruByAutoBox()
{
    const bool hru = ui->autoBox->isChecked();
    setEnabledAll({ui->hruYearSpin, ui->hruMonthSpin, ui->hruLabel}, hru);
}

void MwFactoryTab::slotClear()
{
    boardConfirm.takeClear();
    startNewBoard();
    setEnabledAll({ui->infoBox, ui->progButton, ui->resetButton, ui->printButton, ui->hexIdButton},
                  false);
}

// Forgets what was read from or generated for the last board, so none of it can reach the next
// one. The last programmed beacon is kept, as isProgrammed and heldIdentity compare its PCB before
// using it.
void MwFactoryTab::startNewBoard()
{
    boardPcb.clear();
    boardName.clear();
    identMissingTold = false;
    heldBoard = boardRead::Board();
    boardUnread = false;
    csnCheckHeld = false;
    beaconEsn.clear();
    readEsn.clear();
    csnCheckEsn.clear();
    esnBeforeCsnCheck.clear();
    csnCheckPcb.clear();
    beaconLiveCode.clear();
    readLiveCode.clear();
    readIdentHex.clear();
    beaconFields.clear();
    liveCodeMadeFor.reset();
    // With both texts empty, the next settleIdentity takes any shown product or country as a
    // change, unless settleIdentityOfRead has noted the pair first.
    settledProduct.clear();
    settledCountry.clear();
    pcbIdentFix.clear();
    for (QLineEdit *edit : {ui->zNbText, ui->aisText, ui->gnssText, ui->hexIdText, ui->csnSnText,
                            ui->pcbSnText, ui->batteryText, ui->selfTestText, ui->gnssTestText,
                            ui->swVersionText, ui->prodActiveText}) {
        edit->clear();
        // Placeholders go too, because heldIsOfBoard names a board without a PCB text by its
        // placeholder.
        edit->setPlaceholderText(QString());
    }
    ui->hexIdText->setStyleSheet(QString());
}

void MwFactoryTab::slotSetEnable(bool ena)
{
    boardConfirm.takeEnable(ena);
    setEnabledAll({ui->brandBox, ui->versionBox, ui->hexIdButton, ui->defaultHexIdBox}, ena);
    // Program, Print and Reset Factory wait for the values of a board not read whole. Program
    // and Print also stay off while the beacon has no serial number it may keep; a history
    // reset needs none.
    ui->resetButton->setEnabled(ena && !boardUnread);
    setEnabledAll({ui->progButton, ui->printButton}, ena && csnSettled && !boardUnread);
    // Enabling the page must not enable the auto box for a product without a Manual or Auto
    // variant, so the name decides.
    if (ena)
        ui->autoBox->setEnabled(namesReleaseVariant(ui->versionBox->currentText()));
}

// Remembers the state in csnSettled as well as setting the buttons; otherwise the next
// slotSetEnable(true) would turn Program and Print back on.
void MwFactoryTab::setOperationsEnabled(bool enabled)
{
    csnSettled = enabled;
    setEnabledAll({ui->progButton, ui->printButton}, enabled);
}

void MwFactoryTab::slotSpecificData(QString command, QString data)
{
    if (command == QLatin1String("ver\r"))
        ui->swVersionText->setText(cleanVersionText(data));
}

void MwFactoryTab::slotPrinterSettings()
{
    PrinterSettingsDialog *dialog = new PrinterSettingsDialog(nullptr);
    dialog->exec();
    delete dialog;
}

// Works from the shown version and the Z number read from the beacon. An empty or non-numeric Z
// number is passed as 0.
QString MwFactoryTab::programmedProduct(UProdSql *catalogue)
{
    return programmedProductName(catalogue, ui->versionBox->currentText(), beaconZNumber.toInt());
}

// For callers without an open catalogue; it opens one for this single question.
QString MwFactoryTab::programmedProduct()
{
    UProdSql *catalogue = new UProdSql;
    const QString product = programmedProduct(catalogue);
    delete catalogue;
    return product;
}

void MwFactoryTab::showProductChoice(UProdSql *catalogue, const QString &product)
{
    // setChecked does not send clicked, so showing the product's release type here does not start
    // slotUpdateAuto.
    ui->autoBox->setChecked(catalogue->getOptions(product).contains(autoRelease));
    ui->autoBox->setEnabled(namesReleaseVariant(product));
}

void MwFactoryTab::slotUpdateBrand(QString brandName)
{
    // Clearing and refilling the box would otherwise run slotUpdateVersion for passing entries,
    // each time changing the Z number and perhaps generating an ID.
    disconnect(ui->versionBox, SIGNAL(currentIndexChanged(QString)), this,
               SLOT(slotUpdateVersion(QString)));
    UProdSql *catalogue = new UProdSql;
    ui->versionBox->clear();
    // With a Z number shown, the list is limited to the brand's products for the same PCB type.
    // Without one, all products of the brand are offered.
    if (!ui->zNbText->text().isEmpty())
        ui->versionBox->addItems(catalogue->productsByBrandAndPcb(
            brandName, catalogue->pcbByZNumber(ui->zNbText->text().toInt())));
    else
        ui->versionBox->addItems(catalogue->productsByBrand(brandName));
    const QString product = ui->versionBox->currentText();
    showProductChoice(catalogue, product);
    enableHruByAutoBox();
    ui->partNbText->setText(catalogue->getPartNumber(product));
    delete catalogue;
    connect(ui->versionBox, SIGNAL(currentIndexChanged(QString)), this,
            SLOT(slotUpdateVersion(QString)));
    settleIdentity();
}

void MwFactoryTab::slotUpdateVersion(QString versionName)
{
    UProdSql *catalogue = new UProdSql;
    showProductChoice(catalogue, versionName);
    ui->partNbText->setText(catalogue->getPartNumber(versionName));
    ui->zNbText->setText(QString::number(catalogue->getZNumber(versionName)));
    delete catalogue;
    enableHruByAutoBox();
    // In acceptance-test mode the page keeps the beacon's own Z number, so the one just taken from
    // the catalogue is replaced.
    if (ui->atpBox->isChecked())
        ui->zNbText->setText(beaconZNumber);
    settleIdentity();
}

// Switches to the sister product by name: an "X Manual" becomes "X Auto" when ticked and the
// reverse when not. The changed selection then runs slotUpdateVersion, which updates the other
// fields.
void MwFactoryTab::slotUpdateAuto(bool checked)
{
    QString name = ui->versionBox->currentText();
    if (checked)
        name.replace(QLatin1String("Manual"), QLatin1String("Auto"));
    else
        name.replace(QLatin1String("Auto"), QLatin1String("Manual"));
    ui->versionBox->setCurrentText(name);
}

void MwFactoryTab::slotUpdateAtp(bool checked)
{
    {
        // Holds settleIdentity back during the changes in this block. The flag returns to its
        // former value at the closing brace, so the call after it can act once on the final state.
        const QScopedValueRollback<bool> held(identityChangesHeld, true);
        ui->countryCodeBox->setEnabled(!checked);
        UProdSql *catalogue = new UProdSql;
        fillModelsByPcb(catalogue, catalogue->pcbByZNumber(beaconZNumber.toInt()));
        delete catalogue;
        if (checked) {
            ui->countryCodeBox->setCurrentText(homeCountry);
            // Set after fillModelsByPcb, which has just put the selected product's Z number into
            // this field.
            ui->zNbText->setText(beaconZNumber);
        }
    }
    settleIdentity();
}

void MwFactoryTab::fillModelsByPcb(UProdSql *catalogue, const QString &pcb)
{
    fillModels(catalogue, ModelFill::ByPcb, pcb, 0);
}

void MwFactoryTab::fillModelsByZNumber(UProdSql *catalogue, int zNumber)
{
    fillModels(catalogue, ModelFill::ByZNumber, QString(), zNumber);
}

// Refills both boxes for a PCB type or a Z number and keeps the former brand and product where the
// new lists still have them. Otherwise the boxes' own default selection stands.
void MwFactoryTab::fillModels(UProdSql *catalogue, ModelFill member, const QString &pcb,
                              int zNumber)
{
    const QString brand = ui->brandBox->currentText();
    const QString product = ui->versionBox->currentText();
    disconnect(ui->brandBox, SIGNAL(currentIndexChanged(QString)), this,
               SLOT(slotUpdateBrand(QString)));
    disconnect(ui->versionBox, SIGNAL(currentIndexChanged(QString)), this,
               SLOT(slotUpdateVersion(QString)));
    ui->brandBox->clear();
    ui->versionBox->clear();
    const bool byPcb = member == ModelFill::ByPcb;
    ui->brandBox->addItems(byPcb ? catalogue->brandsByPcb(pcb) : catalogue->brandsByZNumber(zNumber));
    const int brandIndex = ui->brandBox->findText(brand);
    if (brandIndex >= 0)
        ui->brandBox->setCurrentIndex(brandIndex);
    // Read again after the refill, as the former brand may be gone and the products must belong to
    // the brand now shown.
    const QString shownBrand = ui->brandBox->currentText();
    ui->versionBox->addItems(byPcb ? catalogue->productsByBrandAndPcb(shownBrand, pcb)
                                   : catalogue->productsByBrandAndZNumber(zNumber, shownBrand));
    const int productIndex = ui->versionBox->findText(product);
    if (productIndex >= 0)
        ui->versionBox->setCurrentIndex(productIndex);
    showProductChoice(catalogue, ui->versionBox->currentText());
    // A PCB type can cover products with different Z numbers, so the field follows the selected
    // one. A fill by Z number leaves the field alone.
    if (byPcb)
        ui->zNbText->setText(QString::number(catalogue->getZNumber(ui->versionBox->currentText())));
    connect(ui->versionBox, SIGNAL(currentIndexChanged(QString)), this,
            SLOT(slotUpdateVersion(QString)));
    connect(ui->brandBox, SIGNAL(currentIndexChanged(QString)), this, SLOT(slotUpdateBrand(QString)));
    settleIdentity();
}
