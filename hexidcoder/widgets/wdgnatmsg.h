// Encoder page of the national location protocols: beacon type, national identification
// number, the position editor and the national PDF-2 editor.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class wdgnatmsg;
}
class WdgLoc;
class WdgNatExtd;

class wdgnatmsg : public QWidget
{
    Q_OBJECT

public:
    // parent must be the encoder widget: the editors' sigUpdate() go to its
    // slotUpdateHexId().
    explicit wdgnatmsg(QWidget *parent = nullptr);
    ~wdgnatmsg() override;

    // Enables the beacon types by the catalogue; leaves no disabled ELT checked.
    void applyAllowedProtocols();
    // Keeps the default position and presets the PDF-2 editor from the product information.
    void applyProductInfo();
    // [PDF-1 bits 37-85, PDF-2 bits 107-132].
    QStringList buildPdfBits();

signals:
    void sigUpdate();

private slots:
    void slotNatMsg(int value);
    void slotNatUpdate(bool checked);

private:
    void refreshAllowedTypes();

    Ui::wdgnatmsg *ui;
    bool typeElt = true;
    bool typePlb = false;
    bool typeEpirb = false;
    QStringList result{QString(), QString()};
    QString natIdBits = QString(18, QLatin1Char('0'));
    WdgLoc *loc;
    WdgNatExtd *extd;
};
