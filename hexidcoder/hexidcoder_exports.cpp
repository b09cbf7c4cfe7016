/*
 * Gives hosts C entry points to the encoder widget and the decoder; each returned string list is
 * newly allocated and not kept here, so the caller must delete it.
 */
#include "hexidcoder_exports.h"

#include "FgbHexIdDecoder.h"
#include "hexidcoder.h"

QStringList *decodeHexId(const QString &hexId)
{
    return new QStringList(decodeHexIdLines(hexId));
}

QWidget *createFgbWdg(QWidget *parent, void *userData, HexIdChangedCallback *callbackRef,
                      QStringList *productInfos, QStringList *allowedProtocols)
{
    auto *widget = new hexidcoder(parent, userData, callbackRef);
    if (allowedProtocols && !allowedProtocols->isEmpty())
        widget->applyAllowedProtocols(*allowedProtocols);
    if (productInfos && !productInfos->isEmpty())
        widget->applyProductInfos(*productInfos);
    return widget;
}

QStringList *getHexIdList(QWidget *widget)
{
    // The cast gives null for a null widget or one of another class, and the caller then gets an
    // empty list, not a null pointer.
    auto *coder = qobject_cast<hexidcoder *>(widget);
    if (!coder)
        return new QStringList;
    return new QStringList(coder->buildHexIdList());
}
