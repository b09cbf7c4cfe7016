/*
 * Computes positions for two frames on one screen area by clamping each coordinate with
 * keepInside.
 */
#include "pagePlacement.h"

#include <algorithm>

namespace {

// The start of a span of the given length inside [low, high], as near to wanted as it goes.
int keepInside(int wanted, int length, int low, int high)
{
    // The maximum is taken last, so low wins when the span is too long. The + 1 is needed because
    // QRect's right() and bottom() are inclusive.
    return std::max(low, std::min(wanted, high - length + 1));
}

}

PagePlacement placeBeside(const QRect &windowFrame, const QSize &pageFrame, const QRect &available)
{
    const int width = windowFrame.width() + pageFrame.width();
    // Places both frames as one span: on columns 0-1919, a window at 1000 with widths 800 and 400
    // moves to 720, and the page goes to 1520.
    int windowX = keepInside(windowFrame.left(), width, available.left(), available.right());
    if (width > available.width())
        windowX = keepInside(windowFrame.left(), windowFrame.width(), available.left(), available.right());
    const int windowY = keepInside(windowFrame.top(), windowFrame.height(), available.top(),
                                   available.bottom());
    PagePlacement placement;
    placement.window = QPoint(windowX, windowY);
    placement.page = QPoint(keepInside(windowX + windowFrame.width(), pageFrame.width(),
                                       available.left(), available.right()),
                            keepInside(windowY, pageFrame.height(), available.top(),
                                       available.bottom()));
    return placement;
}
