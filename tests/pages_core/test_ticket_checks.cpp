// What the production page remembers of its ticket checks.
#include "tarn2TicketChecks.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

// Made for one serial, TAC and board only; a check not made is made for none.
TEST(SerialChecks, MadeForItsIdentityOnly)
{
    SerialChecks checks;
    EXPECT_FALSE(checks.madeFor("", "", ""));
    checks.remember("01311", "103", "RPBOARD1", true);
    EXPECT_TRUE(checks.madeFor("01311", "103", "RPBOARD1"));
    EXPECT_FALSE(checks.madeFor("01312", "103", "RPBOARD1"));
    EXPECT_FALSE(checks.madeFor("01311", "104", "RPBOARD1"));
    EXPECT_FALSE(checks.madeFor("01311", "103", "RPBOARD2"));
    checks.remember("01311", "103", "RPBOARD1", false);
    EXPECT_FALSE(checks.madeFor("01311", "103", "RPBOARD1"));
}

// Unchecked IDs generated one after another go back to the pair shown before the first: never
// to one that was not checked either.
TEST(UncheckedHexId, GoesBackPastEveryUncheckedId)
{
    UncheckedHexId id;
    EXPECT_FALSE(id.isShown("", ""));
    id.take("AAA", "LA", "OWN", "LOWN");
    EXPECT_TRUE(id.isShown("AAA", "LA"));
    id.take("BBB", "LB", "AAA", "LA");
    EXPECT_EQ(id.hexId(), QString("BBB"));
    EXPECT_EQ(id.previousHexId(), QString("OWN"));
    EXPECT_EQ(id.previousLiveCode(), QString("LOWN"));
    EXPECT_FALSE(id.isShown("AAA", "LA"));
    // Either the ID shown or the LiveCode to be written.
    EXPECT_TRUE(id.isShown("typed", "LB"));
    EXPECT_TRUE(id.isShown("BBB", "other"));

    // A pair shown since (a beacon read, a typed ID) is the one to go back to.
    id.take("CCC", "LC", "READ", "LREAD");
    EXPECT_EQ(id.previousHexId(), QString("READ"));
    EXPECT_EQ(id.previousLiveCode(), QString("LREAD"));

    id.clear();
    EXPECT_FALSE(id.isShown("CCC", "LC"));
}

// Any ticket of other hardware holds the pair, whatever the order of the rows; this board's own
// tickets alone, or no row, hold nothing.
TEST(TicketRows, OfOtherHardware)
{
    auto row = [](const char *hardware, const char *added) {
        return QStringLiteral("850;1030-8001;103;2.05;%1;ws;2025-11-01;%2;9C6000000000001;K7M;"
                              "Small;400-800;406.04Mhz;121.5Mhz / 243Mhz")
            .arg(QLatin1String(hardware), QLatin1String(added));
    };
    const QString own = row("0012345", "2025-11-02");
    const QString other = row("OTHERBRD", "2025-11-01");
    const struct
    {
        const char *tag;
        QStringList rows;
        bool held;
    } cases[] = {
        {"no row", {QString()}, false},
        {"no list", {}, false},
        {"own only", {own}, false},
        {"own twice", {own, own}, false},
        {"other only", {other}, true},
        {"other, then own newer", {other, own}, true},
        {"own, then other newer", {own, other}, true},
        {"incomplete other", {"850;1030-8001;103;2.05;OTHERBRD"}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ticketOfOtherHardware(c.rows, "0012345"), c.held) << c.tag;
}

// A board without a PCB identification (empty hardware) has no ticket of its own: a ticket of
// empty hardware is any board's, and the server's record is never taken for it.
TEST(TicketRows, BoardWithoutIdentification)
{
    const QString blank = QStringLiteral("850;1030-8001;103;2.05;;ws;2025-11-01;2025-11-02;"
                                         "9C6000000000001;K7M;Small;400-800;406.04Mhz;121.5Mhz");
    EXPECT_TRUE(ticketOfOtherHardware({blank}, QString()));
    EXPECT_TRUE(boardTicket({blank}, QString()).isEmpty());
    EXPECT_FALSE(ticketOfBoard(blank.split(';'), QString()));
    // The board's own, the last of its rows.
    const QString own = QString(blank).replace(";;ws;", ";0012345;ws;");
    const QString older = QString(own).replace("850;", "849;");
    EXPECT_EQ(boardTicket({older, own, blank}, "0012345").value(0), QString("850"));
}
