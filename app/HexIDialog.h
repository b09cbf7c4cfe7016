// The hex-ID dialog: hosts the encoder widget of the HexIdCoder library, shows the 15-hex-digit
// ID, the complete message and the decoded lines of the ID, switches the message to the
// self-test synchronisation and opens the web decoder in the desktop's browser.
#ifndef VESSORA_HEXIDIALOG_H
#define VESSORA_HEXIDIALOG_H

#include "PluginLoader.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

namespace Ui {
class HexIDialog;
}

class HexIDialog : public QDialog
{
    Q_OBJECT

public:
    // Either list may be null; both are handed to the library unchanged and stay the caller's.
    HexIDialog(QWidget *parent, QStringList *productInfos, QStringList *allowedProtocols);
    ~HexIDialog() override;

    // [15-digit ID, 5-digit checksum, complete message] of the last refresh; empty when no
    // refresh produced a complete list (callers take that as a cancelled dialog).
    QStringList hexIdList() const;
    // Decoded lines of the ID of the last refresh; empty when there are none.
    QStringList decodedLines() const;

    // The library's absolute path without "lib" and ".so"; empty (the default) means
    // QCoreApplication::applicationDirPath() + "/HexIdCoder". Read by each new dialog.
    static void setLibraryPath(const QString &path);
    static QString libraryPath();
    // Pause of the GUI thread after each refresh, 100 ms unless set otherwise.
    static void setRefreshPauseMs(int ms);

signals:
    void sigHexIdCallback();

public slots:
    void slotD0Switch();
    void slotDecodeHexId();
    void slotRefreshHEXID();
    void slotDecodeFullHexId();

private:
    void openDecoder(const QString &text);
    void showLines(const QString &hex15, const QString &full);

    Ui::HexIDialog *ui;
    QPointer<QWidget> coderWidget;
    // Never unloaded: the coder widget's code lives in it.
    PluginLoader library;
    QStringList idList;
    QStringList decodeLines;
};

#endif
