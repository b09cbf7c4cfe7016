#include "reply_watch.h"

#include <algorithm>

namespace {
const char kReplyStart[] = "$1,";
// "*" and four hex digits after the body, then the line end (carriage return, line feed).
const int kCrcBytes = 5;
const int kLineEndBytes = 2;

bool isHexDigit(BYTE c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
}

int ReplyWatch::LongestBody(int readLength)
{
    // "PARAMS_ERROR," answers any request; a read's data: "R," offset "," and "XX," a byte.
    const int refused = 13;
    return readLength < 0 ? refused : std::max(refused, 7 + 3 * readLength);
}

void ReplyWatch::Expect(const char *frame, int frameLength, int readLength)
{
    m_Echo.assign(frame, static_cast<size_t>(std::max(0, frameLength)));
    while (!m_Echo.empty() && (m_Echo.back() == '\r' || m_Echo.back() == '\n'))
        m_Echo.pop_back();
    m_Read = readLength >= 0;
    m_MaxBody = LongestBody(readLength);
    // The echo comes back with the console's line end in place of the carriage return.
    const int echoBytes = static_cast<int>(m_Echo.size()) + kLineEndBytes;
    m_ReplyBytes = 3 + m_MaxBody + kCrcBytes + kLineEndBytes;
    m_AttemptBytes = kFillerBytes + echoBytes + m_ReplyBytes;
    NewAttempt();
}

void ReplyWatch::NewAttempt()
{
    m_Bytes = 0;
    m_RepliesBegun = 0;
    m_Impossible = false;
    m_EchoAt = -1;
    m_Phase = BETWEEN;
    m_At = 0;
    m_Kind = nullptr;
    m_BodyLen = 0;
}

bool ReplyWatch::Feed(const BYTE *data, int length)
{
    bool answer = false;
    for (int i = 0; i < length; ++i) {
        if (m_Impossible)
            return true;
        answer = Take(data[i]) || answer;
    }
    return answer;
}

void ReplyWatch::StartCandidates()
{
    m_EchoAt = !m_Echo.empty() && m_Echo[0] == '$' ? 1 : -1;
    m_Phase = PREFIX;
    m_At = 1;
    m_Kind = nullptr;
    m_BodyLen = 0;
}

bool ReplyWatch::Take(BYTE c)
{
    if (++m_Bytes > m_AttemptBytes) {
        m_Impossible = true;
        return true;
    }
    // A '$' starts an echo or a reply wherever it stands: a line is judged by its last "$1,".
    if (c == '$') {
        StartCandidates();
        return false;
    }
    const bool echoing = m_EchoAt >= 0;
    const bool replying = m_Phase != BETWEEN;
    if (!echoing && !replying) {
        if (c != '\r' && c != '\n' && c != '>')
            m_Impossible = true;
        return m_Impossible;
    }
    const bool reply = replying && StepReply(c);
    const bool echo = echoing && StepEcho(c);
    if (!reply && !echo)
        m_Impossible = true;
    return true;
}

bool ReplyWatch::StepEcho(BYTE c)
{
    if (c != static_cast<BYTE>(m_Echo[static_cast<size_t>(m_EchoAt)])) {
        m_EchoAt = -1;
        return false;
    }
    if (++m_EchoAt == static_cast<int>(m_Echo.size())) {
        // The whole echo: line ends, prompts or the reply follow.
        m_EchoAt = -1;
        m_Phase = BETWEEN;
    }
    return true;
}

bool ReplyWatch::StepReply(BYTE c)
{
    bool alive = true;
    switch (m_Phase) {
    case BETWEEN:
        return false;
    case PREFIX:
        alive = c == static_cast<BYTE>(kReplyStart[m_At]);
        if (alive && ++m_At == 3) {
            m_Phase = KIND;
            m_At = 0;
        }
        break;
    case KIND:
        if (!m_Kind) {
            m_Kind = c == 'S' ? "SUCCESS" : c == 'P' ? "PARAMS_ERROR" : c == 'R' && m_Read ? "R," : nullptr;
            alive = m_Kind != nullptr;
            if (alive)
                ++m_RepliesBegun;
        } else {
            alive = c == static_cast<BYTE>(m_Kind[m_At]);
        }
        if (alive) {
            ++m_At;
            ++m_BodyLen;
            if (!m_Kind[m_At])
                m_Phase = BODY;
        }
        break;
    case BODY:
        if (c == '*') {
            m_Phase = CRC;
            m_At = 0;
        } else {
            alive = c >= 0x20 && c <= 0x7E && ++m_BodyLen <= m_MaxBody;
        }
        break;
    case CRC:
        alive = isHexDigit(c);
        if (alive && ++m_At == 4)
            m_Phase = LINE_END;
        break;
    case LINE_END:
        alive = c == '\r' || c == '\n';
        if (c == '\n') {
            // A whole reply line came; the attempt's reply has been had.
            m_Phase = BETWEEN;
            m_Impossible = true;
            return true;
        }
        break;
    }
    if (!alive)
        m_Phase = BETWEEN;
    return alive;
}
