/*
 * Sorts a board's PCB identification into kinds and words the messages for a board that has none.
 * pcbIdentKind decodes the hex and holds the whole rule; pcbIdentity and pcbIdentName ask it first
 * and decode the text again only for the Text kind. The missing-identification sentence is in turn
 * built from pcbIdentName, so a new kind needs its wording there.
 */
#include "pcbIdentity.h"

#include "tarn2Values.h"

namespace {

constexpr ushort erasedByte = 0xFF;
constexpr ushort firstPrintable = 0x20;
constexpr ushort lastPrintable = 0x7E;

}

PcbIdentKind pcbIdentKind(const QString &identHex)
{
    const QString text = pcbIdentFromHex(identHex);
    if (text.trimmed().isEmpty())
        return PcbIdentKind::Blank;
    int erased = 0;
    bool other = false;
    for (const QChar c : text) {
        // FF is tested first because it also lies above the printable range and would otherwise
        // count as another unprintable byte.
        if (c.unicode() == erasedByte)
            ++erased;
        else if (c.unicode() < firstPrintable || c.unicode() > lastPrintable)
            other = true;
    }
    // The text is not empty here, since an empty one has already returned as Blank, so zero erased
    // bytes cannot match its size.
    if (erased == text.size())
        return PcbIdentKind::Erased;
    // Another unprintable byte outweighs FF bytes: a text of FF, 01 and 'A' is NoText, not
    // PartlyErased.
    if (other)
        return PcbIdentKind::NoText;
    return erased > 0 ? PcbIdentKind::PartlyErased : PcbIdentKind::Text;
}

QString pcbIdentity(const QString &identHex)
{
    return pcbIdentKind(identHex) == PcbIdentKind::Text ? pcbIdentFromHex(identHex) : QString();
}

QString pcbIdentName(const QString &identHex)
{
    switch (pcbIdentKind(identHex)) {
    case PcbIdentKind::Text:
        return pcbIdentFromHex(identHex);
    case PcbIdentKind::Blank:
        return QStringLiteral("no PCB identification (blank)");
    case PcbIdentKind::Erased:
        return QStringLiteral("no PCB identification (erased)");
    case PcbIdentKind::PartlyErased:
        return QStringLiteral("no PCB identification (partly erased)");
    case PcbIdentKind::NoText:
        break;
    }
    return QStringLiteral("no PCB identification (bytes that are no characters)");
}

QString pcbIdentMissingText(const QString &identHex)
{
    return QStringLiteral("The board has %1.").arg(pcbIdentName(identHex));
}

QString pcbIdentMissingAdvice(const QString &consequence)
{
    return QStringLiteral("Without a readable PCB identification the board cannot be told from "
                          "other boards: %1.\nHave its PCB identification written, then Read "
                          "All.")
        .arg(consequence);
}
