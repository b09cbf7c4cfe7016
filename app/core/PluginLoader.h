// Loads a plug-in library from the program's folder and looks up its exports by name.
#ifndef VESSORA_PLUGINLOADER_H
#define VESSORA_PLUGINLOADER_H

#include <QLibrary>
#include <QString>

// The library is never unloaded: the widgets and callbacks a plug-in hands out live in its code.
// Each failure (library not loaded, export missing) writes one debug line; callers go on with
// a null function.
//
//   PluginLoader coder(HexIdCoderPlugin::baseName);
//   auto create = coder.resolve<CreateFgbWdgFn>(HexIdCoderPlugin::createFgbWdgName);
class PluginLoader
{
public:
    // baseName: the file name without "lib" and ".so", loaded from
    // QCoreApplication::applicationDirPath(); an absolute path is loaded as it is.
    explicit PluginLoader(const QString &baseName);
    PluginLoader(const PluginLoader &) = delete;
    PluginLoader &operator=(const PluginLoader &) = delete;

    bool isLoaded() const { return m_loaded; }
    // The absolute path given to the loader (without "lib" and ".so").
    QString path() const { return m_library.fileName(); }

    // The export as a function of type Fn; null when the library is not loaded or lacks it.
    template <typename Fn>
    Fn resolve(const char *name)
    {
        return reinterpret_cast<Fn>(resolveAddress(name));
    }

    // The absolute path of a plug-in: the program's folder + "/" + baseName (kept when absolute).
    static QString pathOf(const QString &baseName);

private:
    QFunctionPointer resolveAddress(const char *name);

    QLibrary m_library;
    bool m_loaded = false;
};

#endif
