// PageHost: the main window with one of the dealer, test-house and marine factory pages
// beside it. Run it from the program's folder: ./PageHost <page>
#include "PageHost.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QString name = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!PageHost::pageNames().contains(name)) {
        std::fprintf(stderr, "usage: PageHost %s\n",
                     qPrintable(PageHost::pageNames().join(QLatin1Char('|'))));
        return 2;
    }
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    PageHost host(name);
    QObject::connect(&host, &PageHost::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    host.show();
    return app.exec();
}
