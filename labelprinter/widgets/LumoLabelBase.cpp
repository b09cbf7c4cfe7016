/*
 * Runs the product form shared by two labels, from filling it to starting the print. The form is
 * the working store: setPrintData writes a list into it, the user may change it, and printLabel
 * reads it back, checks it and hands a chosen printer to printOn. The subclass then adjusts the
 * page in setUpPage and draws in paintLabel. Ratio and offsets are also kept in members, which the
 * spin box slots keep in step with the form. Combo signals are cut while code refills the boxes.
 */
#include "LumoLabelBase.h"
#include "ui_LumoLabelForm.h"

#include "LabelData.h"
#include "LumoLabelText.h"
#include "UProdSql.h"
#include "formEntry.h"
#include "labelPrinterSetup.h"
#include "printerChoice.h"

#include <QDebug>
#include <QPainter>
#include <QPrinter>

// The fillName pointer is kept, not copied, so the text must outlive the widget; a string literal
// does. The start values go into the boxes before the slots are connected, so they raise no slot
// here.
LumoLabelBase::LumoLabelBase(QWidget *parent, const char *objectName, const char *fillName,
                             int xOffset, int yOffset, double ratio)
    : QWidget(parent), ui(new Ui::LumoLabelForm), prodSql(nullptr), m_xOffset(xOffset),
      m_yOffset(yOffset), m_ratio(ratio), m_fillName(fillName)
{
    setObjectName(QLatin1String(objectName));
    ui->setupUi(this);
    ui->doubleSpinBoxRatio->setValue(m_ratio);
    ui->spinBoxXOffset->setValue(m_xOffset);
    ui->spinBoxYOffset->setValue(m_yOffset);

    connectCombos();
    connect(ui->lineEditHexId, &QLineEdit::editingFinished, this, &LumoLabelBase::slotHexIDEntered);
    connect(ui->doubleSpinBoxRatio, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &LumoLabelBase::slotDoubleSpinBoxRatio);
    connect(ui->spinBoxXOffset, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &LumoLabelBase::slotSpinBoxXOffset);
    connect(ui->spinBoxYOffset, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &LumoLabelBase::slotSpinBoxYOffset);

    // The product source must exist before the boxes are filled, because the model box is still
    // connected and its slot reads prodSql. Only the brand slot is cut, as it would rebuild the
    // model list during the fill.
    prodSql = new UProdSql();
    disconnect(ui->comboBoxBrand, nullptr, this, nullptr);
    fillProductChoices(ui, prodSql);
    connectCombos();
    slotTextModelComboBox();
    setLabelFormDefaults(ui, prodSql);
}

LumoLabelBase::~LumoLabelBase()
{
    delete prodSql;
    delete ui;
}

QString LumoLabelBase::product() const
{
    return ui->comboBoxModel->currentText();
}

// Qt::UniqueConnection refuses a second identical connection, so calling this while a box is
// already connected does not make its slot run twice.
void LumoLabelBase::connectCombos()
{
    connect(ui->comboBoxBrand, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LumoLabelBase::slotEditModelComboBox, Qt::UniqueConnection);
    connect(ui->comboBoxModel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LumoLabelBase::slotTextModelComboBox, Qt::UniqueConnection);
}

void LumoLabelBase::disconnectCombos()
{
    disconnect(ui->comboBoxBrand, nullptr, this, nullptr);
    disconnect(ui->comboBoxModel, nullptr, this, nullptr);
}

// Refilling the model box changes its index. With the signals cut that does not run
// slotTextModelComboBox, so the model number is refreshed here by hand, after the new list is in
// place.
void LumoLabelBase::slotEditModelComboBox()
{
    disconnectCombos();
    showModelsOfBrand(ui, prodSql);
    showModelNumber(ui, prodSql);
    connectCombos();
}

void LumoLabelBase::slotTextModelComboBox()
{
    disconnectCombos();
    showModelNumber(ui, prodSql);
    connectCombos();
}

// QLineEdit emits editingFinished on Return or loss of focus, not on setText, so a fill by code
// has to supply the country itself, as setPrintData does.
void LumoLabelBase::slotHexIDEntered()
{
    showCountryOfHexId(ui->lineEditHexId, ui->lineEditCountry);
}

