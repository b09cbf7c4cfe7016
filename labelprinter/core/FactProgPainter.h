// Drawing of the factory programming and test record at 300 dots per inch.
#ifndef LABELPRINTER_FACTPROGPAINTER_H
#define LABELPRINTER_FACTPROGPAINTER_H

#include <QString>
#include <QStringList>

class QPainter;

struct FactProgContent
{
    QString beaconType;
    QStringList values;     // the 15 values of the block, in line order
    QString ean;
    QString upca;
    QString serial;
    QString batteryDate;    // "MM/yyyy"
    QString hexId15;
    QString code39Family;
};

namespace FactProgRecord {

constexpr int kResolutionDpi = 300;

// The sixteen captions of the values block.
QStringList captions();
// The value block's text: each value on its line after a blank, then the signature line.
QString valuesText(const QStringList &values);
// "RLS" for options with "RLM1", else "Yes" with "GNSS", else "No".
QString gnssWord(const QString &options);

void paint(QPainter *painter, const FactProgContent &content, int x, int y, double ratio);

} // namespace FactProgRecord

#endif
