// Watches the GUI thread's event loop while it lives: a 20 ms timer notes the longest time
// between two of its turns, that is the longest the window was held (an operator action that
// runs without returning to the loop holds it for its whole length).
//
//   VessoraQtTest::LoopWatch watch;
//   ... the action, then QTest::qWait(100) so that the timer turns once after it ...
//   QVERIFY(watch.longestHoldMs() < 3000);
#ifndef VESSORA_LOOP_WATCH_H
#define VESSORA_LOOP_WATCH_H

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace VessoraQtTest {

class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestMs = std::max(m_longestMs, m_sinceTurn.restart());
        });
        m_sinceTurn.start();
        m_timer.start();
    }
    LoopWatch(const LoopWatch &) = delete;
    LoopWatch &operator=(const LoopWatch &) = delete;

    // The longest time between two turns so far, the hold still under way included.
    qint64 longestHoldMs() const { return std::max(m_longestMs, m_sinceTurn.elapsed()); }
    void restart()
    {
        m_longestMs = 0;
        m_sinceTurn.restart();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTurn;
    qint64 m_longestMs = 0;
};

}

#endif
