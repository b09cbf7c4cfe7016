// Saves a picture of the hex-ID dialog: hexidialog_screenshot FILE.png [LIBRARY]
// LIBRARY is the coder library's path without "lib" and ".so" (default: the program's).
// Run it in the program's folder so that the country table is found.
#include "HexIDialog.h"

#include <QApplication>
#include <QPixmap>
#include <QSpinBox>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE.png [LIBRARY]\n", argv[0]);
        return 2;
    }
    if (argc > 2)
        HexIDialog::setLibraryPath(QString::fromLocal8Bit(argv[2]));
    HexIDialog dialog(nullptr, nullptr, nullptr);
    if (auto *mid = dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxMID")))
        mid->setValue(257);
    dialog.show();
    int result = 1;
    QTimer::singleShot(500, &dialog, [&] {
        result = dialog.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return result;
}
