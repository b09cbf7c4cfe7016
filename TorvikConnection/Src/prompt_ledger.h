// The prompts the beacon's console owes for the lines written to it on one opening of the port.
// The console answers every line it gets with a prompt ('>'), in the order of the lines. Most
// lines surely reach it (frames, console commands, wake-ups, the shutdown, the keepalive, the
// end of a line cut short); the pen's carriage return after its mode line may be taken by the pen
// or passed on, so its prompt is owed only maybe. A prompt pays the lines in their order; when
// more prompts come than the sure lines owe, the maybe line got one too.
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
    // A line that may never reach the console was written at `now`.
    void OweMaybe(uint32_t now);
    // A prompt came at `now`: what it paid.
    Paid Pay(uint32_t now);
    // The prompts still to come are waited for no more (the console did not answer in time).
    void Forgive();

    // Prompts owed for the sure lines.
    int Owed() const { return m_Owed; }
    // Sure lines paid since the reset.
    int LinesPaid() const { return m_LinesPaid; }
    // When the last line that owes a prompt was written.
    uint32_t LastDue() const { return m_LastDue; }
    // Whether a prompt may still come for the maybe line. Once the sure lines written after it are
    // paid, it comes (if at all) about as long after the last prompt as the last line was written
    // after the one before it: the console answers in order, so a prompt for the maybe line shifts
    // every later prompt by one line. Twice that has passed, it is owed no more. With no sure line
    // after it, it is owed as long as a late answer is believed (3 s).
    bool MaybeOwed(uint32_t now);
    // The time from which the maybe line is owed nothing any more, once the sure lines are paid.
    uint32_t MaybeOverAt() const;

private:
    int m_Owed = 0;
    int m_LinesPaid = 0;
    bool m_Maybe = false;
    uint32_t m_MaybeDue = 0;
    int m_LinesAfterMaybe = 0;
    uint32_t m_LastDue = 0;
    uint32_t m_PrevDue = 0;
    uint32_t m_LastPaid = 0;
    bool m_AnyDue = false;
    bool m_AnyPaid = false;
};

#endif
