// Programming certificate (print kind 4): the programming data of one beacon, printed on the
// PDF form "<brand>_Prog_Certif".
#ifndef LABELPRINTER_MWPROGCERTFORM_H
#define LABELPRINTER_MWPROGCERTFORM_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class mwProgCertForm;
}

inline namespace labelprinter {
class UProdSql;
}

class mwProgCertForm : public QWidget
{
    Q_OBJECT

public:
    mwProgCertForm(QWidget *parent, QList<QString> *printedData);
    ~mwProgCertForm() override;

    // printData: 0 product, 1 complete message (36 digits), 2 serial number, 3 software
    // version, 4 printer (5 entries or more). False for fewer than 4 entries.
    bool setPrintData(QList<QString> *printData);
    // False when the form is incomplete, the print dialog is cancelled or printing failed.
    bool printForm();
    // Values of the form's placeholders, in placeholder order, dated today.
    QStringList formValues() const;
    QString formName() const;

private slots:
    void slotEditModelComboBox();

private:
    Ui::mwProgCertForm *ui;
    QString printerName;
    UProdSql *prodSql;
    QString versionText;
    QList<QString> *printedData;
};

#endif
