// PDF-2 editor of the national-use user protocol: position source (long message) or six
// national-use bits (short message).
#pragma once

#include <QString>
#include <QWidget>

class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

class WdgUserExtdNat : public QWidget
{
    Q_OBJECT

public:
    explicit WdgUserExtdNat(QWidget *parent = nullptr);
    ~WdgUserExtdNat() override;

    void setLongMessage(bool longMsg);
    void applyProductInfo();
    // Bit 107 (position source) for a long message, bits 107-112 (national use) for a short one.
    QString pdf2Bits();

signals:
    void sigUpdate();

private slots:
    void slotUserEncoPosDataSource();
    void slotNatUseExtd();

private:
    struct Form {
        QVBoxLayout *verticalLayout = nullptr;
        QGroupBox *groupBoxUserNatEncoPosDataSource = nullptr;
        QVBoxLayout *verticalLayout_2 = nullptr;
        QRadioButton *radioButtonUserNatInt = nullptr;
        QRadioButton *radioButtonUserNatExt = nullptr;
        QGroupBox *groupBoxUserNatUseExtd = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QLineEdit *lineEditUserNatUseExtd = nullptr;
    };

    Form *ui;
    bool longMessage = true;
    QString result = QStringLiteral("0");
    QString natUseBits = QStringLiteral("000000");
    QString posSourceBit = QStringLiteral("1");
};
