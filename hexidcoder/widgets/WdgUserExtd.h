// PDF-2 editor of the user and user-location protocols: auxiliary radio-locating device,
// position source (long message), activation and emergency codes (short message).
#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

namespace Ui {
class WdgUserExtd;
}

class WdgUserExtd : public QWidget
{
    Q_OBJECT

public:
    explicit WdgUserExtd(QWidget *parent = nullptr);
    ~WdgUserExtd() override;

    void setLongMessage(bool longMsg);
    // Whether the page's beacon type is EPIRB (maritime emergency codes) and the size.
    void setEpirbType(bool epirb, bool longMsg);
    void applyProductInfo();
    // [auxiliary device bits 84-85, PDF-2 head: bit 107 (long) or bits 107-112 (short)].
    QStringList pdf2Bits();

signals:
    void sigUpdate();

private slots:
    void slotUser1215Mhz();
    void slotUser9GhzSart();
    void slotUserOtherAuxDev();
    void slotUserNoAux();
    void slotUserMeanAct();
    void slotComboBoxEmerCode(int index);
    void slotUserEncoPosDataSource();
    void slotDefaulDistresMsg();
    void slotFireCode();
    void slotMedCode();
    void slotDisCode();

private:
    Ui::WdgUserExtd *ui;
    bool longMessage = true;
    bool epirbType = false;
    QStringList result{QStringLiteral("01"), QStringLiteral("0")};
    QString auxBits = QStringLiteral("01");
    QString activationBit = QStringLiteral("1");
    QString emergencyFlagBit = QStringLiteral("0");
    QString natureBits = QStringLiteral("0000");
    QString fireBit = QStringLiteral("0");
    QString medicalBit = QStringLiteral("0");
    QString disabledBit = QStringLiteral("0");
    QString posSourceBit = QStringLiteral("1");
    // Maritime nature-of-distress codes: {code, text}, in combo order.
    QVector<QPair<QString, QString>> emergencyCodes;
};
