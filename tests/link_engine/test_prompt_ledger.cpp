// The prompts owed for the lines written on one opening: sure lines, and the pen's carriage
// return, which the console may never get.
#include "prompt_ledger.h"

#include <gtest/gtest.h>

namespace {
const uint32_t t0 = 0xFFFFFF00u; // near the tick's wrap
}

TEST(PromptLedger, EachPromptPaysALineInTurn)
{
    PromptLedger ledger;
    ledger.Owe(2, t0);
    EXPECT_EQ(2, ledger.Owed());
    EXPECT_EQ(PromptLedger::PAID_LINE, ledger.Pay(t0 + 5));
    EXPECT_EQ(PromptLedger::PAID_LINE, ledger.Pay(t0 + 6));
    EXPECT_EQ(PromptLedger::PAID_NOTHING, ledger.Pay(t0 + 7));
    EXPECT_EQ(0, ledger.Owed());
    EXPECT_EQ(2, ledger.LinesPaid());
    EXPECT_EQ(t0, ledger.LastDue());
    ledger.Owe(1, t0 + 300);
    ledger.Forgive();
    EXPECT_EQ(0, ledger.Owed());
}

// The pen's carriage return, then wake-ups 30 ms apart answered in order: a prompt more than the
// wake-ups owe pays the carriage return, whenever it comes while it may; without it, the carriage
// return is owed no more twice the wake-ups' spacing after the last prompt.
TEST(PromptLedger, TheMaybeLineIsPaidByAPromptMoreOrOwedNoMore)
{
    for (bool passedOn : {false, true}) {
        SCOPED_TRACE(passedOn ? "passed on" : "taken by the pen");
        PromptLedger ledger;
        ledger.OweMaybe(t0);
        for (int i = 1; i <= 5; ++i)
            ledger.Owe(1, t0 + 30 * i);
        // A console 150 ms late: the prompts come 30 ms apart.
        uint32_t at = t0 + 150;
        for (int i = 0; i < 4; ++i, at += 30) {
            EXPECT_EQ(PromptLedger::PAID_LINE, ledger.Pay(at));
            EXPECT_TRUE(ledger.MaybeOwed(at));
        }
        // The prompt that pays the last sure line; then one more, if the console got the carriage
        // return, comes about one spacing later.
        EXPECT_EQ(PromptLedger::PAID_LINE, ledger.Pay(at));
        EXPECT_EQ(0, ledger.Owed());
        if (passedOn) {
            EXPECT_EQ(PromptLedger::PAID_MAYBE, ledger.Pay(at + 30));
            EXPECT_FALSE(ledger.MaybeOwed(at + 30));
        } else {
            EXPECT_TRUE(ledger.MaybeOwed(at + 60));
            EXPECT_EQ(at + 60, ledger.MaybeOverAt());
            EXPECT_FALSE(ledger.MaybeOwed(at + 61));
            EXPECT_EQ(PromptLedger::PAID_NOTHING, ledger.Pay(at + 90));
        }
    }
}

// A carriage return with nothing written after it: its prompt is believed for 3 s; a line written
// meanwhile does not decide it.
TEST(PromptLedger, ALoneMaybeLineIsOwedForTheLateAnswerTime)
{
    PromptLedger ledger;
    ledger.OweMaybe(t0);
    EXPECT_TRUE(ledger.MaybeOwed(t0 + 2999));
    ledger.Owe(1, t0 + 1000);
    EXPECT_TRUE(ledger.MaybeOwed(t0 + 3500));
    EXPECT_EQ(PromptLedger::PAID_LINE, ledger.Pay(t0 + 1010));
    EXPECT_EQ(PromptLedger::PAID_MAYBE, ledger.Pay(t0 + 1011));
    PromptLedger alone;
    alone.OweMaybe(t0);
    EXPECT_FALSE(alone.MaybeOwed(t0 + 3001));
    EXPECT_EQ(PromptLedger::PAID_NOTHING, alone.Pay(t0 + 3002));
}
