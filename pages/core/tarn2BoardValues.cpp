/*
 * Selects which values from a parameter list belong to the production tab's board and names those
 * still to be read. Both functions leave the question of where a value came from to boardRead;
 * paths() fixes the set of values that unread looks for and the order it reports them in.
 */
#include "tarn2BoardValues.h"

namespace tarn2BoardValues {

const QStringList &paths()
{
    static const QStringList tabPaths = {
        QString::fromLatin1(boardRead::modelCodePath), QString::fromLatin1(boardRead::pcbIdentPath),
        QString::fromLatin1(boardRead::esnPath),       QStringLiteral("perm/LiveCode/code"),
        QStringLiteral("perm/leoChan"),                QStringLiteral("perm/homerChan"),
        QStringLiteral("perm/squelch_upper"),          QStringLiteral("perm/squelch_lower"),
    };
    return tabPaths;
}

bool takeNow(const UNvField &field, const boardRead::Board &board, quint64 takenUpTo,
             bool boardNew)
{
    // For a new board takenUpTo plays no part, as it belongs to the list of the board shown
    // before.
    return boardNew ? boardRead::ofBoard(field, board)
                    : boardRead::takenAnew(field, board, takenUpTo);
}

QStringList unread(const QList<UNvField> &fields, const boardRead::Board &board)
{
    QStringList missing;
    for (const QString &path : paths()) {
        for (const UNvField &field : fields) {
            // A path with no field in the list at all is not reported. The break keeps a path from
            // being named twice.
            if (field.fullName() == path && !boardRead::ofBoard(field, board)) {
                missing << path;
                break;
            }
        }
    }
    return missing;
}

} // namespace tarn2BoardValues
