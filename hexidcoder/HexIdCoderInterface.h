// Interface of the hex-ID coder plug-in (libHexIdCoder.so), shared by the library and its hosts:
// the names of its exports and their pointer types. The library checks its declarations against
// these types when it is compiled; hosts resolve the names with these types.
#ifndef HEXIDCODER_INTERFACE_H
#define HEXIDCODER_INTERFACE_H

class QString;
class QStringList;
class QWidget;

// Called by the encoder widget, with the host's userData, whenever the message may have changed
// (the first time while createFgbWdg builds the widget).
typedef void (*HexIdChangedCallback)(void *userData);

// createFgbWdg(parent, userData, callbackRef, productInfos, allowedProtocols): builds the encoder
// widget as a child of parent and never returns null. callbackRef points to a variable holding
// the callback, read once during the call. The two lists may be null; they are only read during
// the call.
typedef QWidget *(*CreateFgbWdgFn)(QWidget *parent, void *userData, HexIdChangedCallback *callbackRef,
                                   QStringList *productInfos, QStringList *allowedProtocols);

// getHexIdList(widget): [15-digit hex ID, 5-digit checksum, complete message in hex] of the
// widget's current message. The caller deletes the list.
typedef QStringList *(*GetHexIdListFn)(QWidget *widget);

// decodeHexId(hexId): text lines describing a hex ID or a complete message. The caller deletes
// the list.
typedef QStringList *(*DecodeHexIdFn)(const QString &hexId);

namespace HexIdCoderPlugin {
// The library's file name without "lib" and ".so".
constexpr const char baseName[] = "HexIdCoder";
constexpr const char createFgbWdgName[] = "createFgbWdg";
constexpr const char getHexIdListName[] = "getHexIdList";
constexpr const char decodeHexIdName[] = "decodeHexId";
} // namespace HexIdCoderPlugin

#endif
