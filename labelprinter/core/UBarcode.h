// Draws EAN-13, UPC-A and Data Matrix symbols into a rectangle of an active painter.
#ifndef LABELPRINTER_UBARCODE_H
#define LABELPRINTER_UBARCODE_H

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

class UBarcode
{
public:
    enum BarcodeType { Ean13 = 0, UpcA = 1, DataMatrix = 2 };

    UBarcode();

    // Draws the symbol of text into rect (module width = rect width / 100 for EAN and UPC).
    // Other types, and texts that are no symbol of the type, draw nothing. The painter's pen
    // is restored; the EAN and UPC drawers leave a black brush and their Arial font set.
    void drawBarcode(int type, const QString &text, QPainter *painter, QRectF rect);

    // The outside encoder, relative to the working directory.
    static QString encoderProgram();
    // Data Matrix picture of text made by the outside encoder in a private temporary folder
    // (removed before returning); a null image when the encoder is missing or fails.
    static QImage makeDataMatrix(const QString &text);

private:
    enum DigitKind { SetA = 0, SetB = 1, SetC = 2, SetA2 = 3, SetC2 = 4 };

    void encodeDigit(QChar digit, char *modules, int kind) const;
    void drawEan13(const QString &digits, QPainter *painter, QRectF rect) const;
    void drawUpcA(QString digits, QPainter *painter, QRectF rect) const;
    void drawModules(const char *modules, const bool *fullHeight, QPainter *painter, QRectF rect) const;

    unsigned char digitPatterns[30];
};

#endif
