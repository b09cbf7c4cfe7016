#include "FittedText.h"

#include <QPainter>

namespace FittedText {

namespace {

// Sizes below this are no longer legible; a text is not made smaller than that.
constexpr double kSmallestPoints = 2.0;
// Each try shrinks the size by at least this factor, so the search ends after a few tries.
constexpr double kLeastShrink = 0.97;

bool fits(QPainter *painter, const Item &item)
{
    const QRectF bounds = painter->boundingRect(QRectF(item.rect), item.flags, item.text);
    return bounds.width() <= item.rect.width() && bounds.height() <= item.rect.height();
}

// How much smaller the font must get for the item to fit, as a factor below 1.
double shrinkFor(QPainter *painter, const Item &item)
{
    const QRectF bounds = painter->boundingRect(QRectF(item.rect), item.flags, item.text);
    double factor = 1.0;
    if (bounds.width() > item.rect.width())
        factor = qMin(factor, item.rect.width() / bounds.width());
    if (bounds.height() > item.rect.height())
        factor = qMin(factor, item.rect.height() / bounds.height());
    return factor;
}

} // namespace

QFont fitting(QPainter *painter, const QFont &font, const QList<Item> &items)
{
    const QFont kept = painter->font();
    QFont fitted = font;
    double points = font.pointSizeF();
    painter->setFont(fitted);
    while (points > kSmallestPoints) {
        double factor = 1.0;
        for (const Item &item : items) {
            if (!fits(painter, item))
                factor = qMin(factor, shrinkFor(painter, item));
        }
        if (factor >= 1.0)
            break;
        points = qMax(kSmallestPoints, points * qMin(factor, kLeastShrink));
        fitted.setPointSizeF(points);
        painter->setFont(fitted);
    }
    painter->setFont(kept);
    return fitted;
}

void draw(QPainter *painter, const QRect &rect, int flags, const QString &text, bool mayWrap)
{
    const QFont kept = painter->font();
    Item item{rect, flags, text};
    if (mayWrap && !fits(painter, item))
        item.flags |= Qt::TextWordWrap;
    painter->setFont(fitting(painter, kept, {item}));
    painter->drawText(item.rect, item.flags, item.text);
    painter->setFont(kept);
}

} // namespace FittedText
