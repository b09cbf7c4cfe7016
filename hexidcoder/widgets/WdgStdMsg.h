// Encoder page of the standard location protocols: beacon type, identification protocol
// and its fields, the position editor and the three PDF-2 editors.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class WdgStdMsg;
}
class QRadioButton;
class WdgLoc;
class WdgStdExtd;
class WdgRLSExtd;
class WdgELTDTExtd;

class WdgStdMsg : public QWidget
{
    Q_OBJECT

public:
    // parent must be the encoder widget: the editors' sigUpdate() go to its
    // slotUpdateHexId().
    explicit WdgStdMsg(QWidget *parent = nullptr);
    ~WdgStdMsg() override;

    // Enables the beacon types and protocols by the catalogue's allowed protocols.
    void applyAllowedProtocols();
    // Presets and locks controls from the product information.
    void applyProductInfo();
    // [PDF-1 bits 37-85, PDF-2 bits 107-132].
    QStringList buildPdfBits();

signals:
    void sigUpdate();

private slots:
    void slotStdELTButton(bool ena);
    void slotStdELTDTButton(bool ena);
    void slotStdEPIRBButton(bool ena);
    void slotStdPLBButton(bool ena);
    void slotVerifyExt(bool ena);
    void slotMMSIcode(int value);
    void slotSpinBoxBeaconNb(int value);
    void slotSpinBoxEpirbNb(int value);
    void slotComboBoxUnitICAO(int index);
    void slot24ICAOcode();
    void slotAODCode();
    void slotAirReg();
    void slotSpinBoxSN9(int value);
    void slotSpinBoxTac(int value);
    void slotSpinBoxSN14(int value);
    void slotSpinBoxRlsTac(int value);
    void slotSpinBoxRlsSN14(int value);

private:
    enum class BeaconType { Elt, EltDt, Epirb, Plb };
    struct Radios {
        bool elt, eltDt, epirb, plb;
        bool sn, icao, aod, arm, rls, mmsi, rlsMmsi;
    };
    struct OfferedProtocol {
        QRadioButton *radio;
        int id;
    };

    void applyEltType();
    void applyEltDtType();
    void applyEpirbType();
    void applyPlbType();
    void applyType(BeaconType type);
    void updateExtensionEditor();
    Radios snapshot() const;
    QString identificationBits(const Radios &r) const;

    Ui::WdgStdMsg *ui;
    bool stdEditorInUse = true;
    bool rlsEditorInUse = false;
    bool eltDtEditorInUse = false;
    Radios radios{};
    int icaoBase = 16;
    int icaoDigits = 6;

    QString mmsiBits = QString(20, QLatin1Char('0'));
    QString beaconNumberBits = QStringLiteral("0000");
    QString rlsEpirbNumberBits = QStringLiteral("00");
    QString icaoBits = QString(24, QLatin1Char('0'));
    QString aodBits = QStringLiteral("110001100011000");
    QString armBits;
    QString serial9Bits = QString(9, QLatin1Char('0'));
    QString tacBits = QString(10, QLatin1Char('0'));
    QString serial14Bits = QString(14, QLatin1Char('0'));
    QString rlsTacBits = QString(10, QLatin1Char('0'));
    QString rlsSerialBits = QString(14, QLatin1Char('0'));

    QStringList result{QString(), QString()};

    WdgLoc *loc;
    WdgStdExtd *stdExtd;
    WdgRLSExtd *rlsExtd;
    WdgELTDTExtd *eltDtExtd;
};
