// The read that confirms the board in front of the pen, against a scripted window: its verdict
// for each way the window answers (or does not), how long it waits, its box, and the board it
// leaves held.
#include "boardConfirm.h"
#include "quiet_prompts.h"
#include "read_field.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

const QString board1 = QStringLiteral("303031323334352A3546");
const QString board2 = QStringLiteral("303039393939392A3546");

// The identifying values of a board, as the window's list gives them after transfer `read`.
QList<UNvField> listOf(const QString &ident, quint64 read)
{
    QList<UNvField> list;
    for (const char *path : {boardRead::modelCodePath, boardRead::pcbIdentPath, boardRead::esnPath})
        list << readField(path,
                          QLatin1String(path) == QLatin1String(boardRead::pcbIdentPath)
                              ? ident
                              : QStringLiteral("3030"),
                          read);
    return list;
}

// What the scripted window does once the read is asked for.
using Script = std::function<bool(BoardConfirm &)>;

} // namespace

class TestBoardConfirm : public QObject
{
    Q_OBJECT

private slots:
    void verdictOfEachAnswer_data()
    {
        QTest::addColumn<int>("script");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("box");
        QTest::newRow("the same board read") << 0 << int(boardRead::Verdict::Same) << QString();
        QTest::newRow("another board read")
            << 1 << int(boardRead::Verdict::OtherBoard)
            << "Another board is in front of the pen: 0099999.";
        QTest::newRow("the read ends without the group")
            << 2 << int(boardRead::Verdict::NoAnswer)
            << "The board in front of the pen could not be read.";
        QTest::newRow("a busy window ends its work, then reads")
            << 3 << int(boardRead::Verdict::Same) << QString();
        QTest::newRow("no window takes the request")
            << 4 << int(boardRead::Verdict::NoAnswer)
            << "The board in front of the pen could not be read.";
        QTest::newRow("the connection ends")
            << 5 << int(boardRead::Verdict::NoAnswer)
            << "The board in front of the pen could not be read.";
    }
    void verdictOfEachAnswer()
    {
        QFETCH(int, script);
        QFETCH(int, verdict);
        QFETCH(QString, box);
        BoardConfirm confirm;
        boardRead::Board held;
        const QList<UNvField> first = listOf(board1, 3);
        boardRead::takeList(held, first);
        confirm.takeList(first);
        // The window idle, as when the page's buttons are enabled.
        confirm.takeEnable(true);

        // The window's answers come later from its event loop, as its link reports do; none
        // outlives the row.
        QObject window;
        auto later = [&window](int ms, std::function<void()> step) {
            QTimer::singleShot(ms, &window, step);
        };
        const Script scripts[] = {
            [&](BoardConfirm &c) {
                c.takeEnable(false);
                later(30, [&c] {
                    c.takeList(listOf(board1, 4));
                    c.takeEnable(true);
                });
                return true;
            },
            [&](BoardConfirm &c) {
                c.takeEnable(false);
                later(30, [&c] {
                    c.takeList(listOf(board2, 4));
                    c.takeEnable(true);
                });
                return true;
            },
            [&](BoardConfirm &c) {
                c.takeEnable(false);
                later(30, [&c] { c.takeEnable(true); });
                return true;
            },
            // Busy: the request waits in the window's queue; its work ends (enabled) and the
            // queued read starts at once (disabled), then answers.
            [&](BoardConfirm &c) {
                c.takeEnable(false);
                later(30, [&c] {
                    c.takeEnable(true);
                    c.takeEnable(false);
                });
                later(80, [&c] {
                    c.takeList(listOf(board1, 5));
                    c.takeEnable(true);
                });
                return true;
            },
            [&](BoardConfirm &) { return false; },
            [&](BoardConfirm &c) {
                c.takeEnable(false);
                later(30, [&c] { c.takeClear(); });
                return true;
            },
        };
        VessoraQtTest::QuietPrompts prompts;
        QElapsedTimer clock;
        clock.start();
        const boardRead::Verdict got =
            confirm.confirm(held, [&] { return scripts[script](confirm); }, 20000);
        QCOMPARE(int(got), verdict);
        // Every answer ends the wait, well before its bound.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        if (got != boardRead::Verdict::Same) {
            confirm.tell(QStringLiteral("Nothing was written."), QStringLiteral("Read All."));
            QCOMPARE(prompts.texts(), QStringList(box));
        }
    }

    // Without a connection nothing is awaited: the page cleared before the request (nothing is
    // asked) or inside it (the port lost at once) answers NoAnswer at once.
    void clearAnswersAtOnce_data()
    {
        QTest::addColumn<bool>("inside");
        QTest::addColumn<int>("asked");
        QTest::newRow("cleared before the request") << false << 0;
        QTest::newRow("cleared inside the request") << true << 1;
    }
    void clearAnswersAtOnce()
    {
        QFETCH(bool, inside);
        QFETCH(int, asked);
        BoardConfirm confirm;
        boardRead::Board held;
        boardRead::takeList(held, listOf(board1, 3));
        confirm.takeList(listOf(board1, 3));
        confirm.takeEnable(true);
        if (!inside) {
            confirm.takeEnable(false);
            confirm.takeClear();
        }
        int asks = 0;
        QElapsedTimer clock;
        clock.start();
        const boardRead::Verdict got = confirm.confirm(
            held,
            [&] {
                ++asks;
                confirm.takeEnable(false);
                if (inside)
                    confirm.takeClear();
                return true;
            },
            5000);
        QCOMPARE(got, boardRead::Verdict::NoAnswer);
        QCOMPARE(asks, asked);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    // `confirmed` and the board held: the lists of the wait are the confirm's answer (not the
    // page's), another board leaves none held (nothing read up to the answer is of the board
    // there), no answer keeps the board held for the next confirm.
    void confirmedLeavesTheHeldBoard_data()
    {
        QTest::addColumn<QString>("answer"); // the PCB identification read; none: no read
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("none");
        QTest::newRow("the same board") << board1 << true << false;
        QTest::newRow("another board") << board2 << false << true;
        QTest::newRow("no answer") << QString() << false << false;
    }
    void confirmedLeavesTheHeldBoard()
    {
        QFETCH(QString, answer);
        QFETCH(bool, confirmed);
        QFETCH(bool, none);
        BoardConfirm confirm;
        boardRead::Board held;
        boardRead::takeList(held, listOf(board1, 3));
        confirm.takeList(listOf(board1, 3));
        confirm.takeEnable(true);

        QObject window;
        bool answerIsTheConfirms = false;
        VessoraQtTest::QuietPrompts prompts;
        confirm.setPage(
            [&] {
                confirm.takeEnable(false);
                QTimer::singleShot(30, &window, [&] {
                    if (!answer.isEmpty())
                        answerIsTheConfirms = confirm.takeList(listOf(answer, 4));
                    confirm.takeEnable(true);
                });
                return true;
            },
            {});
        const bool got = confirm.confirmed(held, QStringLiteral("Nothing was written."),
                                           QStringLiteral("Read All."));
        QCOMPARE(got, confirmed);
        QCOMPARE(answerIsTheConfirms, !answer.isEmpty());
        QCOMPARE(prompts.texts().size(), confirmed ? 0 : 1);
        QCOMPARE(held.none, none);
        if (none) {
            QVERIFY(held.identHex.isEmpty());
            QCOMPARE(held.since, quint64(5));
        } else {
            QCOMPARE(held.identHex, board1);
            QCOMPARE(held.since, quint64(3));
        }
        // A list after the confirm is the page's.
        QVERIFY(!confirm.takeList(listOf(board1, 6)));
    }

    // A window that never answers: the wait ends at its bound.
    void silentWindowEndsAtTheBound()
    {
        BoardConfirm confirm;
        boardRead::Board held;
        boardRead::takeList(held, listOf(board1, 3));
        confirm.takeList(listOf(board1, 3));
        confirm.takeEnable(true);
        QElapsedTimer clock;
        clock.start();
        const boardRead::Verdict got = confirm.confirm(
            held,
            [&confirm] {
                confirm.takeEnable(false);
                return true;
            },
            300);
        QCOMPARE(got, boardRead::Verdict::NoAnswer);
        QVERIFY(clock.elapsed() >= 250); // a coarse timer may end 5 % early
        QVERIFY(clock.elapsed() < 10000);
    }
};

QTEST_MAIN(TestBoardConfirm)
#include "test_board_confirm.moc"
