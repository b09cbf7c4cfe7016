// PDF-2 editor of the test user protocol: position source (long message) or six test data
// bits (short message).
#pragma once

#include <QString>
#include <QWidget>

struct WdgTestExtdForm;

class WdgTestBeaconExtd : public QWidget
{
    Q_OBJECT

public:
    explicit WdgTestBeaconExtd(QWidget *parent = nullptr);
    ~WdgTestBeaconExtd() override;

    // Bit 107 (position source) for a long message, bits 107-112 for a short one.
    QString pdf2Bits();
    void applyProductInfo();
    void setLongMessage(bool longMsg);

signals:
    void sigUpdate();

private slots:
    void slotUserEncoPosDataSource();
    void slotBeaTestExtd();

private:
    WdgTestExtdForm *ui;
    bool longMessage = true;
    QString sourceBit = QStringLiteral("1");
    QString dataBits = QStringLiteral("000000");
    QString result = QStringLiteral("0");
};
