// Print widget of the Tarn2 label pair (50 x 20 mm page, 2540 dpi).
#ifndef LABELPRINTER_MWTARN2LBL_H
#define LABELPRINTER_MWTARN2LBL_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class mwTarn2Lbl;
}

class mwTarn2Lbl : public QWidget
{
    Q_OBJECT

public:
    explicit mwTarn2Lbl(QWidget *parent = nullptr);
    ~mwTarn2Lbl() override;

    // [serial number, hex ID, "true" for K7M, Data Matrix text, printer name]; missing entries
    // read as empty texts. False only for a null list.
    bool setPrintData(QList<QString> *printData);
    // Prints the pair; false when the operator cancels the print dialog.
    bool printLabel();

signals:
    void sigSavePrefs(QString, QString);

public slots:
    void slotUserPrinter(QList<QString> lines);

private slots:
    void slotSavePos();
    void slotRatio(double value);
    void slotXPos(int value);
    void slotYPos(int value);
    void slotSeparLabel(int value);

private:
    void readPrintSettings();
    bool drawLabels(const QStringList &items);

    Ui::mwTarn2Lbl *ui;
    QString printerName;
    int xOffset;
    int yOffset;
    int separation;
    double ratio;
};

#endif
