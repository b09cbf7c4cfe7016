// The print widget of each kind: how to build it, fill it and print it.
#ifndef LABELPRINTER_PRINTKINDS_H
#define LABELPRINTER_PRINTKINDS_H

#include <QList>
#include <QString>

class QWidget;

struct PrintKindEntry
{
    // Window title of the hosting dialog, or null to keep "Dialog".
    const char *title;
    // Builds the widget with the caller's parent (printedData kept by the kinds that report).
    QWidget *(*create)(QWidget *parent, QList<QString> *printedData);
    // setPrintData of the widget.
    bool (*fill)(QWidget *widget, QList<QString> *printData);
    // printLabel or printForm of the widget.
    bool (*print)(QWidget *widget);
};

// The entry of a kind, or null above 7. An entry without create marks a kind that is not built.
const PrintKindEntry *printKindEntry(unsigned kind);

// Adapters for the table: the widget's own fill and print operations.
template <class W> bool fillWidget(QWidget *w, QList<QString> *d) { return static_cast<W *>(w)->setPrintData(d); }
template <class W> bool printLabelOf(QWidget *w) { return static_cast<W *>(w)->printLabel(); }
template <class W> bool printFormOf(QWidget *w) { return static_cast<W *>(w)->printForm(); }

#endif
