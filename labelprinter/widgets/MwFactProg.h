// Print widget of the factory programming and test record (A4 or A5 page, 300 dpi).
#ifndef LABELPRINTER_MWFACTPROG_H
#define LABELPRINTER_MWFACTPROG_H

#include <QDate>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include "UProdSql.h"

namespace Ui {
class MwFactProg;
}

class MwFactProg : public QWidget
{
    Q_OBJECT

public:
    // The second argument is not used (the record reports nothing of what it printed).
    MwFactProg(QWidget *parent, QList<QString> *unused = nullptr);
    ~MwFactProg() override;

    // At least 7 entries: product, message, batch, serial, (not read), battery month and year;
    // then the unprogrammed flag, the printer (11 or more) and the adjustments (17 or more).
    bool setPrintData(QList<QString> *printData);
    // Prints the record; false when data are missing or the print dialog is cancelled.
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
    QDate batteryExpiry() const;

    Ui::MwFactProg *ui;
    UProdSql *productSql = nullptr;
    QString printerName;
    int xOffset = 0;
    int yOffset = 0;
    double ratio = 1.0;
    QMetaObject::Connection brandConnection;
    QMetaObject::Connection modelConnection;
};

#endif
