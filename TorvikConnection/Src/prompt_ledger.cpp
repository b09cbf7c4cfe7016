#include "prompt_ledger.h"

namespace {
// Shortest time between two lines: one paced byte.
const uint32_t kMinLineGapMs = 10;
// A maybe line with no sure line after it: its prompt is believed as long as a late answer is.
const uint32_t kLoneMaybeMs = 3000;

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
    // A maybe line whose prompt can no longer come is decided before the new lines are counted.
    MaybeOwed(now);
    m_PrevDue = lines > 1 || !m_AnyDue ? now : m_LastDue;
    m_LastDue = now;
    m_AnyDue = true;
    m_Owed += lines;
    if (m_Maybe)
        m_LinesAfterMaybe += lines;
}

void PromptLedger::OweMaybe(uint32_t now)
{
    MaybeOwed(now);
    m_PrevDue = m_AnyDue ? m_LastDue : now;
    m_LastDue = now;
    m_AnyDue = true;
    m_Maybe = true;
    m_MaybeDue = now;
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
    // One prompt more than the sure lines owe: the maybe line got one.
    if (MaybeOwed(now)) {
        m_Maybe = false;
        return PAID_MAYBE;
    }
    return PAID_NOTHING;
}

void PromptLedger::Forgive()
{
    m_Owed = 0;
    m_Maybe = false;
}

uint32_t PromptLedger::MaybeOverAt() const
{
    // Nothing written after it to tell its prompt's time by.
    if (m_LinesAfterMaybe == 0)
        return m_MaybeDue + kLoneMaybeMs;
    uint32_t gap = since(m_LastDue, m_PrevDue);
    if (gap < kMinLineGapMs)
        gap = kMinLineGapMs;
    return (m_AnyPaid ? later(m_LastPaid, m_LastDue) : m_LastDue) + 2 * gap;
}

bool PromptLedger::MaybeOwed(uint32_t now)
{
    if (!m_Maybe)
        return false;
    // While sure lines are owed, a prompt still to come may be the maybe line's.
    if (m_Owed > 0)
        return true;
    if (static_cast<int32_t>(now - MaybeOverAt()) > 0)
        m_Maybe = false;
    return m_Maybe;
}
