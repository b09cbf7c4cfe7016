/*
 * Paints EAN-13 and UPC-A bars directly and gets Data Matrix symbols as a picture from an outside
 * encoder. drawBarcode is the entry that checks the input, since the drawing methods index digits
 * without checks of their own. For the linear codes a row of module flags is filled with guards
 * and digit patterns, the numerals are drawn, and drawModules turns the flags into bars. Bars and
 * numerals both take their sizes from geometryOf, which keeps them aligned. Unsuitable input draws
 * nothing and reports no error to the caller.
 */
#include "UBarcode.h"

#include <QDebug>
#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Module row: positions -5..94 stored at index position + 5.
const int kRowSize = 100;
// Adding this to a position keeps the index from going negative. The five places before position 0
// stay unset and form the light margin on the left.
const int kMargin = 5;
const int kEncoderTimeoutMs = 30000;

// Parity of EAN-13 characters 1 to 6 by the leading digit: bit 5 - k set for set B.
const unsigned char kEanParity[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

// Looks at the first count characters only, so longer texts pass. Only '0' to '9' count, because
// callers subtract '0' and use the result as a table index.
bool allDigits(const QString &text, int count)
{
    if (text.size() < count)
        return false;
    for (int i = 0; i < count; ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Writes flags 0 and 1, not the characters. The pattern must fit within the row, as no bounds are
// checked.
void putGuard(char *row, int position, const char *pattern)
{
    for (int i = 0; pattern[i]; ++i)
        row[kMargin + position + i] = pattern[i] == '1';
}

struct Geometry
{
    int module;    // P
    int height;    // H
    int shortBar;  // S
    int textTop;   // T
};

// Sizes are cut to whole units: a width of 350 gives modules of 3, and the 50 left over stay
// unused on the right. Numerals start where the short bars end, at 85 percent of the height.
Geometry geometryOf(const QRectF &rect)
{
    Geometry g;
    g.module = static_cast<int>(rect.width() / 100);
    g.height = static_cast<int>(rect.height());
    g.shortBar = static_cast<int>(0.85 * g.height);
    g.textTop = static_cast<int>(rect.y() + 0.85 * g.height);
    return g;
}

void setDigitFont(QPainter *painter, int module)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(module + 4);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    painter->setFont(font);
}

void drawDigits(QPainter *painter, const QRectF &rect, const Geometry &g, const QString &text, int offset,
                int width, Qt::Alignment align)
{
    painter->drawText(QRect(static_cast<int>(rect.x() + offset * g.module), g.textTop, width * g.module, 85),
                      int(align), text);
}

} // namespace

UBarcode::UBarcode()
{
    // Set A (odd parity), set B (even parity), set A again; set C is set A inverted.
    const unsigned char setA[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
    const unsigned char setB[10] = {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17};
    std::memcpy(digitPatterns, setA, 10);
    std::memcpy(digitPatterns + 10, setB, 10);
    std::memcpy(digitPatterns + 20, setA, 10);
}

// Fills seven flags, leftmost module from bit 6. A character that is no digit, or an unknown kind,
// gives seven light modules.
void UBarcode::encodeDigit(QChar digit, char *modules, int kind) const
{
    const int value = digit.unicode() - '0';
    unsigned char bits = 0;
    if (value >= 0 && value <= 9) {
        switch (kind) {
        case SetA: bits = digitPatterns[value]; break;
        case SetB: bits = digitPatterns[10 + value]; break;
        // Inverting also sets the bits above the seven modules, so the mask clears them.
        case SetC: bits = ~digitPatterns[value] & 0x7F; break;
        case SetA2: bits = digitPatterns[20 + value]; break;
        case SetC2: bits = ~digitPatterns[20 + value] & 0x7F; break;
        default: break;
        }
    }
    for (int i = 0; i < 7; ++i)
        modules[i] = (bits >> (6 - i)) & 1;
}

void UBarcode::drawModules(const char *row, const bool *fullHeight, QPainter *painter, QRectF rect) const
{
    const Geometry g = geometryOf(rect);
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    for (int i = -kMargin; i < kRowSize - kMargin; ++i) {
        if (!row[i + kMargin])
            continue;
        // The row's first place, position -5, falls at the rectangle's left edge plus 5 units;
        // position 0 lies five modules further right.
        const int left = static_cast<int>(rect.x() + (i + 5) * g.module + 5);
        // fullHeight starts at position 0, so the margin places must not be looked up in it.
        const int height = (i >= 0 && fullHeight[i]) ? g.height : g.shortBar;
        // The outline pen is one unit wide and adds to the rectangle, so drawing it one unit
        // narrower makes the bar fill its module.
        const QRectF bar(left, rect.y(), g.module - 1, height);
        painter->drawRects(&bar, 1);
    }
}

void UBarcode::drawEan13(const QString &digits, QPainter *painter, QRectF rect) const
{
    const Geometry g = geometryOf(rect);
    char row[kRowSize] = {};
    putGuard(row, 0, "101");
    // The leading digit has no bars of its own: it shows only in which of the next six digits use
    // set B. Digit 1 reads bit 5 and digit 6 reads bit 0.
    const unsigned char parity = kEanParity[digits.at(0).unicode() - '0'];
    for (int k = 1; k <= 6; ++k) {
        const bool setB = (parity >> (6 - k)) & 1;
        encodeDigit(digits.at(k), row + kMargin + 3 + 7 * (k - 1), setB ? SetB : SetA);
    }
    putGuard(row, 45, "01010");
    // Modules add up to 3 + 42 + 5 + 42 + 3 = 95: the left digits take 3 to 44, the right ones 50
    // to 91. The thirteenth digit is drawn as given, without a check.
    for (int k = 7; k <= 12; ++k)
        encodeDigit(digits.at(k), row + kMargin + 50 + 7 * (k - 7), SetC);
    putGuard(row, 92, "101");

    setDigitFont(painter, g.module);
    // Text offsets count modules from the rectangle's edge, so they include the five margin
    // modules that bar positions leave out.
    drawDigits(painter, rect, g, digits.mid(0, 1), 0, 5, Qt::AlignLeft);
    drawDigits(painter, rect, g, digits.mid(1, 6), 14, 36, Qt::AlignLeft);
    drawDigits(painter, rect, g, digits.mid(7, 6), 60, 36, Qt::AlignLeft);

    bool full[95] = {};
    for (int i : {0, 1, 2, 45, 46, 47, 48, 49, 92, 93, 94})
        full[i] = true;
    drawModules(row, full, painter, rect);
}

void UBarcode::drawUpcA(QString digits, QPainter *painter, QRectF rect) const
{
    const Geometry g = geometryOf(rect);
    int sum = 0;
    // Digits at even indexes weigh 3. For 03600029145 the sum is 58, the remainder 8 and the check
    // digit 2.
    for (int i = 0; i < 11; ++i)
        sum += (digits.at(i).unicode() - '0') * (i % 2 == 0 ? 3 : 1);
    const int r = sum % 10;
    // With 11 digits this becomes index 11 and is drawn. With 12 given it lands behind them and is
    // not used, so the supplied check digit stands.
    digits += QString::number(r == 0 ? 0 : 10 - r);

    char row[kRowSize] = {};
    putGuard(row, 0, "101");
    for (int k = 0; k < 6; ++k)
        encodeDigit(digits.at(k), row + kMargin + 3 + 7 * k, SetA2);
    putGuard(row, 45, "01010");
    for (int k = 6; k < 12; ++k)
        encodeDigit(digits.at(k), row + kMargin + 50 + 7 * (k - 6), SetC2);
    putGuard(row, 92, "101");

    setDigitFont(painter, g.module);
    drawDigits(painter, rect, g, digits.mid(0, 1), 0, 5, Qt::AlignLeft);
    drawDigits(painter, rect, g, digits.mid(1, 5), 19, 30, Qt::AlignLeft);
    drawDigits(painter, rect, g, digits.mid(6, 5), 59, 30, Qt::AlignLeft);
    // This starts at module 103, past the 100 of the row, so the numeral may need room to the
    // right of the rectangle.
    drawDigits(painter, rect, g, digits.mid(11, 1), 103, 5, Qt::AlignRight);

    bool full[95] = {};
    // The long bars cover the guards and also the first and last digit, whose numerals stand
    // outside the bars and need no space below them.
    for (int i = 0; i <= 10; ++i)
        full[i] = full[84 + i] = true;
    for (int i = 45; i <= 49; ++i)
        full[i] = true;
    drawModules(row, full, painter, rect);
}

QString UBarcode::encoderProgram()
{
    return QStringLiteral("tools/EncodeDataMatrix");
}

// Waits for the encoder, up to 30 seconds to start and as long again to finish, and returns a null
// image on failure.
QImage UBarcode::makeDataMatrix(const QString &text)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        qDebug() << "UBarcode: no temporary folder for the Data Matrix picture";
        return QImage();
    }
    const QString path = dir.filePath(QStringLiteral("datamatrix.png"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(encoderProgram(), {QStringLiteral("-o"), path, QStringLiteral("-c"), text,
                                     QStringLiteral("-s 40 -m 0")});
    if (!process.waitForStarted(kEncoderTimeoutMs)) {
        qDebug() << "UBarcode:" << encoderProgram() << "did not start";
        return QImage();
    }
    // Ends the encoder's standard input, so it cannot sit waiting for data from it.
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(kEncoderTimeoutMs);
    // Holds both output and error text because the channels are merged; it is used only for the
    // failure message.
    const QByteArray output = process.readAll();
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
        qDebug() << "UBarcode:" << encoderProgram() << "timed out";
        return QImage();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qDebug().noquote() << "UBarcode:" << encoderProgram() << "failed:" << QString::fromLocal8Bit(output).trimmed();
        return QImage();
    }
    // The constructor loads the pixels at once, so the image outlives the folder deleted on
    // return. An unreadable picture gives a null image.
    return QImage(path);
}

void UBarcode::drawBarcode(int type, const QString &text, QPainter *painter, QRectF rect)
{
    if (!painter)
        return;
    const QPen kept = painter->pen();
    QPen pen = kept;
    pen.setWidth(1);
    pen.setColor(QColor(0, 0, 0, 255));
    painter->setPen(pen);
    // Below a width of 100 the module size would be cut to 0 and the bars would collapse onto each
    // other.
    const bool wideEnough = static_cast<int>(rect.width() / 100) >= 1;
    switch (type) {
    case Ean13:
        if (wideEnough && allDigits(text, 13))
            drawEan13(text, painter, rect);
        break;
    case UpcA:
        if (wideEnough && allDigits(text, 11) && (text.size() == 11 || allDigits(text, 12)))
            drawUpcA(text, painter, rect);
        break;
    case DataMatrix: {
        const QImage image = makeDataMatrix(text);
        // The whole picture is stretched to the rectangle, so a square one is needed to keep the
        // modules square.
        if (!image.isNull())
            painter->drawImage(rect, image, QRectF(0, 0, image.width(), image.height()));
        break;
    }
    default:
        break;
    }
    // Only the pen is put back; the brush and font set for the linear codes stay on the painter.
    painter->setPen(kept);
}
