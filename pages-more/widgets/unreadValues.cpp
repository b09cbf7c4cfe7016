/*
 * Shows on a page which values were not read from the board: pathsOf gathers the parameters the
 * lines depend on, mark empties the lines with an unread one, and tell explains it in a box.
 */
#include "unreadValues.h"

#include "UPrompt.h"

#include <QLineEdit>

namespace unreadValues {

QStringList pathsOf(const QList<ValueLine> &lines)
{
    QStringList paths;
    for (const ValueLine &value : lines)
        paths << value.paths;
    return paths;
}

void mark(const QList<ValueLine> &lines, const QStringList &unread)
{
    for (const ValueLine &value : lines) {
        bool notRead = false;
        // One unread parameter is enough to empty a line: an AIS line whose enable value was read
        // but whose MMSI was not is cleared too.
        for (const QString &path : value.paths)
            notRead = notRead || unread.contains(path);
        if (notRead)
            value.line->clear();
        // The empty placeholder removes a "not read" left by an earlier call.
        value.line->setPlaceholderText(notRead ? QStringLiteral("not read") : QString());
    }
}

void tell(const QString &pcb, const QString &waiting, const QString &notDone)
{
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    box.text = QStringLiteral("Another board is in front of the pen (PCB %1): its values were "
                              "not all read.")
                   .arg(pcb.isEmpty() ? QStringLiteral("without identification") : pcb);
    // arg applies to the second literal alone, so a percent sign in notDone stays as it is.
    box.informativeText = (notDone.isEmpty() ? QString() : notDone + QLatin1Char('\n'))
        + QStringLiteral("Values not read show as not read; %1 until they are read.\n"
                         "Read All to read the board.")
              .arg(waiting);
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
}

}
