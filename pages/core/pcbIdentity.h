// When a board's PCB identification ("product/pcb_ident") identifies it, and how lines and boxes
// name a board whose identification does not. The text is the one the pages show: the bytes
// before the field's last one, up to a zero byte or '*'. It identifies the board when it holds
// a character other than a blank and every byte is a printable ASCII character; a blank one,
// one of erased memory (FF) or one with bytes that are no characters is no identity: every
// such board would share it.
//
//   pcbIdentity("303031323334352A3546...00")   // "0012345"
//   pcbIdentity("FFFF...FF")                    // empty: identifies no board
//   pcbIdentName("FFFF...FF")                   // "no PCB identification (erased)"
#ifndef VESSORA_PCBIDENTITY_H
#define VESSORA_PCBIDENTITY_H

#include <QString>

enum class PcbIdentKind {
    Text,         // printable: identifies the board
    Blank,        // no character (zero bytes) or blanks only
    Erased,       // every byte FF
    PartlyErased, // FF bytes among characters
    NoText,       // other bytes that are no printable characters
};

PcbIdentKind pcbIdentKind(const QString &identHex);

// The text that identifies the board; empty when the identification is none.
QString pcbIdentity(const QString &identHex);

// The board as lines and boxes name it: its identification's text, or "no PCB identification"
// and why ("no PCB identification (erased)"); never the bytes read.
QString pcbIdentName(const QString &identHex);

// The box of a board without a PCB identification: what it is and what the operator does.
// `consequence` is what the page does not do for such a board.
QString pcbIdentMissingText(const QString &identHex);
QString pcbIdentMissingAdvice(const QString &consequence);

#endif
