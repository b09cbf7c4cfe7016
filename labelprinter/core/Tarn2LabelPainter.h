// Drawing of the Tarn2 label pair in 0.01 mm units (2540 dots per inch).
#ifndef LABELPRINTER_TARN2LABELPAINTER_H
#define LABELPRINTER_TARN2LABELPAINTER_H

#include "Tarn2Settings.h"

#include <QStringList>

class QPainter;

namespace Tarn2Label {

// Page of the pair, millimetres.
constexpr double kPageWidthMm = 50.0;
constexpr double kPageHeightMm = 20.0;
constexpr int kResolutionDpi = 2540;

// Left-label texts taken from the Data Matrix text.
QString serialText(const QString &dataMatrixText);
QString amendmentText(const QString &dataMatrixText);
// The frequency block; five lines for the K7M variant.
QString frequencyText(bool k7m);

// Paints the pair on an active painter whose device runs at kResolutionDpi. items:
// [serial number field, Data Matrix text, hex ID, optional "K7M"]. outlines draws the label
// edges (for PDF previews). The painter is scaled by the ratio.
void paint(QPainter *painter, const QStringList &items, const Tarn2Settings &placement, bool outlines);

} // namespace Tarn2Label

#endif
