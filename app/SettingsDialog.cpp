/*
 * Fills the port and line parameter boxes, and on Apply turns their state into a SerialSettings
 * for chosenSettings(). Each port item carries the texts of portInfoTexts() as its data, which
 * feed the info labels and later the search for a device path; an item without data is the
 * "Custom" entry and makes its box editable. The port lister and the last connected port are
 * shared by all dialogs and read only while one is being constructed, so they have to be set
 * before that.
 */
#include "SettingsDialog.h"
#include "ui_SettingsDialog.h"

#include <QFileInfo>
#include <QIntValidator>
#include <QLineEdit>

namespace {
SettingsDialog::PortLister portLister = &presentSerialPorts;
QString lastConnectedPort;
}

void SettingsDialog::setPortLister(PortLister lister)
{
    // Null brings back the default lister, so fillPortBox() can call the pointer unchecked.
    portLister = lister ? lister : &presentSerialPorts;
}

void SettingsDialog::setLastConnectedPort(const QString &portName)
{
    lastConnectedPort = portName;
}

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::SettingsDialog)
{
    ui->setupUi(this);
    baudValidator = new QIntValidator(0, 4000000, this);
    ui->baudRateBox->setInsertPolicy(QComboBox::NoInsert);

    // The slots are connected before the boxes are filled, because adding the first item and
    // preselecting a port emit currentIndexChanged, which fills the labels and decides whether a
    // box is editable.
    connect(ui->applyButton, &QPushButton::clicked, this, &SettingsDialog::apply);
    connect(ui->serialPortInfoListBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &SettingsDialog::showPortInfo);
    connect(ui->serialPortInfoListBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &SettingsDialog::checkCustomDevicePathPolicy);
    connect(ui->baudRateBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &SettingsDialog::checkCustomBaudRatePolicy);

    fillParameterBoxes();
    fillPortBox();
    // Gives chosenSettings() its values before the first Apply; the port name is still the plain
    // box text, with no COM number assigned.
    collectSettings();
}

SettingsDialog::~SettingsDialog()
{
    delete ui;
}

SerialSettings SettingsDialog::chosenSettings() const
{
    return currentSettings;
}

void SettingsDialog::showPortInfo(int index)
{
    if (index == -1)
        return;
    const QStringList list = ui->serialPortInfoListBox->itemData(index).toStringList();
    auto element = [&list](int i) { return i < list.size() ? list.at(i) : QStringLiteral("N/A"); };
    ui->descriptionLabel->setText(tr("Description: %1").arg(element(1)));
    ui->manufacturerLabel->setText(tr("Manufacturer: %1").arg(element(2)));
    ui->serialNumberLabel->setText(tr("Serial number: %1").arg(element(3)));
    ui->locationLabel->setText(tr("Location: %1").arg(element(4)));
    ui->vidLabel->setText(tr("Vendor Identifier: %1").arg(element(5)));
    ui->pidLabel->setText(tr("Product Identifier: %1").arg(element(6)));
}

void SettingsDialog::apply()
{
    // collectSettings() has to run first, since resolvedPortName() starts from the port name it
    // stores. The signal follows both, so a directly connected slot sees the final name.
    collectSettings();
    currentSettings.portName = resolvedPortName();
    emit sigAddSettings();
    hide();
}

void SettingsDialog::checkCustomBaudRatePolicy(int index)
{
    const bool custom = !ui->baudRateBox->itemData(index).isValid();
    ui->baudRateBox->setEditable(custom);
    // setEditable(true) creates a new line edit showing the item's text, so "Custom" is cleared
    // from it and the validator is set again each time.
    if (custom) {
        ui->baudRateBox->clearEditText();
        ui->baudRateBox->lineEdit()->setValidator(baudValidator);
    }
}

void SettingsDialog::checkCustomDevicePathPolicy(int index)
{
    const bool custom = !ui->serialPortInfoListBox->itemData(index).isValid();
    ui->serialPortInfoListBox->setEditable(custom);
    if (custom)
        ui->serialPortInfoListBox->clearEditText();
}

