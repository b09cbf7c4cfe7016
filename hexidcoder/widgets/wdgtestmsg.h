// Encoder page of the test protocols: standard, national, RLS, RLS MMSI and ELT(DT)
// location tests, the test user protocol and orbitography data, with the position editor
// and one PDF-2 editor per protocol.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class wdgtestmsg;
}
class WdgLoc;
class WdgStdExtd;
class WdgNatExtd;
class WdgRLSExtd;
class WdgELTDTExtd;
class WdgTestBeaconExtd;
class WdgTestOrbExtd;

class wdgtestmsg : public QWidget
{
    Q_OBJECT

public:
    // parent must be the encoder widget: the editors' sigUpdate() go to its
    // slotUpdateHexId().
    explicit wdgtestmsg(QWidget *parent = nullptr);
    ~wdgtestmsg() override;

    // [PDF-1 bits 37-85, PDF-2 bits 107-132 (a short message takes the first six)].
    QStringList buildPdfBits();
    // Message bit 26: "1" for the test user and orbitography protocols, else "0".
    QString protocolFlag() const;
    void applyProductInfo();
    // Enables the protocols the catalogue allows for the size and selects the first.
    void applyAllowedProtocols(bool longMsg);
    void setLongMessage(bool longMsg);

signals:
    void sigUpdate();

private slots:
    void slotTestButton(bool enaButton);
    void slotSpinBoxTac(int value);
    void slotSpinBoxSN14(int value);
    void slotSpinBoxMMSI(int value);
    void slotSpinBoxStdSerialNb(int value);
    void slotSpinBoxNatSerialNb(int value);
    void slotELTDTBeacon();
    void slotTestUserData();

private:
    enum class Protocol { None, Standard, National, Rls, RlsMmsi, EltDt, TestUser, Orbitography };

    Protocol checkedProtocol() const;
    void updateTestSelection();

    Ui::wdgtestmsg *ui;
    bool longMessage = true;
    Protocol selected = Protocol::Standard;
    QString stdSerialBits = QString(24, QLatin1Char('0'));
    QString natSerialBits = QString(18, QLatin1Char('0'));
    QString tacBits = QStringLiteral("1110111111"); // 959, of the TAC 1959 shown at start
    QString rlsSerialBits = QStringLiteral("00000001100011");
    QString mmsiBits = QString(20, QLatin1Char('0'));
    QString eltDtIdBits = QString(24, QLatin1Char('0'));
    QString eltDtTypeBits = QStringLiteral("00");
    QString testUserData = QString(46, QLatin1Char('0'));
    QStringList result{QString(), QString()};

    WdgLoc *loc;
    WdgStdExtd *stdExtd;
    WdgNatExtd *natExtd;
    WdgRLSExtd *rlsExtd;
    WdgELTDTExtd *eltDtExtd;
    WdgTestBeaconExtd *beaconExtd;
    WdgTestOrbExtd *orbExtd;
};
