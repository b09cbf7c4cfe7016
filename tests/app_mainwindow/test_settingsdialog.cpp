// Serial settings dialog: port list, preselection, details, custom entries, defaults, Apply,
// and the COM names given to devices.
#include "SettingsDialog.h"
#include "pty_pair.h"
#include "qt_test_env.h"

#include "com_port_map.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Runs the settings dialog on port lists supplied by the tests instead of those of the machine.
// The lister is a plain function, so lists reach it through namespace-scope variables that a test
// fills before it builds the dialog. The lister and the last connected port are static state
// shared by all dialogs, so a test that changes either puts it back. Combo box changes reach
// chosenSettings() only through Apply, while the preselected values are there from the start. The
// later tests also call the listing, filtering and naming functions directly, with temporary files
// in place of system ones.
Q_DECLARE_METATYPE(SerialPortEntry)

namespace {

// Kept at namespace scope because the lister takes no arguments; init() empties it before each
// test.
QList<SerialPortEntry> fakePorts;
QList<SerialPortEntry> listFakePorts() { return fakePorts; }

// A system list given to the real filtering, with a stand-in for /sys/class/tty.
QList<SerialPortEntry> systemPorts;
// Directory holding one subdirectory per device, each with an optional "type" file, laid out like
// the real one.
QString sysTtyRoot;
// Sends the list through the real filter, so the dialog sees devices already renamed to COM ports
// and phantoms already dropped.
QList<SerialPortEntry> listOffered() { return offeredSerialPorts(systemPorts, sysTtyRoot); }

// Without a location the path is built from the name, so port("COM3") lies at /dev/COM3.
// Manufacturer and serial number stay empty and the identifiers default to 0, which the dialog
// shows as N/A.
SerialPortEntry port(const QString &name, quint16 vid = 0, quint16 pid = 0,
                     const QString &location = QString())
{
    SerialPortEntry e;
    e.portName = name;
    e.description = QStringLiteral("USB serial");
    e.systemLocation = location.isEmpty() ? QStringLiteral("/dev/") + name : location;
    e.vendorId = vid;
    e.productId = pid;
    return e;
}

}

