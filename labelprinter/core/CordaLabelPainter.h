// Drawing of the Corda box label at 300 dots per inch.
#ifndef LABELPRINTER_CORDALABELPAINTER_H
#define LABELPRINTER_CORDALABELPAINTER_H

#include <QImage>
#include <QString>

class QPainter;

struct CordaLabelContent
{
    bool hruPart = true;    // upper part for models with an automatic release
    bool border = true;
    bool unprogrammed = false;
    QString vessel;
    QString countryName;
    QString mid;
    QString coding;         // short protocol name
    QString serial;         // serial number field
    QString hexId15;
    QString modelNumber;    // Z number
    QString batteryDate;
    QString hruDate;
    QString notifiedBody;
    int wheelmarkYear = 0;
    QString ean;
    QString upca;
    QString batch;
    QString partNumber;
    QString title;
    QString registration;   // text of the three stickers
    QString code39Family;
    QImage logo;
    QImage wheelmark;
};

namespace CordaLabel {

constexpr int kResolutionDpi = 300;

// "ATP Z<model number>" for an unprogrammed beacon, else brand and model broken near the middle.
QString title(bool unprogrammed, const QString &modelNumber, const QString &brand, const QString &model);

// Paints the label on an active painter at kResolutionDpi, shifted by (x, y) and scaled by
// ratio.
void paint(QPainter *painter, const CordaLabelContent &content, int x, int y, double ratio);

} // namespace CordaLabel

#endif
