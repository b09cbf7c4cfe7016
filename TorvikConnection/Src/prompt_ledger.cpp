#include "prompt_ledger.h"

namespace {
// Shortest time between two lines: one paced byte.
const uint32_t kMinLineGapMs = 10;

// now - then, 0 when then is later.
uint32_t since(uint32_t now, uint32_t then)
{
    const int32_t d = static_cast<int32_t>(now - then);
    return d < 0 ? 0 : static_cast<uint32_t>(d);
}

uint32_t later(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b) >= 0 ? a : b;
}
}

void PromptLedger::Owe(int lines, uint32_t now)
{
    if (lines <= 0)
        return;
    // Maybe lines whose prompt can no longer come are decided before the new lines are counted.
    MaybeOwed(now);
    m_PrevDue = lines > 1 || !m_AnyDue ? now : m_LastDue;
    m_LastDue = now;
    m_AnyDue = true;
    m_Owed += lines;
    if (m_Maybe > 0)
        m_LinesAfterMaybe += lines;
}

void PromptLedger::OweMaybe(uint32_t now, uint32_t answerWaitMs)
{
    MaybeOwed(now);
    m_PrevDue = m_AnyDue ? m_LastDue : now;
    m_LastDue = now;
    m_AnyDue = true;
    ++m_Maybe;
    m_MaybeDue = now;
    m_MaybeWaitMs = answerWaitMs;
    m_LinesAfterMaybe = 0;
}

void PromptLedger::OwedOnlyMaybe(uint32_t silenceMs)
{
    if (m_Owed <= 0)
        return;
    // More than the one line last written is behind: the console answers late, and the prompts
    // of the others are on their way.
    m_AnswersLate = m_AnswersLate || m_Owed > 1;
    m_SilenceMs = silenceMs;
    m_Maybe += m_Owed;
    m_Owed = 0;
    m_MaybeDue = m_LastDue;
    m_LinesAfterMaybe = 0;
}

PromptLedger::Paid PromptLedger::Pay(uint32_t now)
{
    if (m_Owed > 0) {
        --m_Owed;
        ++m_LinesPaid;
        m_LastPaid = now;
        m_AnyPaid = true;
        return PAID_LINE;
    }
    // One prompt more than the sure lines owe: a maybe line not yet given up got one, whenever
    // the prompt is read (it may have waited on the line while nothing was read). The next, if
    // any, is timed from this one.
    if (m_Maybe > 0) {
        --m_Maybe;
        m_LastPaid = now;
        m_AnyPaid = true;
        return PAID_MAYBE;
    }
    return PAID_NOTHING;
}

void PromptLedger::Forgive()
{
    m_Owed = 0;
    m_Maybe = 0;
    m_AnswersLate = false;
}

uint32_t PromptLedger::MaybeOverAt() const
{
    // Nothing to tell their prompts' time by.
    if (!m_AnyPaid && m_LinesAfterMaybe == 0)
        return m_MaybeDue + m_MaybeWaitMs;
    uint32_t gap = since(m_LastDue, m_PrevDue);
    if (gap < kMinLineGapMs)
        gap = kMinLineGapMs;
    const uint32_t from = m_AnyPaid ? later(m_LastPaid, m_LastDue) : m_LastDue;
    return from + gap + (m_AnswersLate && m_SilenceMs > gap ? m_SilenceMs : gap);
}

bool PromptLedger::MaybeOwed(uint32_t now)
{
    if (m_Maybe <= 0)
        return false;
    // While sure lines are owed, a prompt still to come may be a maybe line's.
    if (m_Owed > 0)
        return true;
    if (static_cast<int32_t>(now - MaybeOverAt()) > 0) {
        m_Maybe = 0;
        m_AnswersLate = false;
    }
    return m_Maybe > 0;
}
