// Encoder page of the user and user-location protocols: beacon type, user protocol and its
// identification fields, the position editor (long message) and the two user PDF-2 editors.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class WdgUserMsg;
}
class QLineEdit;
class QRadioButton;
class WdgLoc;
class WdgUserExtd;
class WdgUserExtdNat;

class WdgUserMsg : public QWidget
{
    Q_OBJECT

public:
    // parent must be the encoder widget: the editors' sigUpdate() go to its
    // slotUpdateHexId().
    explicit WdgUserMsg(QWidget *parent = nullptr);
    ~WdgUserMsg() override;

    void applyProductInfo();
    // Enables the beacon types the catalogue allows for the size and selects the first.
    void applyAllowedProtocols(bool longMsg);
    void setLongMessage(bool longMsg);
    // [PDF-1 bits 37-85, PDF-2 bits 107-112 (short) or 107-132 (long)].
    QStringList buildPdfBits();

signals:
    void sigUpdate();

private slots:
    void slotUserProtocolELT(bool checked);
    void slotUserProtocolEPIRB(bool checked);
    void slotUserProtocolPLB(bool checked);
    void slotVerifyParamExt(bool checked);
    void slotCSNatUseDefaultValues();
    void slotRadCall6CharMMSICode();
    void slotMarBeaconNb();
    void slotRadCall7CharCode();
    void slotRadCallSignBeaconNb();
    void slotAirMarkRegCode();
    void slotAirBeaconNb(int value);
    void slotAirAODCode();
    void slotAirAODSerialNb(int value);
    void slotComboBoxUnitICAO(int index);
    void slotAir24ICAOCode();
    void slot24ICAOAddBeacon(int value);
    void slotELTSerialNb(int value);
    void slotEPIRBSerialNb(int value);
    void slotPLBSerialNb(int value);
    void slotCSCertifNb(int value);
    void slotCSNatUseNb(int value);
    void slotOtherNatUseNb(int value);
    void slotUserNatData();

private:
    enum class BeaconType { Elt, Epirb, Plb };

    struct ProtocolButton {
        QRadioButton *radio;
        BeaconType type;
        int shortId;
        int longId;
    };

    QList<ProtocolButton> protocolButtons() const;
    QList<QRadioButton *> verifyButtons() const;
    void selectBeaconType(BeaconType type);
    void updateProtocolView();
    void renumberTitles();
    // Baudot text of an edit: the kept characters are written back when they differ.
    QString takeBaudotText(QLineEdit *edit, int length);

    Ui::WdgUserMsg *ui;

    QString marIdBits;
    QString rcsBits;
    QString marBeaconNbBits = QStringLiteral("001101");
    QString rcsBeaconNbBits = QStringLiteral("001101");
    QString regMarkBits;
    QString airBeaconNbBits = QStringLiteral("00");
    QString icaoBits = QString(24, QLatin1Char('0'));
    QString icaoBeaconNbBits = QStringLiteral("000000");
    QString aodBits;
    QString aodSerialBits = QString(12, QLatin1Char('0'));
    QString csNatUseBits = QString(10, QLatin1Char('0'));
    QString csCertBits = QString(10, QLatin1Char('0'));
    QString eltSerialBits = QString(20, QLatin1Char('0'));
    QString epirbSerialBits = QString(20, QLatin1Char('0'));
    QString plbSerialBits = QString(20, QLatin1Char('0'));
    QString otherNatUseNb = QStringLiteral("0000000000");
    QString natUseDataBits = QString(46, QLatin1Char('0'));
    QStringList result{QString(), QString()};

    int icaoBase = 16;
    int icaoDigits = 6;

    WdgLoc *loc;
    WdgUserExtd *userExtd;
    WdgUserExtdNat *userExtdNat;

    bool longMessage = true;
    bool showUserExtd = true;
    bool showUserExtdNat = false;
    bool typeElt = true;
    bool typeEpirb = false;
    bool typePlb = false;
    bool protAviation = true;
    bool protMaritime = false;
    bool protRcs = false;
    bool protSerial = false;
    bool protNatUse = false;
    bool csApproval = true;
    bool serialAod = false;
    bool serialIcao = false;
    bool serialAvia = false;
    bool serialMarFF = false;
    int textRewrites = 0;
};
