// Printing of a PDF form widget: the printer is settled, then the form is filled and printed.
#ifndef LABELPRINTER_PDFFORMPRINT_H
#define LABELPRINTER_PDFFORMPRINT_H

#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

// Shows text in edit, read-only when it is not empty and editable when it is.
void setTextLocked(QLineEdit *edit, const QString &text);

// Runs the print dialog (parent: form) unless printerName names an installed printer and
// takes the chosen printer's name into printerName; then fills and prints form formName.
// False when the dialog is cancelled or the form could not be filled or printed; in the
// second case a box without parent tells the operator that `document` (the form's name in the
// print chooser, such as "Programming Certificate") was not printed, and why.
bool printPdfFormOn(QWidget *form, const QString &document, QString *printerName,
                    const QString &formName, const QStringList &values);

#endif
