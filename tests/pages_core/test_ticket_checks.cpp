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
