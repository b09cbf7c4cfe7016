// Saves a picture of the production page after a read: production_screenshot FILE.png
// (run under xvfb-run; no ticket database is asked for: every box is answered at once).
#include "production_fixture.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    VessoraQtTest::QuietPrompts prompts;
    MwTarn2AsTab page;
    ProductionTest::Host host(&page);
    host.answers << "1A2B3C4D";
    page.slotSetInformations(ProductionTest::beaconFields("8002", "10500042-251213", "0012345"));
    page.slotSpecificData("ver\r", "ver 2.05 ^$");
    page.slotSetEnable(true);
    page.resize(page.sizeHint().expandedTo(QSize(640, 0)));
    page.show();
    int result = 1;
    QTimer::singleShot(300, &page, [&] {
        result = page.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return result;
}
