/*
 * Draws two labels side by side, the right one shifted by the separation. The left carries serial
 * number, amendment and frequencies beside a Data Matrix, the right the hex ID as text and as a
 * Data Matrix. The serial and amendment texts are cut from the same string that the left symbol
 * encodes, so print and symbol agree. A symbol that cannot be made leaves its square blank.
 */
#include "Tarn2LabelPainter.h"

#include "FittedText.h"
#include "UBarcode.h"

#include <QFont>
#include <QPainter>

namespace Tarn2Label {

namespace {

void drawText(QPainter *painter, int pointSize, const QRect &rect, int flags, const QString &text)
{
    QFont font(QStringLiteral("Century Gothic"));
    font.setPointSize(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    painter->setFont(font);
    FittedText::draw(painter, rect, flags, text);
}

} // namespace

QString serialText(const QString &dataMatrixText)
{
    return QStringLiteral("S/N:") + dataMatrixText.section(QLatin1Char(';'), 0, 0);
}

// Takes the characters at positions 39 and 40, counted from 0; a shorter text gives what there is
// of them.
QString amendmentText(const QString &dataMatrixText)
{
    return QStringLiteral("Amdt: ") + dataMatrixText.mid(39, 2);
}

QString frequencyText(bool k7m)
{
    QStringList lines{QStringLiteral("Freq:"), QStringLiteral("121.5MHZ"), QStringLiteral("243MHZ"),
                      QStringLiteral("406.028MHZ")};
    if (k7m)
        lines << QStringLiteral("277-287MHZ");
    return lines.join(QLatin1Char('\n'));
}

void paint(QPainter *painter, const QStringList &items, const Tarn2Settings &placement, bool outlines)
{
    // value() yields an empty text for a missing entry, so a short list does not fail here.
    const QString dataMatrixText = items.value(1);
    const QString hexId = items.value(2);
    const int x = placement.xOffset;
    const int y = placement.yOffset;
    const int s = placement.separation;

    // This multiplies into the painter's current transform and is not undone, so a second call on
    // the same painter scales twice unless the caller saves and restores it.
    painter->scale(placement.ratio, placement.ratio);
    if (outlines) {
        QPen pen = painter->pen();
        // At ratio 1 the line is 0.1 mm wide and each label 20.2 by 17.12 mm; the default
        // separation of 2300 leaves 2.8 mm between them.
        pen.setWidth(10);
        painter->setPen(pen);
        painter->drawRoundedRect(QRect(x, y, 2020, 1712), 200, 200, Qt::AbsoluteSize);
        painter->drawRoundedRect(QRect(x + s, y, 2020, 1712), 200, 200, Qt::AbsoluteSize);
    }
    UBarcode barcode;
    drawText(painter, 6, QRect(x, y + 130, 2020, 200), Qt::AlignCenter, serialText(dataMatrixText));
    drawText(painter, 6, QRect(x, y + 330, 2020, 200), Qt::AlignCenter, amendmentText(dataMatrixText));
    drawText(painter, 4, QRect(x + 130, y + 700, 1300, 1000), Qt::AlignLeft | Qt::AlignTop,
             frequencyText(items.contains(QStringLiteral("K7M"))));
    barcode.drawBarcode(UBarcode::DataMatrix, dataMatrixText, painter, QRectF(x + 1010, y + 670, 900, 900));
    drawText(painter, 6, QRect(x + s, y + 150, 2020, 200), Qt::AlignCenter, QStringLiteral("HEX ID"));
    drawText(painter, 6, QRect(x + s, y + 1350, 2020, 200), Qt::AlignCenter, hexId);
    barcode.drawBarcode(UBarcode::DataMatrix, hexId, painter, QRectF(x + s + 500, y + 350, 1000, 1000));
}

} // namespace Tarn2Label