void SettingsDialog::fillParameterBoxes()
{
    ui->baudRateBox->addItem(QStringLiteral("9600"), QSerialPort::Baud9600);
    ui->baudRateBox->addItem(QStringLiteral("19200"), QSerialPort::Baud19200);
    ui->baudRateBox->addItem(QStringLiteral("38400"), QSerialPort::Baud38400);
    ui->baudRateBox->addItem(QStringLiteral("115200"), QSerialPort::Baud115200);
    // Added without data, which marks it as custom for checkCustomBaudRatePolicy().
    // collectSettings() knows it by its index 4, so a rate added above it shifts that number too.
    ui->baudRateBox->addItem(tr("Custom"));

    ui->dataBitsBox->addItem(QStringLiteral("5"), QSerialPort::Data5);
    ui->dataBitsBox->addItem(QStringLiteral("6"), QSerialPort::Data6);
    ui->dataBitsBox->addItem(QStringLiteral("7"), QSerialPort::Data7);
    ui->dataBitsBox->addItem(QStringLiteral("8"), QSerialPort::Data8);
    ui->dataBitsBox->setCurrentIndex(3);

    ui->parityBox->addItem(tr("None"), QSerialPort::NoParity);
    ui->parityBox->addItem(tr("Even"), QSerialPort::EvenParity);
    ui->parityBox->addItem(tr("Odd"), QSerialPort::OddParity);
    ui->parityBox->addItem(tr("Mark"), QSerialPort::MarkParity);
    ui->parityBox->addItem(tr("Space"), QSerialPort::SpaceParity);

    ui->stopBitsBox->addItem(QStringLiteral("1"), QSerialPort::OneStop);
    ui->stopBitsBox->addItem(QStringLiteral("1.5"), QSerialPort::OneAndHalfStop);
    ui->stopBitsBox->addItem(QStringLiteral("2"), QSerialPort::TwoStop);

    ui->flowControlBox->addItem(tr("None"), QSerialPort::NoFlowControl);
    ui->flowControlBox->addItem(tr("RTS/CTS"), QSerialPort::HardwareControl);
    ui->flowControlBox->addItem(tr("XON/XOFF"), QSerialPort::SoftwareControl);
}

void SettingsDialog::fillPortBox()
{
    ui->serialPortInfoListBox->clear();
    const QList<SerialPortEntry> ports = portLister();
    for (const SerialPortEntry &port : ports)
        ui->serialPortInfoListBox->addItem(port.portName, portInfoTexts(port));
    // Stands last, so that an index into `ports` is also the index in the box. With no ports it
    // sits at index 0, which is what preselectedPortIndex() returns for an empty list.
    ui->serialPortInfoListBox->addItem(tr("Custom"));
    // Setting the index that is already current would put "Custom" back into the cleared
    // edit text.
    const int preselected = preselectedPortIndex(ports, lastConnectedPort);
    if (ui->serialPortInfoListBox->currentIndex() != preselected)
        ui->serialPortInfoListBox->setCurrentIndex(preselected);
}

void SettingsDialog::collectSettings()
{
    currentSettings.portName = ui->serialPortInfoListBox->currentText();

    // A custom rate is read from the typed text: "250000" gives 250000, an empty text gives 0.
    // Listed rates come from the item data.
    if (ui->baudRateBox->currentIndex() == 4)
        currentSettings.baudRate = ui->baudRateBox->currentText().toInt();
    else
        currentSettings.baudRate = ui->baudRateBox->currentData().toInt();
    currentSettings.baudRateText = QString::number(currentSettings.baudRate);

    currentSettings.dataBits =
        static_cast<QSerialPort::DataBits>(ui->dataBitsBox->currentData().toInt());
    currentSettings.dataBitsText = ui->dataBitsBox->currentText();
    currentSettings.parity = static_cast<QSerialPort::Parity>(ui->parityBox->currentData().toInt());
    currentSettings.parityText = ui->parityBox->currentText();
    currentSettings.stopBits =
        static_cast<QSerialPort::StopBits>(ui->stopBitsBox->currentData().toInt());
    currentSettings.stopBitsText = ui->stopBitsBox->currentText();
    currentSettings.flowControl =
        static_cast<QSerialPort::FlowControl>(ui->flowControlBox->currentData().toInt());
    currentSettings.flowControlText = ui->flowControlBox->currentText();
}

// A listed device without a COM name, or a typed device path, gets its COM number here, so that
// the port travels on as "COM<n>" like every other.
QString SettingsDialog::resolvedPortName() const
{
    const QString name = currentSettings.portName;
    if (comNumberOfPortName(name))
        return name;
    // Text 4 is the system location, in the order set by portInfoTexts(). The custom entry has no
    // data, so its typed text is used, but only when it is an absolute path.
    const QStringList info = ui->serialPortInfoListBox->currentData().toStringList();
    QString device;
    if (info.size() > 4)
        device = info.at(4);
    else if (name.trimmed().startsWith(QLatin1Char('/')))
        device = name.trimmed();
    // Checked before comNameForDevice(), which can record a new number in ports.conf: a mistyped
    // path must not take one. The name then travels on unchanged.
    if (device.isEmpty() || !QFileInfo::exists(device))
        return name;
    const QString com = comNameForDevice(device);
    return com.isEmpty() ? name : com;
}
