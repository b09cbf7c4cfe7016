// The prompts owed for the lines written on one opening: sure lines, and lines the console may
// never have got (the pen's carriage return, wake-ups not answered when the connect counted its
// prompts), owed only maybe by one rule.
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
        ledger.OweMaybe(t0, 200);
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

// A carriage return with nothing written or answered after it: its prompt is believed for its
// answer wait; a sure line written meanwhile leaves it owed until that line is paid.
TEST(PromptLedger, ALoneMaybeLineIsOwedForItsAnswerWait)
{
    PromptLedger ledger;
    ledger.OweMaybe(t0, 200);
    EXPECT_TRUE(ledger.MaybeOwed(t0 + 150));
    ledger.Owe(1, t0 + 150);
    EXPECT_TRUE(ledger.MaybeOwed(t0 + 500));
    EXPECT_EQ(PromptLedger::PAID_LINE, ledger.Pay(t0 + 160));
    EXPECT_EQ(PromptLedger::PAID_MAYBE, ledger.Pay(t0 + 170));
    PromptLedger alone;
    alone.OweMaybe(t0, 200);
    EXPECT_EQ(t0 + 200, alone.MaybeOverAt());
    EXPECT_TRUE(alone.MaybeOwed(t0 + 200));
    EXPECT_FALSE(alone.MaybeOwed(t0 + 201));
    EXPECT_EQ(PromptLedger::PAID_NOTHING, alone.Pay(t0 + 250));
}

// Wake-ups 30 ms apart, the connect counting its five prompts while some are not answered yet:
// those are owed only maybe. A console answering late (several wake-ups behind) goes on paying
// them, one a spacing, each taken for a maybe line, and may fall silent for the silence allowance
// between two; one that lost the first wake-up (one behind) sends nothing more, and twice the
// spacing after the last prompt none is owed. The next line is then paid by the next prompt.
TEST(PromptLedger, WakeUpsNotAnsweredWhenTheConnectCountsAreOwedOnlyMaybe)
{
    const uint32_t kSilenceMs = 200;
    struct Row {
        const char *what;
        int wakeUps;     // written when the fifth prompt came
        int morePrompts; // prompts that come after it
        uint32_t owedForMs; // after the last prompt
    };
    const Row rows[] = {
        {"a console answering 150 ms late", 10, 5, 30 + kSilenceMs},
        {"a console that lost the first wake-up", 6, 0, 60},
        {"every wake-up answered", 5, 0, 60},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        PromptLedger ledger;
        for (int i = 0; i < row.wakeUps; ++i)
            ledger.Owe(1, t0 + 30 * i);
        const uint32_t fifth = t0 + 30 * (row.wakeUps - 1) + 1;
        uint32_t at = fifth - 30 * 4;
        for (int i = 0; i < 5; ++i, at += 30)
            EXPECT_EQ(PromptLedger::PAID_LINE, ledger.Pay(at));
        ledger.OwedOnlyMaybe(kSilenceMs);
        EXPECT_EQ(0, ledger.Owed());
        EXPECT_EQ(row.wakeUps - 5, ledger.MaybeLines());
        EXPECT_EQ(row.wakeUps > 5, ledger.MaybeOwed(fifth));
        at = fifth;
        for (int i = 0; i < row.morePrompts; ++i) {
            // The last two a silence apart.
            at += i + 1 == row.morePrompts ? kSilenceMs : 30;
            EXPECT_TRUE(ledger.MaybeOwed(at)) << i;
            EXPECT_EQ(PromptLedger::PAID_MAYBE, ledger.Pay(at)) << i;
        }
        if (row.wakeUps > 5) {
            EXPECT_EQ(at + row.owedForMs, ledger.MaybeOverAt());
        }
        EXPECT_FALSE(ledger.MaybeOwed(at + row.owedForMs + 1));
        // A console command written then: its prompt pays it.
        ledger.Owe(1, at + row.owedForMs + 20);
        EXPECT_EQ(PromptLedger::PAID_LINE, ledger.Pay(at + row.owedForMs + 30));
        EXPECT_EQ(PromptLedger::PAID_NOTHING, ledger.Pay(at + row.owedForMs + 31));
        EXPECT_EQ(5 + 1, ledger.LinesPaid());
    }
}

// Prompts that waited on the line while nothing was read (a line being written) pay maybe lines
// when they are read, however late: only a look at the time (before a line end, or a line written)
// gives the maybe lines up.
TEST(PromptLedger, PromptsReadLatePayMaybeLinesUntilTheyAreGivenUp)
{
    PromptLedger ledger;
    for (int i = 0; i < 8; ++i)
        ledger.Owe(1, t0 + 30 * i);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(PromptLedger::PAID_LINE, ledger.Pay(t0 + 30 * (i + 3) + 1));
    ledger.OwedOnlyMaybe(0);
    const uint32_t fifth = t0 + 30 * 7 + 1;
    // Two prompts came 30 and 60 ms after the fifth, read together 100 ms after it.
    EXPECT_EQ(PromptLedger::PAID_MAYBE, ledger.Pay(fifth + 100));
    EXPECT_EQ(PromptLedger::PAID_MAYBE, ledger.Pay(fifth + 100));
    // The third is timed from that read.
    EXPECT_TRUE(ledger.MaybeOwed(fifth + 160));
    EXPECT_FALSE(ledger.MaybeOwed(fifth + 161));
    EXPECT_EQ(0, ledger.MaybeLines());
    EXPECT_EQ(PromptLedger::PAID_NOTHING, ledger.Pay(fifth + 170));
}
