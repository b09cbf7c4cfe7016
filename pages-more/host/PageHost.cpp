#include "PageHost.h"
#include "MainWindow.h"
#include "hostedPages.h"
#include "pageWiring.h"

#include <QEvent>
#include <QRect>
#include <QWidget>

PageHost::PageHost(const QString &pageName, QObject *parent) : QObject(parent)
{
    m_window = new MainWindow;
    m_window->installEventFilter(this);
    for (const HostedPage &entry : hostedPages()) {
        if (pageName != QLatin1String(entry.name))
            continue;
        m_page = entry.create(nullptr);
        m_page->setWindowTitle(QLatin1String(entry.title));
        m_page->installEventFilter(this);
        m_connections = wirePageToWindow(m_page, m_window);
        break;
    }
}

PageHost::~PageHost()
{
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
    const QRect frame = m_window->frameGeometry();
    m_page->move(frame.right() + 1, frame.top());
    m_page->show();
}

bool PageHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && (watched == m_window || watched == m_page))
        emit closed();
    return QObject::eventFilter(watched, event);
}
