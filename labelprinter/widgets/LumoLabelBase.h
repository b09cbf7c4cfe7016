// What the Lumo front and rear labels share: the form, its product controls and slots, the
// fill from printData and the print path. The labels differ in their start settings, page and
// drawing.
#ifndef LABELPRINTER_LUMOLABELBASE_H
#define LABELPRINTER_LUMOLABELBASE_H

#include <QList>
#include <QString>
#include <QWidget>

class QPainter;
class QPrinter;

namespace Ui {
class LumoLabelForm;
}

inline namespace labelprinter {
class UProdSql;
}

class LumoLabelBase : public QWidget
{
    Q_OBJECT

public:
    ~LumoLabelBase() override;

    // Kinds 1 and 7 layout: 0 product, 1 message, 2 batch, 3 serial, 5 battery month,
    // 6 battery year, 9 "true" when unprogrammed, 10 printer (11 entries or more), 11 to 16
    // ratio, x and y offsets, paper, orientation, border (17 or more). False below 7 entries.
    bool setPrintData(QList<QString> *printData);
    // True without printing for an EPIRB product; else prints the page.
    bool printLabel();
    // Sets the page up on printer (margins 0, 300 dpi, no duplex, the form's paper and
    // orientation) and paints the label; false when painting cannot start.
    bool printOn(QPrinter *printer);

    double ratio() const { return m_ratio; }
    int xOffset() const { return m_xOffset; }
    int yOffset() const { return m_yOffset; }
    // Battery expiry as printed: from the fill, else the month and year of the form's boxes.
    QString batteryText() const;

protected:
    LumoLabelBase(QWidget *parent, const char *objectName, const char *fillName, int xOffset,
                  int yOffset, double ratio);

    // Page size of the label where it differs from the paper the form names.
    virtual void setUpPage(QPrinter *printer) = 0;
    // Paints the label with the painter set up for the page.
    virtual void paintLabel(QPainter *painter) = 0;

    QString product() const;
    QString registrationNotice() const;

    Ui::LumoLabelForm *ui;
    UProdSql *prodSql;
    QString printerName;
    QString m_batteryText;
    int m_xOffset;
    int m_yOffset;
    double m_ratio;

private slots:
    void slotEditModelComboBox();
    void slotTextModelComboBox();
    void slotHexIDEntered();
    void slotDoubleSpinBoxRatio(double value);
    void slotSpinBoxXOffset(int value);
    void slotSpinBoxYOffset(int value);

private:
    bool formComplete() const;
    void connectCombos();
    void disconnectCombos();

    const char *m_fillName;
};

#endif
