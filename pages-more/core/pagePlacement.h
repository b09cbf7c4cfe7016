// Where the page host puts the main window and a page's window: side by side and whole on the
// screen.
#ifndef VESSORA_PAGEPLACEMENT_H
#define VESSORA_PAGEPLACEMENT_H

#include <QPoint>
#include <QRect>
#include <QSize>

struct PagePlacement
{
    QPoint window; // top-left corner of the main window's frame
    QPoint page;   // top-left corner of the page's frame
};

// The page goes right of the window. When the two do not fit side by side on the available
// area as they stand, the window moves left as far as needed; when they do not fit at all, the
// page covers part of the window. Each frame is kept inside the area (its top-left corner
// first, when it is larger than the area).
PagePlacement placeBeside(const QRect &windowFrame, const QSize &pageFrame, const QRect &available);

#endif
