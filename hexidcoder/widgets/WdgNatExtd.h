// PDF-2 editor of the national location protocols: additional data type, position source,
// 121.5 MHz device, and the national information or additional beacon type bits.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class WdgNatExtd;
}

class WdgNatExtd : public QWidget
{
    Q_OBJECT

public:
    explicit WdgNatExtd(QWidget *parent = nullptr);
    ~WdgNatExtd() override;

    // [bits 107-112: "110", additional data flag, position source, 121.5 MHz;
    //  rest: additional beacon type information (delta position) or national information].
    QStringList pdf2Bits();
    // Presets and locks the controls from the product information.
    void applyProductInfo();

signals:
    void sigUpdate();

private slots:
    void slotDeltaPosButton();
    void slotExtDeviceButton();
    void slotNat1215Mhz();
    void slotDefaultAddNat();
    void slotNatInfo();
    void slotAddNatInfo();

private:
    Ui::WdgNatExtd *ui;
    bool deltaPos = true;
    QString addDataFlagBit = QStringLiteral("1");
    QString posSourceBit = QStringLiteral("1");
    QString homingBit = QStringLiteral("1");
    QString natInfoBits = QString(20, QLatin1Char('0'));
    QString addInfoBits = QStringLiteral("000000");
    QStringList result{QStringLiteral("0"), QStringLiteral("0")};
};
