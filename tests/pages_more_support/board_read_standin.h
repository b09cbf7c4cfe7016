// Stands in for the main window's read that a page asks for before it programs, prints or
// records (sigReadParam), in tests whose window has no beacon: the values the window showed
// last, read again as the board in front of the pen answers (PenBoard::Answer): its fields of
// the group (or the one field) with a later transfer number, shown again; or no read, the
// window idle again; or the pen lost, the connection ended. The test's own lists are left as
// they were. For a page whose writes are one operation of the window, it also stands in for the
// operation's outcome, given at its end: every write kept (or `outcome`, with `report`).
#ifndef VESSORA_BOARD_READ_STANDIN_H
#define VESSORA_BOARD_READ_STANDIN_H

#include "MainWindow.h"
#include "boardRead.h"
#include "pen_board_answer.h"

#include <QObject>
#include <QTimer>

#include <type_traits>

template <class P, class = void> struct PageHasOperations : std::false_type {};
template <class P>
struct PageHasOperations<P, std::void_t<decltype(&P::sigOperationEnd)>> : std::true_type {};

template <class Page> class BoardReadStandIn : public QObject
{
public:
    BoardReadStandIn(MainWindow *window, Page *page, QObject *parent = nullptr) : QObject(parent)
    {
        QObject::disconnect(page, &Page::sigReadParam, window, nullptr);
        // The window holds every parameter: a list of a few updates those.
        connect(window, &MainWindow::sigSetInfos, this, [this](const QList<UNvField> &fields) {
            for (const UNvField &field : fields) {
                int at = 0;
                while (at < shown.size() && shown.at(at).fullName() != field.fullName())
                    ++at;
                if (at < shown.size())
                    shown[at] = field;
                else
                    shown << field;
            }
        });
        connect(page, &Page::sigReadParam, this, [this, window](QString name, QString fullName) {
            ++reads;
            if (answer == PenBoard::Answer::PortLost) {
                emit window->sigSetEnable(false);
                emit window->sigClearInfos();
                return;
            }
            if (answer == PenBoard::Answer::NoAnswer) {
                // The window's read ends without a value, as at a time-out.
                emit window->sigSetEnable(false);
                QTimer::singleShot(noAnswerMs, window, [window] { emit window->sigSetEnable(true); });
                return;
            }
            emit window->sigSetInfos(PenBoard::read(shown, name, fullName, answer,
                                                    boardRead::latestTransfer(shown) + 1));
        });
        if constexpr (PageHasOperations<Page>::value) {
            QObject::disconnect(page, &Page::sigOperationBegin, window, nullptr);
            QObject::disconnect(page, &Page::sigOperationEnd, window, nullptr);
            connect(page, &Page::sigOperationEnd, this, [this, window](QString operation) {
                emit window->sigOperationOutcome(operation, outcome, report);
            });
        }
    }

    int reads = 0; // the reads asked for
    PenBoard::Answer answer = PenBoard::Answer::SameBoard;
    int noAnswerMs = 50;
    int outcome = 0; // PageOperation::Outcome::AllTaken
    QString report;

private:
    QList<UNvField> shown;
};

#endif
