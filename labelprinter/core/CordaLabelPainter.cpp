/*
 * Draws the Corda box label with a QPainter from the ready-made values in CordaLabelContent.
 * paint() sets up the scale and offset, has drawFrame() draw the lines, and then places texts,
 * pictures and barcodes on top. Positions are fixed numbers in one label coordinate system that
 * the frame and the contents share, so moving a cell means changing both places. The hruPart flag
 * adds the upper block with the vessel data and the four small boxes, and unprogrammed replaces
 * the hex ID.
 */
#include "CordaLabelPainter.h"

#include "FittedText.h"
#include "LabelText.h"
#include "UBarcode.h"

#include <QFont>
#include <QPainter>

namespace CordaLabel {

namespace {

// Builds a new font each time, so nothing carries over from the text before. The point size is
// converted with the resolution of the paint device, while the rectangles are in label units.
void setArial(QPainter *painter, int pointSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    painter->setFont(font);
}

void text(QPainter *painter, int size, int left, int top, int width, int height, int flags, const QString &s)
{
    setArial(painter, size);
    FittedText::draw(painter, QRect(left, top, width, height), flags, s);
}

// A picture scaled to fit a square, keeping its aspect ratio, top-left at (left, top).
void picture(QPainter *painter, const QImage &image, int left, int top, int side)
{
    if (image.isNull())
        return;
    // A 200 x 100 image with side 140 becomes 140 x 70. It stays at the top left of the square and
    // is not centred; smaller images are enlarged.
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(QPoint(left, top), scaled);
}

void drawFrame(QPainter *painter, bool border, bool hruPart)
{
    // The caller's pen is put back at the end because the texts are drawn with it. The brush is
    // not restored.
    const QPen kept = painter->pen();
    QPen pen = kept;
    pen.setWidth(3);
    pen.setColor(QColor(0, 0, 0, 255));
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    auto rounded = [painter](int l, int t, int w, int h) {
        painter->drawRoundedRect(QRect(l, t, w, h), 32, 32, Qt::AbsoluteSize);
    };
    // The border flag controls just the rounded outlines; the dividing lines inside are drawn
    // either way. This outline ends at 636 + 1192 = 1828 and 521 + 794 = 1315, where the dividers
    // stop.
    if (border)
        rounded(636, 521, 1192, 794);
    painter->drawLine(637, 733, 1828, 733);
    painter->drawLine(637, 892, 1828, 892);
    painter->drawLine(637, 1050, 1828, 1050);
    painter->drawLine(1232, 733, 1232, 1050);
    painter->drawLine(1034, 1130, 1034, 1315);
    painter->drawLine(1432, 1050, 1432, 1315);
    painter->drawLine(637, 1130, 1432, 1130);
    if (hruPart) {
        if (border)
            rounded(636, 59, 928, 462);
        painter->drawLine(1273, 59, 1273, 521);
        // Five lines make six rows of 77: 59 + 6 * 77 = 521, the lower edge of the block. The row
        // texts in paint() start 15 below each row's top, at 74, 151 and so on to 459.
        for (int k = 1; k <= 5; ++k)
            painter->drawLine(636, 59 + 77 * k, 1273, 59 + 77 * k);
        for (int k = 0; k <= 3; ++k) {
            const int t = 75 + 110 * k;
            painter->drawRect(QRect(1288, t, 261, 92));
            painter->drawLine(1288, t + 38, 1547, t + 38);
        }
    }
    if (border) {
        rounded(67, 316, 502, 337);
        rounded(106, 653, 463, 330);
        rounded(106, 983, 463, 330);
    }
    painter->setPen(kept);
}

} // namespace

// Unprogrammed beacons ignore brand and model: model number 91 gives "ATP Z91". Otherwise the
// model number is unused.
QString title(bool unprogrammed, const QString &modelNumber, const QString &brand, const QString &model)
{
    if (unprogrammed)
        return QStringLiteral("ATP Z%1").arg(modelNumber);
    return LabelText::breakNearMiddle(QStringLiteral("%1 %2").arg(brand, model));
}

void paint(QPainter *painter, const CordaLabelContent &c, int x, int y, double ratio)
{
    // Scaling comes first, so x and y are in label units and are scaled too: with ratio 0.5 and x
    // = 10, the edge at 636 lands at 323. The transform, font and brush stay changed on return, so
    // a caller that draws more must save and restore the painter.
    painter->scale(ratio, ratio);
    painter->translate(x, y);
    drawFrame(painter, c.border, c.hruPart);

    const QString hexText = c.unprogrammed ? QStringLiteral("UNPROGRAMMED") : c.hexId15;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int centre = Qt::AlignCenter;
    if (c.hruPart) {
        const QString vesselLine = QStringLiteral("VESSEL: ") + c.vessel;
        const QString countryLine = QStringLiteral("COUNTRY: ") + c.countryName + QStringLiteral(" (") + c.mid
                                    + QStringLiteral(")");
        const QString codingLine = QStringLiteral("CODING: %1").arg(c.coding);
        // The three lines share one size. "VESSEL: " takes 8 characters, so a name of 27 still
        // allows size 9 and one of 28 brings all three down to 8.
        const int n = (vesselLine.size() > 35 || codingLine.size() > 35 || countryLine.size() >= 360) ? 8 : 9;
        text(painter, n, 648, 74, 620, 47, left, vesselLine);
        text(painter, n, 648, 151, 620, 47, left, countryLine);
        text(painter, n, 648, 228, 620, 47, left, codingLine);
        text(painter, 10, 648, 305, 620, 47, left, QStringLiteral("S/N: ") + c.serial);
        text(painter, 10, 648, 382, 620, 47, left, QStringLiteral("HEX ID: ") + hexText);
        text(painter, 10, 648, 459, 620, 47, left, QStringLiteral("MANUFACTURER: UMBRANE LTD."));
        text(painter, 10, 1288, 443, 261, 54, centre, QStringLiteral("Class 2"));
        text(painter, 10, 1288, 223, 261, 54, centre, c.batteryDate);
        text(painter, 10, 1288, 113, 261, 54, centre, c.hruDate);
        text(painter, 10, 1288, 333, 261, 54, centre, QStringLiteral("Z") + c.modelNumber);
    }
    text(painter, 10, 1685, 1153, 100, 100, centre,
         c.notifiedBody + QLatin1Char('\n') + QString::number(c.wheelmarkYear));
    if (c.hruPart) {
        text(painter, 8, 1288, 75, 261, 38, centre, QStringLiteral("Replace HRU"));
        text(painter, 8, 1288, 185, 261, 38, centre, QStringLiteral("Replace Battery"));
        text(painter, 8, 1288, 295, 261, 38, centre, QStringLiteral("Model Number"));
        text(painter, 8, 1288, 405, 261, 38, centre, QStringLiteral("Beacon Class"));
    }

    // The captions depend on the same tests as the barcodes below, so an empty code leaves neither
    // behind.
    if (!c.ean.isEmpty())
        text(painter, 8, 656, 1140, 368, 30, centre, QStringLiteral("EAN"));
    if (!c.upca.isEmpty())
        text(painter, 8, 1044, 1140, 368, 30, centre, QStringLiteral("UPC-A"));
    text(painter, 10, 650, 743, 556, 40, centre, QStringLiteral("Serial Number: ") + c.serial);
    text(painter, 10, 656, 902, 556, 40, centre, QStringLiteral("Hex ID: ") + hexText);
    text(painter, 8, 82, 323, 472, 307, centre, c.registration);
    text(painter, 8, 121, 663, 433, 310, centre, c.registration);
    text(painter, 8, 121, 993, 433, 310, centre, c.registration);
    text(painter, 8, 1252, 898, 556, 146, centre,
         QStringLiteral("Country: %1\nCoded: %2\nBatch Number: %3\nManufactured by Umbrane Ltd")
             .arg(c.countryName, c.coding, c.batch));
    picture(painter, c.logo, 1450, 560, 345);
    picture(painter, c.wheelmark, 1497, 1115, 140);
    text(painter, 14, 1252, 743, 556, 139, centre, QStringLiteral("Part Number\n%1").arg(c.partNumber));
    text(painter, 15, 670, 560, 770, 140, Qt::AlignLeft | Qt::AlignTop, c.title);
    text(painter, 14, 656, 1060, 756, 60, centre, QStringLiteral("Battery Expiry: ") + c.batteryDate);
    UBarcode barcode;
    if (!c.ean.isEmpty())
        barcode.drawBarcode(UBarcode::Ean13, c.ean, painter, QRectF(675, 1178, 368, 115));
    if (!c.upca.isEmpty())
        barcode.drawBarcode(UBarcode::UpcA, c.upca, painter, QRectF(1066, 1178, 368, 115));

    // Without the Code 39 family the texts are drawn in the default family.
    QFont code39 = c.code39Family.isEmpty() ? QFont() : QFont(c.code39Family);
    code39.setPointSize(10);
    painter->setFont(code39);
    // Code 39 uses the asterisk as its start and stop character, so a scanner needs one at both
    // ends of the data.
    FittedText::draw(painter, QRect(650, 791, 560, 91), centre, QStringLiteral("*%1*").arg(c.serial));
    // Without programming there is no ID to encode; the text line above reads UNPROGRAMMED and the
    // space for the bars stays blank.
    if (!c.unprogrammed)
        FittedText::draw(painter, QRect(656, 950, 560, 91), centre, QStringLiteral("*%1*").arg(c.hexId15));
}

} // namespace CordaLabel
