// The exports of libHexIdCoder.so (see HexIdCoderInterface.h for what each does).
#pragma once

#include "HexIdCoderInterface.h"

#include <QString>
#include <QStringList>

#include <type_traits>

#define HEXIDCODER_EXPORT __attribute__((visibility("default")))

extern "C" {

HEXIDCODER_EXPORT QWidget *createFgbWdg(QWidget *parent, void *userData, HexIdChangedCallback *callbackRef,
                                        QStringList *productInfos, QStringList *allowedProtocols);
HEXIDCODER_EXPORT QStringList *getHexIdList(QWidget *widget);
HEXIDCODER_EXPORT QStringList *decodeHexId(const QString &hexId);

}

// The declarations must match the types hosts resolve them with.
static_assert(std::is_same<decltype(&createFgbWdg), CreateFgbWdgFn>::value, "createFgbWdg");
static_assert(std::is_same<decltype(&getHexIdList), GetHexIdListFn>::value, "getHexIdList");
static_assert(std::is_same<decltype(&decodeHexId), DecodeHexIdFn>::value, "decodeHexId");