class TestSettingsDialog : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    // Searches all levels below the widget and returns null when the name or the type does not
    // match.
    template <class T> static T *child(QWidget *w, const char *name)
    {
        return w->findChild<T *>(QLatin1String(name));
    }

    // The order matters to callers: index 3 is the location, which
    // mappedPortPreselectedPhantomsLeftOut() reads on its own.
    static QStringList labels(SettingsDialog &d)
    {
        QStringList texts;
        for (const char *name : {"descriptionLabel", "manufacturerLabel", "serialNumberLabel",
                                 "locationLabel", "vidLabel", "pidLabel"})
            texts << child<QLabel>(&d, name)->text();
        return texts;
    }

    // Opening for writing creates an empty file, which is enough where a device path only has to
    // exist. It is closed when the function returns.
    QString makeFile(const QString &name)
    {
        const QString path = env.root() + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        // Installed once, before any dialog exists, and stays in force for all tests that do not
        // swap it.
        SettingsDialog::setPortLister(&listFakePorts);
    }

    void init()
    {
        fakePorts.clear();
        // Numbers recorded by one test would shift the free ones in the next and defeat the checks
        // that no file was written.
        QFile::remove(env.userDir() + QStringLiteral("/ports.conf"));
    }

    void noPortGivesOnlyCustom()
    {
        SettingsDialog d;
        auto *box = child<QComboBox>(&d, "serialPortInfoListBox");
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->itemText(0), QStringLiteral("Custom"));
        // "Custom" is the only entry and therefore current, which makes the box editable with an
        // empty text.
        QVERIFY(box->isEditable());
        QCOMPARE(box->currentText(), QString());
        QCOMPARE(labels(d), QStringList({"Description: N/A", "Manufacturer: N/A",
                                         "Serial number: N/A", "Location: N/A",
                                         "Vendor Identifier: N/A", "Product Identifier: N/A"}));

        box->lineEdit()->setText(QStringLiteral("COM7"));
        QTest::mouseClick(child<QPushButton>(&d, "applyButton"), Qt::LeftButton);
        QCOMPARE(d.chosenSettings().portName, QStringLiteral("COM7"));
        // The typed name is used but not added to the list.
        QCOMPARE(box->count(), 1);
    }

    void preselectsLastPenPort_data()
    {
        // A list of ports can be a data column because its element type is declared as a metatype
        // at the top.
        QTest::addColumn<QList<SerialPortEntry>>("ports");
        QTest::addColumn<int>("current");
        // A pen is recognised by vendor and product together. COM2 differs in the vendor, so the
        // pens are at 0 and 2 and the last one wins.
        QTest::newRow("two pens") << QList<SerialPortEntry>{port("COM1", 0x0483, 0x5740),
                                                            port("COM2", 0x1234, 0x5740),
                                                            port("COM3", 0x0483, 0x5740)}
                                  << 2;
        // COM4 has the pen's vendor but another product, so nothing matches and the first entry is
        // taken.
        QTest::newRow("no pen") << QList<SerialPortEntry>{port("COM4", 0x0483, 0x5741),
                                                          port("COM5")}
                                << 0;
        SerialPortEntry mapped = port("COM6");
        mapped.mapped = true;
        SerialPortEntry alsoMapped = port("COM8");
        alsoMapped.mapped = true;
        // Pens are at 0 and 3 and mapped ports at 1 and 2. A mapped port goes before any pen, and
        // among mapped ports the first wins, giving 1.
        QTest::newRow("mapped before pens")
            << QList<SerialPortEntry>{port("COM1", 0x0483, 0x5740), mapped, alsoMapped,
                                      port("COM3", 0x0483, 0x5740)}
            << 1;
    }

    void preselectsLastPenPort()
    {
        QFETCH(QList<SerialPortEntry>, ports);
        QFETCH(int, current);
        fakePorts = ports;
        SettingsDialog d;
        auto *box = child<QComboBox>(&d, "serialPortInfoListBox");
        // The extra entry is "Custom", which follows the listed ports.
        QCOMPARE(box->count(), ports.size() + 1);
        QCOMPARE(box->currentIndex(), current);
        QVERIFY(!box->isEditable());
        // Read without pressing Apply, so the preselected port must already be in the settings.
        QCOMPARE(d.chosenSettings().portName, ports[current].portName);
    }

    // The port on which a beacon last answered goes before mapped ports and pens; one that is
    // not listed changes nothing.
    void preselectsLastConnectedPort()
    {
        SerialPortEntry mapped = port("COM6");
        mapped.mapped = true;
        // One candidate for each rule: a mapped port, a pen and a plain port that would win only
        // by being the last connected.
        fakePorts = {mapped, port("COM1", 0x0483, 0x5740), port("COM9")};
        SettingsDialog::setLastConnectedPort(QStringLiteral("COM9"));
        {
            SettingsDialog d;
            QCOMPARE(d.chosenSettings().portName, QStringLiteral("COM9"));
        }
        // COM4 is not in the list, so the choice falls back to the mapped COM6, ahead of the pen
        // on COM1.
        SettingsDialog::setLastConnectedPort(QStringLiteral("COM4"));
        {
            SettingsDialog d;
            QCOMPARE(d.chosenSettings().portName, QStringLiteral("COM6"));
        }
        // The value is static and would otherwise steer the preselection in later tests.
        SettingsDialog::setLastConnectedPort(QString());
    }

    void showsPortDetails()
    {
        SerialPortEntry pen = port("COM3", 0x0483, 0x5740);
        pen.manufacturer = QStringLiteral("Maker");
        pen.serialNumber = QStringLiteral("SN42");
        SerialPortEntry bare = port("COM4");
        bare.description.clear();
        fakePorts = {pen, bare};
        SettingsDialog d;
        // Identifiers are shown in hexadecimal without leading zeros, so 0x0483 reads 483.
        QCOMPARE(labels(d), QStringList({"Description: USB serial", "Manufacturer: Maker",
                                         "Serial number: SN42", "Location: /dev/COM3",
                                         "Vendor Identifier: 483", "Product Identifier: 5740"}));
        // The details follow the selection at once, without Apply.
        child<QComboBox>(&d, "serialPortInfoListBox")->setCurrentIndex(1);
        QCOMPARE(labels(d), QStringList({"Description: N/A", "Manufacturer: N/A",
                                         "Serial number: N/A", "Location: /dev/COM4",
                                         "Vendor Identifier: N/A", "Product Identifier: N/A"}));
    }

    void defaultsWithoutOperatorAction()
    {
        fakePorts = {port("COM2")};
        SettingsDialog d;
        // Each setting is held both as a value and as the text shown for it, and both are checked
        // so that they cannot drift apart.
        const SerialSettings s = d.chosenSettings();
        QCOMPARE(s.portName, QStringLiteral("COM2"));
        QCOMPARE(s.baudRate, 9600);
        QCOMPARE(s.baudRateText, QStringLiteral("9600"));
        QCOMPARE(s.dataBits, QSerialPort::Data8);
        QCOMPARE(s.dataBitsText, QStringLiteral("8"));
        QCOMPARE(s.parity, QSerialPort::NoParity);
        QCOMPARE(s.parityText, QStringLiteral("None"));
        QCOMPARE(s.stopBits, QSerialPort::OneStop);
        QCOMPARE(s.stopBitsText, QStringLiteral("1"));
        QCOMPARE(s.flowControl, QSerialPort::NoFlowControl);
        QCOMPARE(s.flowControlText, QStringLiteral("None"));
    }

    // "40000001" stops at 4000000 because the eighth digit is refused, and "12ab" keeps only its
    // digits. An empty field yields 0.
    void customBaudRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rate");
        QTest::newRow("250000") << "250000" << 250000;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("longer than the range") << "40000001" << 4000000;
        QTest::newRow("letters") << "12ab" << 12;
    }

    void customBaudRate()
    {
        QFETCH(QString, typed);
        QFETCH(int, rate);
        fakePorts = {port("COM2")};
        SettingsDialog d;
        auto *baud = child<QComboBox>(&d, "baudRateBox");
        QVERIFY(!baud->isEditable());
        // Index 4 is the last of five entries and the one that allows typing.
        baud->setCurrentIndex(4);
        QVERIFY(baud->isEditable());
        QCOMPARE(baud->currentText(), QString());
        // Keys are sent one by one so that the field can refuse each of them; setText() would
        // bypass the validator.
        QTest::keyClicks(baud->lineEdit(), typed);
        QTest::mouseClick(child<QPushButton>(&d, "applyButton"), Qt::LeftButton);
        QCOMPARE(d.chosenSettings().baudRate, rate);
        // The text is rebuilt from the number, so an empty field gives "0" and not an empty
        // string.
        QCOMPARE(d.chosenSettings().baudRateText, QString::number(rate));
        QCOMPARE(baud->count(), 5);

        // Going back to a listed rate must lock the box again.
        baud->setCurrentIndex(3);
        QVERIFY(!baud->isEditable());
    }

    void applyEmitsOnceAndHides()
    {
        fakePorts = {port("COM2"), port("COM5")};
        SettingsDialog d;
        d.show();
        child<QComboBox>(&d, "serialPortInfoListBox")->setCurrentIndex(1);
        // Index 3 stands for Mark parity, and index 1 in the next box for one and a half stop
        // bits, as the checks below confirm.
        child<QComboBox>(&d, "parityBox")->setCurrentIndex(3);
        child<QComboBox>(&d, "stopBitsBox")->setCurrentIndex(1);
        // A copy taken inside the slot shows that the new settings are stored before the signal
        // goes out, not after it.
        SerialSettings inSlot;
        int calls = 0;
        connect(&d, &SettingsDialog::sigAddSettings, this, [&] {
            ++calls;
            inSlot = d.chosenSettings();
        });
        // The box already shows COM5, but until Apply the settings still hold the preselected
        // COM2.
        QCOMPARE(d.chosenSettings().portName, QStringLiteral("COM2"));
        QTest::mouseClick(child<QPushButton>(&d, "applyButton"), Qt::LeftButton);
        QCOMPARE(calls, 1);
        QVERIFY(!d.isVisible());
        QCOMPARE(inSlot.portName, QStringLiteral("COM5"));
        QCOMPARE(inSlot.parity, QSerialPort::MarkParity);
        QCOMPARE(inSlot.parityText, QStringLiteral("Mark"));
        QCOMPARE(inSlot.stopBits, QSerialPort::OneAndHalfStop);
        QCOMPARE(inSlot.stopBitsText, QStringLiteral("1.5"));
    }

    // A device without a COM name, chosen or typed, gets the lowest free number in ports.conf;
    // nothing is recorded before Apply.
    void unmappedDeviceGetsComNumber_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("listed") << false;
        QTest::newRow("typed path") << true;
    }

    void unmappedDeviceGetsComNumber()
    {
        QFETCH(bool, typed);
        // Each row uses its own file, so the two devices cannot be confused.
        const QString device = makeFile(typed ? "typed-device" : "listed-device");
        if (!typed)
            fakePorts = {port("ttyUSB7", 0, 0, device)};
        SettingsDialog d;
        // In this row the port list is empty, so "Custom" is current and the box has a line edit;
        // with a listed port current it would have none.
        if (typed)
            child<QComboBox>(&d, "serialPortInfoListBox")->lineEdit()->setText(device);
        QVERIFY(!QFile::exists(env.userDir() + QStringLiteral("/ports.conf")));
        QTest::mouseClick(child<QPushButton>(&d, "applyButton"), Qt::LeftButton);

        const QString name = d.chosenSettings().portName;
        const int n = comNumberOfPortName(name);
        // Zero means that the name is not a valid COM name, so the lookups below need a positive
        // number.
        QVERIFY2(n > 0, qPrintable(name));
        // The same device must come back by number, by port name and from the file itself, so the
        // new entry is both stored and usable.
        QCOMPARE(QString::fromStdString(portmap::deviceForCom(n)), device);
        QCOMPARE(devicePathForPortName(name), device);
        QCOMPARE(QString::fromStdString(portmap::readPortsConf()[n]), device);
    }

    // The real list: mapped pseudo-terminals and ports.conf entries appear under their COM
    // names; a mapping to a missing device does not.
    void presentPortsListMappedDevices()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        qputenv("VESSORA_COM3", pty.slavePath().c_str());
        const QString file = makeFile("conf-device");
        // Number 4 points to an existing file and 5 to a missing one, so only the first may appear
        // in the list.
        QVERIFY(portmap::writePortsConf({{4, file.toStdString()}, {5, "/no/such/device"}}));

        const QList<SerialPortEntry> ports = presentSerialPorts();
        // Dropped before the first check, because a failing check returns early and would leave
        // the mapping to later tests.
        qunsetenv("VESSORA_COM3");
        QStringList names, locations;
        for (const SerialPortEntry &p : ports) {
            names << p.portName;
            locations << p.systemLocation;
        }
        QVERIFY2(names.contains("COM3"), qPrintable(names.join(',')));
        QCOMPARE(locations.at(names.indexOf("COM3")), QString::fromStdString(pty.slavePath()));
        QVERIFY(names.contains("COM4"));
        QVERIFY(!names.contains("COM5"));
        // removeDuplicates() returns how many names it removed, so 0 means each name occurs once.
        // It changes the list, so it comes last.
        QCOMPARE(names.removeDuplicates(), 0);
    }

    // A new user's first Connect: the kernel lists legacy UARTs without hardware, a real one
    // and a pen, and the simulator is mapped to COM1. The phantoms are not offered, COM1 is
    // preselected and Apply hands it out as it is, recording nothing.
    void mappedPortPreselectedPhantomsLeftOut()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        qputenv("VESSORA_COM1", pty.slavePath().c_str());
        sysTtyRoot = env.root() + QStringLiteral("/sys-class-tty");
        // A type of 0 marks a port without hardware, so ttyS0 to ttyS2 must vanish and only ttyS3
        // is kept.
        const QList<QPair<QString, QByteArray>> types = {
            {"ttyS0", "0\n"}, {"ttyS1", "0\n"}, {"ttyS2", "0\n"}, {"ttyS3", "4\n"}};
        systemPorts.clear();
        for (const auto &t : types) {
            QVERIFY(QDir().mkpath(sysTtyRoot + QLatin1Char('/') + t.first));
            QFile f(sysTtyRoot + QLatin1Char('/') + t.first + QStringLiteral("/type"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(t.second);
            SerialPortEntry e = port(t.first);
            e.description.clear();
            systemPorts << e;
        }
        // A pen is included to show that the mapped COM1 is still preferred to it.
        systemPorts << port("ttyACM0", 0x0483, 0x5740);
        SettingsDialog::setPortLister(&listOffered);
        SettingsDialog d;
        // The dialog has taken its list during construction, so the lister and the variable are
        // restored before any check can return early.
        SettingsDialog::setPortLister(&listFakePorts);
        qunsetenv("VESSORA_COM1");

        auto *box = child<QComboBox>(&d, "serialPortInfoListBox");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        // ttyS3 is COM4 by the /dev/ttyS<n-1> rule; ttyS0 is not COM1, which is mapped.
        QCOMPARE(items, QStringList({"COM4", "ttyACM0", "COM1", "Custom"}));
        QCOMPARE(box->currentText(), QStringLiteral("COM1"));
        QCOMPARE(labels(d).at(3), QStringLiteral("Location: ") + pty.slavePath().c_str());
        QTest::mouseClick(child<QPushButton>(&d, "applyButton"), Qt::LeftButton);
        QCOMPARE(d.chosenSettings().portName, QStringLiteral("COM1"));
        // init() removed the file, so its absence shows that neither opening the dialog nor Apply
        // wrote one.
        QVERIFY(!QFile::exists(env.userDir() + QStringLiteral("/ports.conf")));
    }

    void phantomLegacyUarts_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QByteArray>("type"); // empty: no type file
        QTest::addColumn<bool>("phantom");
        QTest::newRow("unknown type") << "/dev/ttyS0" << QByteArray("0\n") << true;
        QTest::newRow("16550A") << "/dev/ttyS0" << QByteArray("4\n") << false;
        QTest::newRow("no type file") << "/dev/ttyS0" << QByteArray() << false;
        // A failed number conversion also yields 0, so this row makes sure that unreadable text is
        // not taken for type 0.
        QTest::newRow("unreadable text") << "/dev/ttyS0" << QByteArray("x") << false;
        // Type 0 counts only for ttyS devices; this row and the next have the same file content
        // and must be kept.
        QTest::newRow("USB adapter") << "/dev/ttyUSB0" << QByteArray("0\n") << false;
        QTest::newRow("pseudo-terminal") << "/dev/pts/3" << QByteArray("0\n") << false;
    }

    void phantomLegacyUarts()
    {
        QFETCH(QString, device);
        QFETCH(QByteArray, type);
        QFETCH(bool, phantom);
        // A separate directory for each row keeps a type file written by an earlier row out of the
        // "no type file" case.
        const QString root = env.root() + QStringLiteral("/phantom-") + QTest::currentDataTag();
        // Takes the last part of the path, so /dev/pts/3 gives "3".
        const QString name = device.section(QLatin1Char('/'), -1);
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + name));
        // Empty content means that the file is not created at all, though its directory still
        // exists.
        if (!type.isEmpty()) {
            QFile f(root + QLatin1Char('/') + name + QStringLiteral("/type"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(type);
        }
        QCOMPARE(isPhantomLegacyUart(device, root), phantom);
    }

    // Zero is the answer for anything that is not a COM name. Case does not matter, while COM0,
    // COM256 and a name with trailing characters are refused.
    void portNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("COM7") << "COM7" << 7;
        QTest::newRow("com12") << "com12" << 12;
        QTest::newRow("COM0") << "COM0" << 0;
        QTest::newRow("COM256") << "COM256" << 0;
        QTest::newRow("ttyUSB0") << "ttyUSB0" << 0;
        QTest::newRow("COM1x") << "COM1x" << 0;
    }

    void portNames()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(comNumberOfPortName(name), number);
    }
};

// Widgets need the QApplication that this macro creates, and the moc output is included after it
// because the test class lives in this source file.
QTEST_MAIN(TestSettingsDialog)
#include "test_settingsdialog.moc"
