// Choice of the programming pen's serial port and line parameters.
#ifndef VESSORA_SETTINGSDIALOG_H
#define VESSORA_SETTINGSDIALOG_H

#include "SerialSettings.h"
#include "SettingsDialogPorts.h"

#include <QDialog>

class QIntValidator;

namespace Ui {
class SettingsDialog;
}

class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // Source of the port list; the default lists the ports present (tests give their own).
    using PortLister = QList<SerialPortEntry> (*)();
    static void setPortLister(PortLister lister);
    // The port on which a beacon last answered, preselected when it is listed (the main window
    // keeps it up to date; empty: none).
    static void setLastConnectedPort(const QString &portName);

    explicit SettingsDialog(QWidget *parent = nullptr);
    ~SettingsDialog() override;

    SerialSettings chosenSettings() const;

signals:
    void sigAddSettings();

private slots:
    void showPortInfo(int index);
    void apply();
    void checkCustomBaudRatePolicy(int index);
    void checkCustomDevicePathPolicy(int index);

private:
    void fillParameterBoxes();
    void fillPortBox();
    void collectSettings();
    QString resolvedPortName() const;

    Ui::SettingsDialog *ui;
    SerialSettings currentSettings;
    QIntValidator *baudValidator;
};

#endif
