// A page's writes cut short against the beacon simulator: the pen lost at the first, a middle or
// the last storing frame (write, commit or reset) of an operation, or the board silent from one
// (a time-out after the confirm).
#ifndef VESSORA_WRITE_CUT_H
#define VESSORA_WRITE_CUT_H

#include "beaconsim.h"

#include <QMetaType>
#include <QString>
#include <QtTest>

namespace SessionTest {

enum class Cut { None, PenLostFirst, PenLostMiddle, PenLostLast, SilentBoard };

// The storing frames the board has taken.
inline int storingFrames(const beaconsim::Simulator &sim)
{
    const beaconsim::Counters c = sim.counters();
    return c.framesWrite + c.framesCommit + c.framesReset;
}

// The board's faults for `cut` at its `atFrame`th storing frame from now (none for Cut::None).
inline void setCut(beaconsim::Simulator &sim, Cut cut, int atFrame)
{
    beaconsim::Faults faults = sim.faults();
    if (cut == Cut::SilentBoard)
        faults.silentAtWrite = atFrame;
    else if (cut != Cut::None)
        faults.vanishAtWrite = atFrame;
    sim.setFaults(faults);
}

// The cause a cut box's informative text gives.
inline QString cutCause(Cut cut)
{
    return cut == Cut::SilentBoard ? QStringLiteral("time-out") : QStringLiteral("port was lost");
}

} // namespace SessionTest

Q_DECLARE_METATYPE(SessionTest::Cut)

namespace SessionTest {

// The columns "cut" and "atFrame" of a test's data, and its rows: whole, the pen lost at the
// first, the `middle`th and the `last` storing frame, the board silent from the first.
inline void addCutRows(int middle, int last)
{
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<int>("atFrame");
    QTest::newRow("whole") << Cut::None << 0;
    QTest::newRow("pen lost at the first write") << Cut::PenLostFirst << 1;
    QTest::newRow("pen lost in the middle") << Cut::PenLostMiddle << middle;
    QTest::newRow("pen lost at the last commit") << Cut::PenLostLast << last;
    QTest::newRow("board silent after the confirm") << Cut::SilentBoard << 1;
}

} // namespace SessionTest

#endif
