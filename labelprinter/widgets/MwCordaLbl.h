// Print widget of the Corda EPIRB box label (A4 or A5 page, 300 dpi).
#ifndef LABELPRINTER_MWCORDALBL_H
#define LABELPRINTER_MWCORDALBL_H

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include "UProdSql.h"

namespace Ui {
class MwCordaLbl;
}

class MwCordaLbl : public QWidget
{
    Q_OBJECT

public:
    MwCordaLbl(QWidget *parent, QList<QString> *printedData);
    ~MwCordaLbl() override;

    // At least 7 entries (product, message, batch, serial, AIS ID, battery month and year, then
    // optionally HRU month and year, unprogrammed flag, printer, adjustments); missing entries
    // keep the form's values. Asks for the vessel name unless the beacon is unprogrammed.
    bool setPrintData(QList<QString> *printData);
    // Prints the label; false when data are missing or the print dialog is cancelled.
    bool printLabel();

private slots:
    void slotEditModelComboBox();
    void slotTextModelComboBox();
    void slotHexIDEntered();
    void slotDoubleSpinBoxRatio(double value);
    void slotSpinBoxXOffset(int value);
    void slotSpinBoxYOffset(int value);

private:
    void initFields();
    void connectChoices();
    void disconnectChoices();
    void showAisFor(const QString &model);

    Ui::MwCordaLbl *ui;
    QString hexId15;
    UProdSql *productSql = nullptr;
    QList<QString> *printedData;
    QString printerName;
    int xOffset = 0;
    int yOffset = 0;
    double ratio = 0.76;
    QMetaObject::Connection brandConnection;
    QMetaObject::Connection hruConnection;
    QMetaObject::Connection modelConnection;
};

#endif
