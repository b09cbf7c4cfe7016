/*
 * Draws one sheet with two equal front panels side by side and a row of eight registration cards
 * below them. The base class owns the form, checks it and sets up the page, then calls paintLabel,
 * which installs the transform and the Code 39 font and calls the panel and card drawers. These
 * read the form and the product source directly, so each copy shows the same data. Positions are
 * in sheet units, and the offsets are added before the transform, so they are transformed along
 * with the drawing.
 */
#include "MwLumoLabel.h"
#include "ui_LumoLabelForm.h"

#include "FittedText.h"
#include "LabelData.h"
#include "LumoLabelText.h"
#include "UProdInfo.h"
#include "UBarcode.h"
#include "UProdSql.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>

namespace {

// Size of one front panel in sheet units; two of them make the sheet 2336 wide.
const int kPanelWidth = 1168;
const int kPanelHeight = 800;
const int kCardWidth = 271;
const int kCardHeight = 507;
// Leaves 1094 - 800 = 294 units free between the panels and the cards.
const int kCardsTop = 1094;
// 1094 + 507 = 1601 units from the top of the panels to the bottom of the cards.
const int kSheetHeight = kCardsTop + kCardHeight;

// Defaults without saved label settings. In portrait the sheet's rows 0 to
// lumo::kPortraitTurn fall on the page, so the sheet (its cards included) is set in the middle
// of them; the same origin keeps it on an A4 or A5 page in landscape.
const double kDefaultRatio = 0.9;
const int kDefaultXOffset = 390;
// Half of the rows left over go above the sheet; the integer division drops an odd unit.
const int kDefaultYOffset = (lumo::kPortraitTurn - kSheetHeight) / 2;

// Family of the Code 39 font, loaded by the first print of the process.
QString code39Family()
{
    // The static runs its initializer once, so a failed load is remembered too: the family then
    // stays empty until the process ends. A negative id is Qt's sign of failure.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("./tools/ConnectCode39.ttf"));
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

QFont arial(int points, bool bold, bool underline = false)
{
    // Weights are on Qt 5's scale, where 50 is normal and 75 is bold.
    QFont font(QStringLiteral("Arial"), points, bold ? 75 : 50, false);
    font.setUnderline(underline);
    return font;
}

// A picture of the images folder scaled into a box, drawn with its top-left corner at point.
void drawPicture(QPainter *painter, const QString &file, QPoint point, QSize box)
{
    // A picture that cannot be loaded is left out without a message. Keeping the aspect ratio can
    // make the drawn picture smaller than its box on one side.
    const QImage image(QStringLiteral("./images/") + file);
    if (!image.isNull())
        painter->drawImage(point, image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

MwLumoLabel::MwLumoLabel(QWidget *parent, QList<QString> *)
    : LumoLabelBase(parent, "MwLumoLabel", "MwLumoLabelForm", kDefaultXOffset, kDefaultYOffset, kDefaultRatio)
{
}

QString MwLumoLabel::registrationText(int mid)
{
    return lumo::registrationText(mid);
}

// Nothing to change: the paper that printOn took from the form is used as it is.
void MwLumoLabel::setUpPage(QPrinter *)
{
}

void MwLumoLabel::paintLabel(QPainter *painter)
{
    const bool portrait = ui->paperOrienBox->currentText() == QLatin1String("Portrait");
    // Must come before any drawing, since all the coordinates below are sheet units.
    painter->setTransform(lumo::frontSheetTransform(m_ratio, portrait));
    // Set here because drawFrontLabel uses this font for the serial number's bars.
    code39Font = QFont(code39Family(), 7, 50, false);
    const int x = m_xOffset;
    const int y = m_yOffset;
    drawFrontLabel(painter, x, y);
    drawFrontLabel(painter, x + kPanelWidth, y);
    // Eight cards take 8 * 271 = 2168 of the 2336 units, so a start at 84 leaves 84 on the right
    // as well and centres the row.
    for (int k = 0; k < 8; ++k)
        drawRegistrationCard(painter, x + 84 + kCardWidth * k, y + kCardsTop, kCardWidth, kCardHeight);
}

// The outer border is drawn only when the form asks for it, the lines between the fields in either
// case. Columns start at 0, 390 and 779, rows at 240, 400 and 550; the text boxes of
// drawFrontLabel use the same numbers, so change both together. The caller's pen is put back at
// the end.
void MwLumoLabel::drawFrontFrame(QPainter *painter, double x, double y)
{
    const QPen saved = painter->pen();
    QPen pen = saved;
    pen.setWidth(2);
    pen.setColor(Qt::black);
    painter->setPen(pen);
    const int ox = int(x);
    const int oy = int(y);
    auto line = [&](int x1, int y1, int x2, int y2) { painter->drawLine(ox + x1, oy + y1, ox + x2, oy + y2); };
    if (ui->checkBoxBorder->isChecked()) {
        line(0, 0, 0, kPanelHeight);
        line(kPanelWidth, 0, kPanelWidth, kPanelHeight);
        line(0, 0, kPanelWidth, 0);
        line(0, kPanelHeight, kPanelWidth, kPanelHeight);
    }
    line(390, 240, 390, kPanelHeight);
    line(779, 240, 779, kPanelHeight);
    line(0, 240, kPanelWidth, 240);
    line(0, 400, kPanelWidth, 400);
    line(0, 550, kPanelWidth, 550);
    painter->setPen(saved);
}

// Draws one panel with its top-left corner at x, y. The text helper takes positions relative to
// that corner and leaves its font set on the painter.
void MwLumoLabel::drawFrontLabel(QPainter *painter, double x, double y)
{
    const int ox = int(x);
    const int oy = int(y);
    const QString name = product();
    const QString message = ui->lineEditHexId->text();
    const bool unprogrammed = ui->progBox->isChecked();
    const QString ean = prodSql->getEan(name);
    const QString upca = prodSql->getUpca(name);
    auto text = [&](const QFont &font, int l, int t, int w, int h, int flags, const QString &s) {
        painter->setFont(font);
        painter->drawText(QRect(ox + l, oy + t, w, h), flags, s);
    };

    drawFrontFrame(painter, x, y);
    if (prodSql->getOptions(name).contains(QLatin1String("RLM1")))
        drawPicture(painter, QStringLiteral("rls.png"), QPoint(ox + 958, oy + 20), QSize(170, 170));
    drawPicture(painter, QStringLiteral("gnss.png"), QPoint(ox + 943, oy + 105), QSize(120, 120));
    text(arial(7, true), 1058, 150, 110, 80, Qt::AlignLeft, QStringLiteral("GPS\r\nGalileo"));
    drawPicture(painter, QStringLiteral("red_mark.png"), QPoint(ox + 659, oy + 690), QSize(100, 100));
    drawPicture(painter, QStringLiteral("ce_marking.png"), QPoint(ox + 410, oy + 698), QSize(110, 110));

    // An unprogrammed beacon is titled by its model number instead of brand and product name.
    const QString title = unprogrammed
                              ? QStringLiteral("ATP Z%1").arg(ui->lineEditModelNbr->text())
                              : QStringLiteral("%1\r\n%2").arg(ui->comboBoxBrand->currentText(), name);
    text(arial(18, true), 20, 20, 1148, 220, Qt::AlignLeft, title);
    text(arial(10, true), 0, 240, 390, 160, Qt::AlignCenter,
         QStringLiteral("Part Number\r\n%1").arg(prodSql->getPartNumber(name)));
    text(arial(10, true), 390, 240, 389, 80, Qt::AlignCenter,
         QStringLiteral("Serial: %1").arg(ui->lineEditSerialNb->text()));
    text(arial(10, true), 779, 240, 389, 160, Qt::AlignCenter,
         QStringLiteral("Battery Expiry\r\n%1").arg(batteryText()));
    text(arial(10, true), 0, 400, 390, 150, Qt::AlignCenter, QStringLiteral("HEX ID\n"));
    text(arial(10, true), 779, 400, 389, 150, Qt::AlignCenter, QStringLiteral("COUNTRY\n"));
    // The same test guards the heading here and the bars below, so a product without a code shows
    // neither.
    if (!ean.isEmpty())
        text(arial(10, true), 0, 550, 390, 83, Qt::AlignCenter, QStringLiteral("EAN13"));
    if (!upca.isEmpty())
        text(arial(10, true), 779, 550, 389, 83, Qt::AlignCenter, QStringLiteral("UPCA"));
    // This box is centred on 430 + 75 = 505, while the heading's box is centred on 475, which puts
    // the ID below "HEX ID".
    text(arial(9, true), 0, 430, 390, 150, Qt::AlignCenter,
         unprogrammed ? QStringLiteral("UNPROGRAMMED") : lbl::hexIdFromMessage(message));
    // Long country names are broken into lines rather than cut.
    painter->setFont(arial(7, true));
    FittedText::draw(painter, QRect(ox + 779, oy + 440, 389, 110), Qt::AlignCenter, lbl::midCountryText(message),
                     true);
    text(arial(6, true), 410, 410, 369, 110, Qt::AlignLeft,
         QString::fromUtf8("Category 2 : Floats in pouch\r\nClass 2 : -20\u00b0C to +55\u00b0C\r\n"
                           "                 -4\u00b0F to +131\u00b0F"));
    text(arial(6, true), 410, 510, 369, 110, Qt::AlignLeft,
         QStringLiteral("Batch Number: %1").arg(ui->lineEditBatchNb->text()));
    text(arial(4, false), 400, 560, 369, 230, Qt::AlignLeft,
         QStringLiteral("Use of this equipment may require a user licence.\r\n"
                        "It may be operated in: AT, BG, CY, CZ, DE, DK,\r\n"
                        "EL, ES, FI, FR, HR, HU, IS, IT, LI, LU, LV, MT,\r\n"
                        "NL, NO, PL, PT, RO, SI, SK, UK"));

    painter->setFont(arial(6, false));
    UBarcode barcode;
    // One module is 369 / 100 = 3.69 units wide, so the 95 modules of an EAN-13 or UPC-A symbol
    // take about 351 units.
    if (!ean.isEmpty())
        barcode.drawBarcode(UBarcode::Ean13, ean, painter, QRectF(ox + 40, oy + 633, 369, 147));
    if (!upca.isEmpty())
        barcode.drawBarcode(UBarcode::UpcA, upca, painter, QRectF(ox + 819, oy + 633, 369, 147));

    // The barcode drawers can leave their own font set, so the Code 39 font is chosen explicitly
    // just before the bars.
    const QFont saved = painter->font();
    painter->setFont(code39Font);
    // Code 39 needs an asterisk as start and stop character; without them a scanner does not read
    // the symbol. The box starts at 320, where the box of the readable serial ends.
    painter->drawText(QRect(ox + 390, oy + 320, 389, 69), Qt::AlignCenter,
                      QStringLiteral("*%1*").arg(ui->lineEditSerialNb->text()));
    painter->setFont(saved);
}

// The text boxes are stacked from the card's top: UIN from 232 to 342, serial block to 437,
// battery to 507. With a height of 507 the battery box starts at 507 - 70 = 437, so a lower card
// would make the last two overlap.
void MwLumoLabel::drawRegistrationCard(QPainter *painter, double x, double y, double width, double height)
{
    const int ox = int(x);
    const int w = int(width);
    const QString name = product();
    const QString message = ui->lineEditHexId->text();
    const bool unprogrammed = ui->progBox->isChecked();
    auto text = [&](const QFont &font, double top, int boxHeight, int flags, const QString &s) {
        painter->setFont(font);
        painter->drawText(QRect(ox, int(top), w, boxHeight), flags, s);
    };

    if (ui->checkBoxBorder->isChecked()) {
        const int oy = int(y);
        // The right edge falls on the next card's left edge, so neighbours share one line.
        const int right = int(x + width);
        const int bottom = int(y + height);
        painter->drawLine(ox, oy, right, oy);
        painter->drawLine(ox, oy, ox, bottom);
        painter->drawLine(ox, bottom, right, bottom);
        painter->drawLine(right, oy, right, bottom);
    }
    text(arial(6, true, true), y + 10, 30, Qt::AlignCenter, QStringLiteral("REGISTRATION"));
    // An unprogrammed beacon gets the dealer notice here and no ID below, although the form still
    // holds a message.
    text(arial(5, false), y + 30, 232, Qt::AlignCenter,
         unprogrammed ? registrationNotice() : registrationText(lbl::midFromHexId(message)));
    text(arial(5, true), y + 30 + 202, 110, Qt::AlignCenter,
         unprogrammed ? QStringLiteral("UIN\r\nUNPROGRAMMED") : lbl::hexIdFromMessage(message));
    // The four-argument arg() replaces all the markers in one pass, so a percent sign in the
    // serial is not taken for a marker. The serial also selects which of the model's TACs is
    // printed.
    text(arial(5, false), y + 30 + 202 + 110, 95, Qt::AlignCenter,
         QStringLiteral("SN: %1\r\n%2\r\nTAC:%3/Z%4/Cat2")
             .arg(ui->lineEditSerialNb->text(), prodSql->getPartNumber(name),
                  tacOfSerialField(prodSql->getTacList(name), ui->lineEditSerialNb->text()),
                  QString::number(prodSql->getZNumber(name))));
    text(arial(5, true), y + height - 70, 70, Qt::AlignHCenter | Qt::AlignTop,
         QStringLiteral("BATTERY: %1").arg(batteryText()));
}
