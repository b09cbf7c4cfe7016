/*
 * Paints a one-page record on a painter supplied by the caller: a bold title, a block of sixteen
 * caption and value lines, and below it a five-row table with barcodes. The values come ready-made
 * in the content structure, and valuesText turns them into text whose lines must match those of
 * captions. Coordinates are units of a 300 dpi page, while font sizes are in points, so the
 * proportions hold only on a device of that resolution. Painting runs from top to bottom, and each
 * section sets its own font first.
 */
#include "FactProgPainter.h"

#include "FittedText.h"
#include "UBarcode.h"

#include <QFont>
#include <QPainter>

namespace FactProgRecord {

namespace {

const char kCrLf[] = "\r\n";
// The leading blank matches the one valuesText puts before each value, so the signature line
// starts in the same column.
const QString kSignature = QStringLiteral(" ") + QString(38, QLatin1Char('_'));

void setFont(QPainter *painter, const QString &family, int pointSize, bool bold)
{
    QFont font(family);
    font.setPointSize(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    painter->setFont(font);
}

// Draws the frame from 118 to 2360 across and 1400 to 3400 down, with a column line at 918. The
// cell rectangles in paint repeat these numbers, so both must change together.
void drawGrid(QPainter *painter, int x, int y)
{
    const QPen kept = painter->pen();
    QPen pen = kept;
    pen.setWidth(2);
    pen.setColor(QColor(0, 0, 0, 255));
    painter->setPen(pen);
    painter->drawLine(x + 118, y + 1400, x + 118, y + 3400);
    painter->drawLine(x + 2360, y + 1400, x + 2360, y + 3400);
    painter->drawLine(x + 118, y + 1400, x + 2360, y + 1400);
    painter->drawLine(x + 118, y + 3400, x + 2360, y + 3400);
    painter->drawLine(x + 918, y + 1400, x + 918, y + 3400);
    // Gives the inner lines at 1800, 2200, 2600 and 3000, hence five rows of 400 units.
    for (int row = 1800; row <= 3000; row += 400)
        painter->drawLine(x + 118, y + row, x + 2360, y + row);
    painter->setPen(kept);
}

} // namespace

QStringList captions()
{
    return {QStringLiteral("Programmed state: "), QStringLiteral("Model: "), QStringLiteral("Part Number: "),
            QStringLiteral("Batch Number: "),     QStringLiteral("Serial Number: "), QStringLiteral("Battery Expiry: "),
            QStringLiteral("GNSS: "),             QStringLiteral("Deployement: "), QStringLiteral("Coded Data: "),
            QStringLiteral("15 Hex Id: "),        QStringLiteral("Checksum: "), QStringLiteral("Full Hex: "),
            QStringLiteral("Country: "),          QStringLiteral("Protocol: "), QStringLiteral("Programming Date: "),
            QStringLiteral("Programmed by: ")};
}

QString valuesText(const QStringList &values)
{
    QStringList lines;
    // A short list gives blank lines, because value(i) returns an empty text past the end, and
    // entries after the fifteenth are ignored. With the signature this makes sixteen lines, one
    // for each caption.
    for (int i = 0; i < 15; ++i)
        lines << QLatin1Char(' ') + values.value(i);
    lines << kSignature;
    return lines.join(QLatin1String(kCrLf));
}

QString gnssWord(const QString &options)
{
    // Tested first, so options holding both words give "RLS" and not "Yes".
    if (options.contains(QLatin1String("RLM1")))
        return QStringLiteral("RLS");
    if (options.contains(QLatin1String("GNSS")))
        return QStringLiteral("Yes");
    return QStringLiteral("No");
}

void paint(QPainter *painter, const FactProgContent &c, int x, int y, double ratio)
{
    // The scale comes before any drawing, so x and y are scaled too: x = 100 at ratio 0.5 shifts
    // by 50 device units. It multiplies the painter's transform and is still in force on return.
    painter->scale(ratio, ratio);
    drawGrid(painter, x, y);
    const QString arial = QStringLiteral("Arial");
    setFont(painter, arial, 19, true);
    FittedText::draw(painter, QRect(x, y + 40, 2478, 100), Qt::AlignCenter,
                     QStringLiteral("%1 FACTORY PROGRAMMING/TEST RECORD").arg(c.beaconType));
    // Captions and values share one size so that their lines stay side by side.
    setFont(painter, arial, 14, false);
    // Both rectangles have the same top and height and are aligned to the top, so line n of one
    // side is level with line n of the other.
    const QList<FittedText::Item> block{
        {QRect(x, y + 220, 1150, 1100), Qt::AlignRight | Qt::AlignTop, captions().join(QLatin1String(kCrLf))},
        {QRect(x + 1150, y + 220, 1300, 1100), Qt::AlignLeft | Qt::AlignTop, valuesText(c.values)}};
    painter->setFont(FittedText::fitting(painter, painter->font(), block));
    for (const FittedText::Item &item : block)
        painter->drawText(item.rect, item.flags, item.text);

    setFont(painter, arial, 18, true);
    // Without a code the caption is left out, but its row stays empty in the grid and the rows
    // below keep their places.
    if (!c.ean.isEmpty())
        FittedText::draw(painter, QRect(x + 118, y + 1400, 800, 400), Qt::AlignCenter, QStringLiteral("EAN13"));
    if (!c.upca.isEmpty())
        FittedText::draw(painter, QRect(x + 118, y + 1800, 800, 400), Qt::AlignCenter, QStringLiteral("UPC-A"));
    FittedText::draw(painter, QRect(x + 118, y + 2200, 800, 400), Qt::AlignCenter, QStringLiteral("Serial Number"));
    FittedText::draw(painter, QRect(x + 118, y + 2600, 800, 400), Qt::AlignCenter,
                     QStringLiteral("Battery\r\nExpiry Date"));
    FittedText::draw(painter, QRect(x + 118, y + 3000, 800, 400), Qt::AlignCenter, QStringLiteral("15 Hex Id"));

    setFont(painter, arial, 12, false);
    UBarcode barcode;
    if (!c.ean.isEmpty())
        barcode.drawBarcode(UBarcode::Ean13, c.ean, painter, QRectF(x + 1278, y + 1466, 721, 266));
    if (!c.upca.isEmpty())
        barcode.drawBarcode(UBarcode::UpcA, c.upca, painter, QRectF(x + 1278, y + 1866, 721, 266));

    // Code 39 is drawn as plain text in a barcode font, with '*' as its start and stop character.
    // Without that font the same text appears in the default family.
    setFont(painter, c.code39Family.isEmpty() ? QFont().family() : c.code39Family, 18, false);
    FittedText::draw(painter, QRect(x + 918, y + 2200, 1442, 400), Qt::AlignCenter, QStringLiteral("*%1*").arg(c.serial));
    FittedText::draw(painter, QRect(x + 918, y + 2600, 1442, 400), Qt::AlignCenter,
                     QStringLiteral("*%1*").arg(c.batteryDate));
    FittedText::draw(painter, QRect(x + 918, y + 3000, 1442, 400), Qt::AlignCenter,
                     QStringLiteral("*%1*").arg(c.hexId15));
}

} // namespace FactProgRecord