void LumoLabelBase::slotDoubleSpinBoxRatio(double value)
{
    m_ratio = value;
}

void LumoLabelBase::slotSpinBoxXOffset(int value)
{
    m_xOffset = value;
}

void LumoLabelBase::slotSpinBoxYOffset(int value)
{
    m_yOffset = value;
}

bool LumoLabelBase::setPrintData(QList<QString> *printData)
{
    if (!printData || printData->size() < 7) {
        qDebug().noquote() << QLatin1String(m_fillName) + QStringLiteral(": Not enough input informations");
        return false;
    }
    const QList<QString> &data = *printData;
    // Cut before the boxes change, so that showing the listed product does not set off the slots
    // that rebuild the model list.
    disconnectCombos();

    showListedProduct(data, ui, prodSql, lbl::midCountryText(data.at(1), QStringLiteral("-")));

    const QString month = data.at(5);
    const QString year = data.at(6);
    // With month and year both empty the text stays empty, and batteryText() falls back to the
    // boxes.
    m_batteryText = month.isEmpty() && year.isEmpty() ? QString() : lumo::batteryText(month, year);
    ui->spinBoxBattMM->setValue(month.toInt());
    ui->spinBoxBattYY->setValue(lumo::fullBatteryYear(year).toInt());
    ui->progBox->setChecked(data.size() > 9 && data.at(9) == QLatin1String("true"));
    if (data.size() >= 11)
        printerName = data.at(10);
    if (data.size() >= 17) {
        applyPaperAdjustments(data, ui);
        // The boxes clamp and round; the label uses what they show.
        m_ratio = ui->doubleSpinBoxRatio->value();
        m_xOffset = ui->spinBoxXOffset->value();
        m_yOffset = ui->spinBoxYOffset->value();
    }
    return true;
}

QString LumoLabelBase::batteryText() const
{
    if (!m_batteryText.isEmpty())
        return m_batteryText;
    return lumo::batteryText(ui->spinBoxBattMM->value(), ui->spinBoxBattYY->value());
}

QString LumoLabelBase::registrationNotice() const
{
    return QStringLiteral("This PLB is unprogrammed,\nit must be programmed\nbefore use, please\ncontact your dealer");
}

// The message must have exactly 36 characters, also for an unprogrammed beacon; its content is not
// checked here. All four tests run first, so the log names each missing field at once.
bool LumoLabelBase::formComplete() const
{
    const bool hexMissing = ui->lineEditHexId->text().size() != 36;
    const bool serialMissing = ui->lineEditSerialNb->text().isEmpty();
    const bool zMissing = ui->lineEditModelNbr->text().isEmpty();
    const bool modelMissing = product().isEmpty();
    if (!(hexMissing || serialMissing || zMissing || modelMissing))
        return true;
    showMissingInformation();
    qDebug() << "Lumo Label missing information" << "Hex Id" << hexMissing << "Sn" << serialMissing
             << "Z Number" << zMissing << "Model" << modelMissing;
    return false;
}

// The EPIRB test comes first, so such a product counts as done even with an incomplete form. The
// form and serial checks come before the printer choice, so no printer is asked for in vain.
bool LumoLabelBase::printLabel()
{
    if (prodSql->getBeaconType(product()) == QLatin1String("EPIRB"))
        return true;
    if (!formComplete() || !tacCoversSerial(prodSql, product(), ui->lineEditSerialNb->text()))
        return false;
    QPrinter printer(QPrinter::PrinterResolution);
    if (!choosePrinter(&printer, printerName, this))
        return false;
    return printOn(&printer);
}

bool LumoLabelBase::printOn(QPrinter *printer)
{
    setUpPaperPage(printer, 300, ui->paperSizeBox->currentText(), ui->paperOrienBox->currentText());
    printer->setDuplex(QPrinter::DuplexNone);
    // Runs after the form's paper is set, so that a label can replace the page size, and before
    // painter.begin(), since the page layout has to be settled when painting starts.
    setUpPage(printer);
    QPainter painter;
    if (!painter.begin(printer)) {
        qWarning() << "Lumo Label: printing could not start";
        return false;
    }
    paintLabel(&painter);
    return painter.end();
}
