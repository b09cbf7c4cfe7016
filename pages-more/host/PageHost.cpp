/*
 * Creates the main window and one page chosen by name, wires them together, places them side by
 * side and reports when either is asked to close. The constructor does the wiring, so the
 * connections exist before show() makes anything visible.
 */
#include "PageHost.h"
#include "MainWindow.h"
#include "hostedPages.h"
#include "pagePlacement.h"
#include "pageWiring.h"

#include <QEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>

PageHost::PageHost(const QString &pageName, QObject *parent) : QObject(parent)
{
    m_window = new MainWindow;
    m_window->installEventFilter(this);
    for (const HostedPage &entry : hostedPages()) {
        if (pageName != QLatin1String(entry.name))
            continue;
        // The page gets no parent, so it is a window of its own and the destructor has to delete
        // it.
        m_page = entry.create(nullptr);
        m_page->setWindowTitle(QLatin1String(entry.title));
        m_page->installEventFilter(this);
        m_connections = wirePageToWindow(m_page, m_window);
        break;
    }
}

PageHost::~PageHost()
{
    // m_page is a QPointer, so this is a harmless delete of null if the page was already destroyed
    // or never created.
    delete m_page;
    delete m_window;
}

QStringList PageHost::pageNames()
{
    QStringList names;
    for (const HostedPage &entry : hostedPages())
        names << QLatin1String(entry.name);
    return names;
}

void PageHost::show()
{
    m_window->show();
    if (!m_page)
        return;
    // The page's frame is not known before it is shown: the window's decoration stands for it.
    const QRect frame = m_window->frameGeometry();
    // Frame size less content size: an 808 x 634 frame around 800 x 600 gives 8 x 34.
    const QSize decoration = frame.size() - m_window->geometry().size();
    const QScreen *screen = m_window->screen();
    const QRect available = screen ? screen->availableGeometry() : frame;
    const PagePlacement placement = placeBeside(
        frame, m_page->size().expandedTo(m_page->minimumSizeHint()) + decoration, available);
    m_window->move(placement.window);
    m_page->move(placement.page);
    m_page->show();
}

bool PageHost::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and then passed on, so the closing itself goes ahead as usual.
    if (event->type() == QEvent::Close && (watched == m_window || watched == m_page))
        emit closed();
    return QObject::eventFilter(watched, event);
}
