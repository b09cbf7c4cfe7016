// PageHost: the main window with one of the dealer, test-house and marine factory pages
// beside it. Run it from the program's folder: ./PageHost <page>
#include "PageHost.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString name = args.value(1);
    if (args.size() != 2 || !PageHost::pageNames().contains(name)) {
        QTextStream(stderr) << "usage: PageHost " << PageHost::pageNames().join(QLatin1Char('|'))
                            << "\n";
        return 2;
    }
    app.setQuitOnLastWindowClosed(false);
    PageHost host(name);
    QObject::connect(&host, &PageHost::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    host.show();
    return app.exec();
}
