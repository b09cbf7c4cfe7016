// The prompts the beacon's console owes for the lines written to it on one opening of the port.
// The console answers every line it gets with a prompt ('>'), in the order of the lines. Most
// lines surely reach it (frames, console commands, the shutdown, the keepalive, the end of a line
// cut short, the wake-ups of a connect still counting its prompts). A line may also never reach
// it: the pen's carriage return after its mode line, which the pen may take or pass on, and a
// wake-up the console had not answered when the connect counted its prompts (a console asleep
// loses the byte that wakes it, a line drops a byte). Such a line owes its prompt only maybe, and
// any number of them are owed by one rule. A prompt pays the sure lines first; one more than the
// sure lines owe pays a maybe line not yet given up, whenever it is read (it may have waited on
// the line while nothing was read). Maybe lines are given up once their time is over (MaybeOwed),
// at the latest as the next line is written.
#ifndef TORVIK_PROMPT_LEDGER_H
#define TORVIK_PROMPT_LEDGER_H

#include <stdint.h>

class PromptLedger {
public:
    enum Paid { PAID_NOTHING, PAID_LINE, PAID_MAYBE };

    // Nothing owed (a new opening of the port).
    void Reset() { *this = PromptLedger(); }
    // `lines` lines that surely reach the console were written at `now`.
    void Owe(int lines, uint32_t now);
    // A line that may never reach the console was written at `now`. With nothing written or
    // answered after it to tell its prompt's time by, its prompt is believed for answerWaitMs
    // (the time the console is given for an answer).
    void OweMaybe(uint32_t now, uint32_t answerWaitMs);
    // The sure lines still owed may never have reached the console (a connect has counted its
    // prompts without them): from now on they are owed only maybe. silenceMs: the silence
    // allowed between the prompts of a console known to answer late.
    void OwedOnlyMaybe(uint32_t silenceMs);
    // A prompt was read at `now`: what it paid.
    Paid Pay(uint32_t now);
    // The prompts still to come are waited for no more (the console did not answer in time).
    void Forgive();

    // Prompts owed for the sure lines.
    int Owed() const { return m_Owed; }
    // Sure lines paid since the reset.
    int LinesPaid() const { return m_LinesPaid; }
    // When the last line that owes a prompt was written.
    uint32_t LastDue() const { return m_LastDue; }
    // Whether a prompt may still come for a maybe line; when none may, they are given up. While
    // sure lines are owed, any prompt still to come may be a maybe line's. Once they are paid, the
    // prompts of the maybe lines the console got come one after the other as far apart as lines
    // were written (the console answers in order, each line about as late): the next about one
    // spacing (the time between the last two lines written) after the last prompt, or after the
    // last line when that is later. They are owed for twice the spacing; for one spacing and the
    // silence allowance when the console is known to answer late (more than one line was behind
    // when they became maybe: their prompts are on their way). When nothing tells their time (no
    // prompt has come on this opening and no sure line followed them), they are owed for the
    // answer wait of the last.
    bool MaybeOwed(uint32_t now);
    // Maybe lines not paid nor given up.
    int MaybeLines() const { return m_Maybe; }
    // The time from which no maybe line is owed any more, once the sure lines are paid.
    uint32_t MaybeOverAt() const;

private:
    int m_Owed = 0;
    int m_LinesPaid = 0;
    // Maybe lines whose prompt may still come; when the last was written and its answer wait.
    int m_Maybe = 0;
    uint32_t m_MaybeDue = 0;
    uint32_t m_MaybeWaitMs = 0;
    int m_LinesAfterMaybe = 0;
    // The console answers the maybe lines late, with up to this silence between prompts.
    bool m_AnswersLate = false;
    uint32_t m_SilenceMs = 0;
    uint32_t m_LastDue = 0;
    uint32_t m_PrevDue = 0;
    uint32_t m_LastPaid = 0;
    bool m_AnyDue = false;
    bool m_AnyPaid = false;
};

#endif
