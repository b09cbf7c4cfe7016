// How the board in front of the pen answers a read that a page asks the window for, in page
// tests whose window has no beacon: the list the window holds again, the group read (or the
// one field) with a new transfer number and the values of the board that is there.
#ifndef VESSORA_PEN_BOARD_ANSWER_H
#define VESSORA_PEN_BOARD_ANSWER_H

#include "UNvField.h"

#include <QList>
#include <QString>

namespace PenBoard {

enum class Answer {
    SameBoard,  // the board the list shows
    OtherIdent, // another PCB identification
    OtherEsn,   // the same PCB identification, another ESN
    NoAnswer,   // nothing read; the window is idle again
    PortLost,   // the pen is gone: the window ends the connection
};

// Hex values of the other board's PCB identification and ESN (the layout's widths or less).
inline QString otherIdentHex()
{
    return QString::fromLatin1(QByteArray("0077777*6B").toHex().toUpper());
}
inline QString otherEsnHex()
{
    return QString::fromLatin1(QByteArray("10399999-251201").toHex().toUpper());
}

// `shown` read again as `answer` has it: the fields of `group` (or the one field `fullName`)
// get `transfer`; for another board its PCB identification or ESN. Empty for no read.
inline QList<UNvField> read(const QList<UNvField> &shown, const QString &group,
                            const QString &fullName, Answer answer, quint64 transfer)
{
    if (answer == Answer::NoAnswer || answer == Answer::PortLost)
        return {};
    QList<UNvField> again;
    for (const UNvField &field : shown) {
        UNvField copy = field.detached();
        const bool read = fullName.isEmpty()
            ? copy.fullName().startsWith(group + QLatin1Char('/'))
            : copy.fullName() == fullName;
        if (read) {
            copy.setReadNumber(transfer);
            if (answer == Answer::OtherIdent && copy.fullName() == QLatin1String("product/pcb_ident"))
                copy.setValueHex(UNvField::BeaconValue, otherIdentHex());
            if (answer == Answer::OtherEsn && copy.fullName() == QLatin1String("product/esn"))
                copy.setValueHex(UNvField::BeaconValue, otherEsnHex());
        }
        again << copy;
    }
    return again;
}

}

#endif
