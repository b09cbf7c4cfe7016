// Stand-in for the coder library, with the same three exports. What it returns is read from
// the environment at each call:
//   FAKE_NULL_WIDGET=1        createFgbWdg returns null
//   FAKE_HEXID_LIST=a|b|c     getHexIdList returns these texts (unset or empty: no text)
//   FAKE_DECODE_LINES=x|y     decodeHexId returns these lines, "%1" replaced by its argument
//   FAKE_INFOS_FILE=path      createFgbWdg writes the product informations and the allowed
//                             protocols it was given there (two lines joined by '|'; "null"
//                             for a null list)
#include "HexIdCoderInterface.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <type_traits>

#define FAKE_EXPORT __attribute__((visibility("default")))

namespace {
QStringList envList(const char *name)
{
    const QString text = qEnvironmentVariable(name);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}
}

extern "C" {

FAKE_EXPORT QWidget *createFgbWdg(QWidget *parent, void *userData, HexIdChangedCallback *callbackRef,
                                  QStringList *productInfos, QStringList *allowedProtocols)
{
    const QString infosFile = qEnvironmentVariable("FAKE_INFOS_FILE");
    if (!infosFile.isEmpty()) {
        QFile f(infosFile);
        if (f.open(QIODevice::WriteOnly)) {
            auto line = [](QStringList *list) {
                return list ? list->join(QLatin1Char('|')) : QStringLiteral("null");
            };
            f.write((line(productInfos) + QLatin1Char('\n') + line(allowedProtocols)).toUtf8());
        }
    }
    if (qEnvironmentVariable("FAKE_NULL_WIDGET") == QLatin1String("1"))
        return nullptr;
    auto *widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("fakeCoder"));
    if (callbackRef && *callbackRef)
        (*callbackRef)(userData);
    return widget;
}

FAKE_EXPORT QStringList *getHexIdList(QWidget *)
{
    return new QStringList(envList("FAKE_HEXID_LIST"));
}

FAKE_EXPORT QStringList *decodeHexId(const QString &hexId)
{
    QStringList lines = envList("FAKE_DECODE_LINES");
    for (QString &line : lines)
        line.replace(QLatin1String("%1"), hexId);
    return new QStringList(lines);
}
}

static_assert(std::is_same<decltype(&createFgbWdg), CreateFgbWdgFn>::value, "createFgbWdg");
static_assert(std::is_same<decltype(&getHexIdList), GetHexIdListFn>::value, "getHexIdList");
static_assert(std::is_same<decltype(&decodeHexId), DecodeHexIdFn>::value, "decodeHexId");
