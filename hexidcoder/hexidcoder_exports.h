#pragma once

#include <QString>
#include <QStringList>

class QWidget;

#define HEXIDCODER_EXPORT __attribute__((visibility("default")))

// Called by the encoder widget, with the host's userData, whenever the message may have changed.
typedef void (*HexIdChangedCallback)(void *userData);

extern "C" {

// Builds the encoder widget as a child of parent. The two lists may be null; they are only
// read during the call. Never returns null.
HEXIDCODER_EXPORT QWidget *createFgbWdg(QWidget *parent, void *userData, HexIdChangedCallback *callbackRef,
                                        QStringList *productInfos, QStringList *allowedProtocols);

// [15-digit hex ID, 5-digit checksum, complete message in hex] of the widget's current
// message. The caller deletes the list.
HEXIDCODER_EXPORT QStringList *getHexIdList(QWidget *widget);

// Text lines describing a hex ID or a complete message. The caller deletes the list.
HEXIDCODER_EXPORT QStringList *decodeHexId(const QString &hexId);

}
