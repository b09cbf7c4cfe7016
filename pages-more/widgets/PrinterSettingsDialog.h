// The operator's print settings: label position settings per model and label type, the three
// printers, and a test print of a label with the settings on screen.
#ifndef VESSORA_PRINTERSETTINGSDIALOG_H
#define VESSORA_PRINTERSETTINGSDIALOG_H

#include <QDialog>
#include <QStringList>

class UPrefSql;
class QComboBox;

namespace Ui {
class PrinterSettingsDialog;
}

class PrinterSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrinterSettingsDialog(QWidget *parent);
    ~PrinterSettingsDialog() override;

    // The six label values on screen, in the stored order: ratio, offsetX, offsetY, size,
    // orientation, border.
    QStringList labelValues() const;

public slots:
    void slotSaveLabel();
    void slotSavePrinter();
    void slotPrint();
    void slotUpdateModelValues(QString model);
    void slotUpdateLabelValues(QString labelType);

private:
    void loadLabelSettings(QString model, QString labelType);
    static void fillPrinters(QComboBox *box, const QString &stored);

    Ui::PrinterSettingsDialog *ui;
    UPrefSql *prefSql;
};

#endif
