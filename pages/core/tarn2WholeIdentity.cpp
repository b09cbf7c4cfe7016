/*
 * Tests the held identity against the board and the part one ground at a time and stops at the
 * first that fails, so the operator reads a single reason. The gap found goes, with the same
 * identity and board, to identityGapLine, which words it. Both functions work on their arguments
 * alone: the caller brings the part's TAC list and Z number and shows the text.
 */
#include "tarn2WholeIdentity.h"

#include "serialTac.h"
#include "tarn2Values.h"

#include <QRegularExpression>

namespace {

bool allDigits(const QString &text, const char *pattern)
{
    return QRegularExpression(QLatin1String(pattern)).match(text).hasMatch();
}

} // namespace

IdentityGap wholeIdentityGap(const Tarn2Identity &identity, const QString &boardRead,
                             const QStringList &partTacList, int partZNumber)
{
    if (!labelTaken(identity) || identity.partNumber.isEmpty())
        return IdentityGap::NoLabel;
    if (identity.board != boardRead)
        return IdentityGap::OtherBoard;
    if (!allDigits(identity.date, "^[0-9]{6}$"))
        return IdentityGap::Date;
    if (!allDigits(identity.serial, "^[0-9]{5,}$"))
        return IdentityGap::Serial;
    // The serial passed the digit test above, so toInt sees digits only. In 10300042-251201 the
    // serial 00042 lies in the block of 103, the first TAC listed, and must carry that TAC.
    const serialTac::SerialTac covering =
        serialTac::tacOfSerial(partTacList, identity.serial.toInt());
    if (covering.cover != serialTac::Cover::Covered || covering.tac != identity.tac)
        return IdentityGap::Tac;
    // A negative number cast to unsigned would land above 0x7FFF, in the family's range, so it is
    // held back here. 32769 is 0x8001 and gives K7M.
    const Tarn2Model model =
        partZNumber > 0 ? tarn2Model(unsigned(partZNumber)) : Tarn2Model::None;
    // None equals neither side, so a part without a model of the family is refused too.
    if (model != (identity.k7m ? Tarn2Model::K7M : Tarn2Model::T60))
        return IdentityGap::Model;
    return IdentityGap::None;
}

QString identityGapLine(IdentityGap gap, const Tarn2Identity &identity, const QString &boardRead)
{
    switch (gap) {
    case IdentityGap::None:
        break;
    case IdentityGap::NoLabel:
        return QStringLiteral("No label was scanned for the board in front of the pen (%1). "
                              "Scan its label.")
            .arg(boardRead);
    case IdentityGap::OtherBoard:
        return QStringLiteral("The label was scanned for board %1, not for the board in front "
                              "of the pen (%2). Scan its label.")
            .arg(identity.board, boardRead);
    case IdentityGap::Date:
        return QStringLiteral("The ESN \"%1%2-%3\" has no six-digit date.")
            .arg(identity.tac, identity.serial, identity.date);
    case IdentityGap::Serial:
        return QStringLiteral("The serial number \"%1\" is not a number of at least five digits.")
            .arg(identity.serial);
    case IdentityGap::Tac:
        return QStringLiteral("TAC %1 is not the TAC of serial number %2 in part number %3.")
            .arg(identity.tac, identity.serial, identity.partNumber);
    case IdentityGap::Model:
        return QStringLiteral("Part number %1 is not of the %2 model written.")
            .arg(identity.partNumber,
                 tarn2ModelName(identity.k7m ? Tarn2Model::K7M : Tarn2Model::T60));
    }
    return QString();
}
