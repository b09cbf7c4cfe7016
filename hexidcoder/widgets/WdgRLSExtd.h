// PDF-2 editor of the RLS protocols: position source, 121.5 MHz device, return-link
// requests and feedback, RLS provider.
#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class WdgRLSExtd;
}

class WdgRLSExtd : public QWidget
{
    Q_OBJECT

public:
    explicit WdgRLSExtd(QWidget *parent = nullptr);
    ~WdgRLSExtd() override;

    // Position source, 121.5 MHz, RLM type-1/2 accepted, RLM type-1/2 received,
    // provider (8 bits).
    QString pdf2Bits() const;
    void applyProductInfo();

signals:
    void sigUpdate();

private slots:
    void slotExtDeviceButton();
    void slotNat1215Mhz();
    void slotRLMAcc1();
    void slotRLMAcc2();
    void slotRLMFb1();
    void slotRLMFb2();
    void slotGalileoButton();
    void slotGlonassButton();
    void slotOtherProviderButton();

private:
    Ui::WdgRLSExtd *ui;
    QString posSourceBit = QStringLiteral("1");
    QString aux1215Bit = QStringLiteral("1");
    QString rlmAcc1Bit = QStringLiteral("1");
    QString rlmAcc2Bit = QStringLiteral("0");
    QString rlmFb1Bit = QStringLiteral("0");
    QString rlmFb2Bit = QStringLiteral("0");
    QString providerBits = QStringLiteral("01");
};
