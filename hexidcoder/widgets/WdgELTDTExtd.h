// PDF-2 editor of the ELT(DT) protocols: activation, altitude, location freshness and the
// rotating field (location or three-letter designator).
#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class WdgELTDTExtd;
}

class WdgELTDTExtd : public QWidget
{
    Q_OBJECT

public:
    explicit WdgELTDTExtd(QWidget *parent = nullptr);
    ~WdgELTDTExtd() override;

    // Activation, altitude, freshness (8 bits); with the 3LD rotating field also the spare
    // bits and the designator (26 bits).
    QString pdf2Bits() const;
    void applyProductInfo();

signals:
    void sigUpdate();

private slots:
    void slotELTDTManualButton();
    void slotELTDTAutoBeaconButton();
    void slotELTDTAutoOtherButton();
    void slotELTDTOtherButton();
    void slotELTDTCurrentLocButton();
    void slot3LDButton(bool ena);
    void slotComboBoxELTDTAltSea(int index);
    void slotUpdate3LD();

private:
    QString freshnessFromRadios() const;

    Ui::WdgELTDTExtd *ui;
    QString activationBits = QStringLiteral("00");
    QString altitudeBits = QStringLiteral("1111");
    QString freshnessBits = QStringLiteral("01");
    QString designatorBits = QStringLiteral("100010100101010"); // ZLR
    QString spareBits = QStringLiteral("000");
};
