// Helpers of the hex-ID dialog tests: browser capture, controls by name,
// the site settings.
#pragma once

#include "HexIDialog.h"
#include "coder_accept.h"
#include "qt_test_env.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QtTest>

namespace HexDialogTest {

using VessoraQtTest::LogCapture;

// Takes the http and https addresses that would go to the desktop's browser.
class BrowserCapture : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by its slot name, so open must stay a slot that takes a QUrl. While
    // this object lives, openUrl calls for both schemes end here and start no browser.
    BrowserCapture()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    // The handlers are global to the process and point at this object, so both are taken back
    // before it goes.
    ~BrowserCapture() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    QList<QUrl> urls;
    QStringList texts() const
    {
        QStringList out;
        for (const QUrl &u : urls)
            out << u.toString(QUrl::FullyEncoded);
        return out;
    }
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Searches the whole tree below w, not just direct children. A missing name or another type gives
// a warning and null; the helpers below dereference the result, so names and types must match the
// dialog's.
template <class T> T *child(QObject *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("missing child %s", name);
    return c;
}

inline QString hex15(QWidget *d) { return child<QLineEdit>(d, "hex15Line")->text(); }
inline QString full(QWidget *d) { return child<QLineEdit>(d, "fullHexLine")->text(); }
inline QString decodeView(QWidget *d) { return child<QPlainTextEdit>(d, "decodeView")->toPlainText(); }
inline QCheckBox *d0(QWidget *d) { return child<QCheckBox>(d, "d0Box"); }
inline void clickOk(QWidget *d)
{
    child<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// Writes decoderUrl in [web] of Vessora.ini (removes it when address is null).
inline void setDecoderAddress(const VessoraQtTest::TempEnv &env, const QString &address)
{
    QDir().mkpath(env.machineDir());
    QSettings ini(env.machineDir() + QStringLiteral("/Vessora.ini"), QSettings::IniFormat);
    // Null and empty differ here: QString() removes the key, while "" is stored as an empty value.
    if (address.isNull())
        ini.remove(QStringLiteral("web/decoderUrl"));
    else
        ini.setValue(QStringLiteral("web/decoderUrl"), address);
    // Writes the file now, so that a later reader finds the new value on disk.
    ini.sync();
}

} // namespace HexDialogTest
