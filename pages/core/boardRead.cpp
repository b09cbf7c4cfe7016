/*
 * Tracks which board the values of a parameter list belong to, by identification and read number.
 * takeList moves the held Board on to a new list, ofBoard and takenAnew tell whether a field
 * counts for that board, and verdictOf and boardText judge what was read after a given number. The
 * comparisons rely on later reads having higher numbers.
 */
#include "boardRead.h"

#include "pcbIdentity.h"
#include "tarn2Values.h"

#include <utility>

namespace boardRead {

const char *const pcbIdentPath = "product/pcb_ident";
const char *const modelCodePath = "product/beacon_model_code";
const char *const esnPath = "product/esn";
const char *const identityGroup = "product";

namespace {

const UNvField *fieldOf(const QList<UNvField> &fields, const char *path)
{
    for (const UNvField &field : fields) {
        if (field.fullName() == QLatin1String(path))
            return &field;
    }
    return nullptr;
}

// The field's value when it was read after `after`; empty otherwise.
QString readAfter(const QList<UNvField> &fields, const char *path, quint64 after)
{
    const UNvField *field = fieldOf(fields, path);
    // An absent field and one read too early both give an empty string, which verdictOf treats as
    // no evidence for model code and ESN.
    return field && field->readNumber() > after ? field->beaconValue() : QString();
}

// Whether the list's read of the PCB identification shows a board other than the one held.
bool showsAnother(const Board &board, const UNvField &ident, const QList<UNvField> &fields)
{
    // A list made without a window is one read.
    if (board.none)
        return ident.readNumber() >= board.since || latestTransfer(fields) == 0;
    if (ident.beaconValue() != board.identHex)
        return true;
    // Read together with the identification, another model code or ESN is another board; read
    // alone (a write's read-back) it is a value of the board held.
    for (const auto &[path, held] : {std::pair(modelCodePath, board.modelHex),
                                     std::pair(esnPath, board.esnHex)}) {
        const UNvField *field = fieldOf(fields, path);
        // An empty held value means nothing to compare with, so it does not make another board.
        if (field && field->readNumber() == ident.readNumber() && !held.isEmpty()
            && field->beaconValue() != held)
            return true;
    }
    return false;
}

} // namespace

Board noBoard(quint64 latest)
{
    Board board;
    board.none = true;
    // With latest 7, since is 8: in a list with numbered reads, only an identification numbered 8
    // or higher ends the state without a board.
    board.since = latest + 1;
    return board;
}

bool takeList(Board &board, const QList<UNvField> &fields)
{
    bool another = false;
    if (const UNvField *ident = fieldOf(fields, pcbIdentPath)) {
        if (showsAnother(board, *ident, fields)) {
            // A Board that is not marked none and has no identification yet takes its first one
            // without reporting a change.
            another = board.none || !board.identHex.isEmpty();
            // Starting afresh drops the old model code and ESN, which would otherwise be compared
            // with the new board's. An identification numbered 12 sets since to 12, so a model
            // code numbered 9 is not taken below.
            board = Board();
            board.identHex = ident->beaconValue();
            board.since = ident->readNumber();
        }
    }
    // While there is no board, values in the list are not taken for one.
    if (board.none)
        return another;
    if (const UNvField *model = fieldOf(fields, modelCodePath); model && ofBoard(*model, board))
        board.modelHex = model->beaconValue();
    if (const UNvField *esn = fieldOf(fields, esnPath); esn && ofBoard(*esn, board))
        board.esnHex = esn->beaconValue();
    return another;
}

bool ofBoard(const UNvField &field, const Board &board)
{
    return field.readNumber() >= board.since;
}

bool takenAnew(const UNvField &field, const Board &board, quint64 takenBefore)
{
    // Number 0 cannot be ordered, so such a field counts as new whenever it is of the board.
    // Otherwise, with takenBefore 5, number 5 is old and 6 is new.
    return ofBoard(field, board) && (field.readNumber() == 0 || field.readNumber() > takenBefore);
}

quint64 latestTransfer(const QList<UNvField> &fields)
{
    // An empty list gives 0, the same as a list without numbered reads.
    quint64 latest = 0;
    for (const UNvField &field : fields)
        latest = qMax(latest, field.readNumber());
    return latest;
}

Verdict verdictOf(const Board &held, const QList<UNvField> &after, quint64 askedAfter)
{
    const UNvField *ident = fieldOf(after, pcbIdentPath);
    // An identification numbered askedAfter or lower was read before the question, so it is no
    // answer even when it matches.
    if (!ident || ident->readNumber() <= askedAfter)
        return Verdict::NoAnswer;
    // Without a held identification there is nothing to confirm, so an answer counts as another
    // board.
    if (held.identHex.isEmpty() || ident->beaconValue() != held.identHex)
        return Verdict::OtherBoard;
    const QString model = readAfter(after, modelCodePath, askedAfter);
    const QString esn = readAfter(after, esnPath, askedAfter);
    // A model code or ESN counts only when it is known on both sides; a missing one leaves the
    // matching identification to decide.
    if ((!model.isEmpty() && !held.modelHex.isEmpty() && model != held.modelHex)
        || (!esn.isEmpty() && !held.esnHex.isEmpty() && esn != held.esnHex))
        return Verdict::OtherBoard;
    return Verdict::Same;
}

QString boardText(const Board &held, const QList<UNvField> &after, quint64 askedAfter)
{
    const QString ident = readAfter(after, pcbIdentPath, askedAfter);
    if (ident.isEmpty())
        return QString();
    QString text = pcbIdentName(ident);
    const QString esn = readAfter(after, esnPath, askedAfter);
    // When the identification equals the held one, its name alone would not tell the two boards
    // apart, so the ESN is added if it was read.
    if (ident == held.identHex && !esn.isEmpty())
        text += QStringLiteral(" (ESN %1)").arg(esnFromHex(esn));
    return text;
}

}
