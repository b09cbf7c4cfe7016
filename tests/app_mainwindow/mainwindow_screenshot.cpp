// Saves a picture of the main window as it looks at start: mainwindow_screenshot FILE.png
#include "MainWindow.h"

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
    MainWindow window;
    window.show();
    int result = 1;
    QTimer::singleShot(500, &window, [&] {
        result = window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return result;
}
