/*
 * Loads the library once, in the constructor, and answers each later lookup from that result, so a
 * failed load turns every resolve() into null.
 */
#include "PluginLoader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

QString PluginLoader::pathOf(const QString &baseName)
{
    if (QDir::isAbsolutePath(baseName))
        return baseName;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + baseName;
}

PluginLoader::PluginLoader(const QString &baseName) : m_library(pathOf(baseName))
{
    // Set before load(), so that the hint already holds when the library is loaded.
    m_library.setLoadHints(QLibrary::PreventUnloadHint);
    m_loaded = m_library.load();
    if (!m_loaded)
        qDebug().noquote() << "Plug-in not loaded:" << m_library.errorString();
}

QFunctionPointer PluginLoader::resolveAddress(const char *name)
{
    if (!m_loaded)
        return nullptr;
    const QFunctionPointer function = m_library.resolve(name);
    if (!function)
        qDebug().noquote() << "Plug-in" << m_library.fileName() << "has no export" << name;
    return function;
}
