// The page host's placement of the main window and a page: side by side, whole on the screen.
#include "pagePlacement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase
{
    const char *name;
    QRect window;
    QSize page;
    QRect available;
    QPoint windowAt;
    QPoint pageAt;
};

} // namespace

TEST(PagePlacement, SideBySideAndOnScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const PlacementCase cases[] = {
        {"room on the right", QRect(10, 20, 600, 500), QSize(620, 560), screen, {10, 20}, {610, 20}},
        // The window placed in the middle: it moves left so that the page fits beside it.
        {"window moves left", QRect(400, 20, 640, 500), QSize(620, 560), screen, {20, 20}, {660, 20}},
        // Wider than the screen together: the window stays, the page keeps to the right edge.
        {"too wide together", QRect(100, 0, 900, 500), QSize(620, 560), screen, {100, 0}, {660, 0}},
        // Taller than what is left below the window's top: both move up.
        {"low window", QRect(0, 900, 600, 300), QSize(600, 700), screen, {0, 724}, {600, 324}},
        // A screen that does not start at 0 (a panel on the left and top).
        {"offset area", QRect(0, 0, 600, 400), QSize(600, 400), QRect(64, 32, 1216, 992), {64, 32}, {664, 32}},
        // A page larger than the area: its top-left corner stays on the area.
        {"page larger than area", QRect(0, 0, 300, 200), QSize(2000, 1200), screen, {0, 0}, {0, 0}},
    };
    for (const PlacementCase &c : cases) {
        const PagePlacement p = placeBeside(c.window, c.page, c.available);
        EXPECT_EQ(p.window, c.windowAt) << c.name;
        EXPECT_EQ(p.page, c.pageAt) << c.name;
        if (c.window.width() + c.page.width() <= c.available.width()) {
            EXPECT_EQ(p.page.x(), p.window.x() + c.window.width()) << c.name << ": not beside";
            EXPECT_LE(p.page.x() + c.page.width(), c.available.right() + 1) << c.name;
        }
    }
}
