// Texts drawn whole into their rectangles: a text that its rectangle cannot hold at the font's
// size is drawn smaller instead of being cut at the rectangle's edges.
#ifndef LABELPRINTER_FITTEDTEXT_H
#define LABELPRINTER_FITTEDTEXT_H

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

namespace FittedText {

// What the painter needs to lay out a text.
struct Item
{
    QRect rect;
    int flags = 0;
    QString text;
};

// The font, or the largest smaller size of it with which the painter lays out every item whole
// inside its rectangle. Flags as for QPainter::drawText.
QFont fitting(QPainter *painter, const QFont &font, const QList<Item> &items);

// Draws the text with the painter's font, made smaller when the rectangle cannot hold it. With
// mayWrap a text too wide for one line is first broken at blanks. The painter keeps the font
// it was given.
void draw(QPainter *painter, const QRect &rect, int flags, const QString &text, bool mayWrap = false);

} // namespace FittedText

#endif
