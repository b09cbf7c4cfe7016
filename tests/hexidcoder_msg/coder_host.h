// Test host of the hex-ID coder library: loads libHexIdCoder.so by absolute path as the
// program does, builds encoder widgets and reads their hex-ID lists.
#pragma once

#include "HexIdCoderInterface.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace CoderTest {


// Private HOME, configuration folders and working directory holding datas/CountryCodes.txt.
class TempWorkDir
{
public:
    bool setUp()
    {
        if (!root.isValid())
            return false;
        const QString r = root.path();
        for (const char *sub : {"home/.config", "etc-xdg", "work/datas"})
            if (!QDir().mkpath(r + "/" + sub))
                return false;
        qputenv("HOME", QFile::encodeName(r + "/home"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(r + "/home/.config"));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(r + "/etc-xdg"));
        if (!QDir::setCurrent(r + "/work"))
            return false;
        return QFile::copy(QStringLiteral(HEXMSG_SOURCE_DIR "/data/datas/CountryCodes.txt"),
                           QStringLiteral("datas/CountryCodes.txt"));
    }

private:
    QTemporaryDir root;
};

// Closes every message box that turns modal while it lives and keeps its text.
class BoxCloser : public QObject
{
public:
    BoxCloser()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            titles << box->windowTitle();
            box->done(0);
        });
        timer.start(5);
    }
    QStringList texts;
    QStringList titles;

private:
    QTimer timer;
};

struct Library {
    CreateFgbWdgFn create = nullptr;
    GetHexIdListFn list = nullptr;
    DecodeHexIdFn decode = nullptr;

    bool load(QString *error)
    {
        QLibrary lib(QStringLiteral(HEXMSG_BIN_DIR "/HexIdCoder"));
        if (!lib.load()) {
            *error = lib.errorString();
            return false;
        }
        create = reinterpret_cast<CreateFgbWdgFn>(lib.resolve(HexIdCoderPlugin::createFgbWdgName));
        list = reinterpret_cast<GetHexIdListFn>(lib.resolve(HexIdCoderPlugin::getHexIdListName));
        decode = reinterpret_cast<DecodeHexIdFn>(lib.resolve(HexIdCoderPlugin::decodeHexIdName));
        return create && list && decode;
    }
};

// One encoder widget in a host window, with a count of its callbacks.
struct Host {
    explicit Host(const Library &l) : lib(l) {}

    static void changed(void *self) { ++static_cast<Host *>(self)->calls; }

    QWidget *build(QStringList *productInfos = nullptr, QStringList *allowed = nullptr)
    {
        HexIdChangedCallback cb = &Host::changed;
        coder = lib.create(&window, this, &cb, productInfos, allowed);
        return coder;
    }

    // [ID, checksum, message]
    QStringList ids() const
    {
        std::unique_ptr<QStringList> l(lib.list(coder));
        return l ? *l : QStringList();
    }

    template <typename T>
    T *child(const char *name) const
    {
        return coder->findChild<T *>(QLatin1String(name));
    }

    const Library &lib;
    QWidget window;
    QWidget *coder = nullptr;
    int calls = 0;
};

} // namespace CoderTest
