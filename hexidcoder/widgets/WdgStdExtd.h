// PDF-2 editor of the standard location protocols: position source and 121.5 MHz device.
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QRadioButton;
class QVBoxLayout;

class WdgStdExtd : public QWidget
{
    Q_OBJECT

public:
    explicit WdgStdExtd(QWidget *parent = nullptr);
    ~WdgStdExtd() override;

    // "1101", position source, 121.5 MHz device (6 bits).
    QString pdf2Bits() const;
    // Presets and locks the controls from the product information.
    void applyProductInfo();

signals:
    void sigUpdate();

private slots:
    void slotExtDeviceButton();
    void slotNat1215Mhz();

private:
    struct Form {
        QGridLayout *gridLayout = nullptr;
        QGroupBox *groupBoxStdPosSource = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QRadioButton *radioButtonStdIntDev = nullptr;
        QRadioButton *radioButtonStdExtDev = nullptr;
        QCheckBox *checkBoxStd1215MHz = nullptr;
    };

    Form *ui;
    QString posSourceBit = QStringLiteral("1");
    QString aux1215Bit = QStringLiteral("1");
};
