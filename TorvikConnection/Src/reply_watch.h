// Whether the bytes an attempt of a '$' request has received can still become the reply it
// waits for. What the console sends after a frame: line ends and prompts ('\r', '\n', '>'), the
// echo of the frame (its text without the carriage return, on its own line or right before the
// reply), and one reply line: "$1," kind, body, '*', four hex digits, line end. The kinds a
// request can be given are "SUCCESS" and "PARAMS_ERROR", and "R," for a read; the body (from the
// kind to the '*') is no longer than the longest of those for the request.
#ifndef TORVIK_REPLY_WATCH_H
#define TORVIK_REPLY_WATCH_H

#include "ConnectionTypes.h"

#include <string>

class ReplyWatch {
public:
    // Bytes of line ends and prompts an attempt may get besides its echo and reply.
    static const int kFillerBytes = 16;

    // A new request: the frame as written (ending in its carriage return); for a read the count
    // of bytes asked, else -1.
    void Expect(const char *frame, int frameLength, int readLength);
    // The frame has been written (again): the bytes that follow are judged afresh.
    void NewAttempt();
    // True when one of the bytes belongs to an answer: the echo, a reply line past its '$', or
    // anything that can no longer become the reply. Line ends and prompts between them and a
    // bare '$' do not: a line that sends nothing else is as good as silent.
    bool Feed(const BYTE *data, int length);
    // The bytes of this attempt can no longer become the reply: something else came, more than
    // the reply can hold, or a whole reply line that did not end the request.
    bool Impossible() const { return m_Impossible; }
    // Most bytes an attempt receives when it gets the longest reply: filler, echo, reply line.
    int AttemptBytes() const { return m_AttemptBytes; }
    // Bytes of the longest reply line, line end included.
    int ReplyBytes() const { return m_ReplyBytes; }
    // A reply line of a kind the request can get is arriving and can still become the reply;
    // which one (the count of such lines begun in this attempt).
    bool ReplyArriving() const { return !m_Impossible && m_Phase >= KIND && m_Kind; }
    int RepliesBegun() const { return m_RepliesBegun; }
    // Longest body of a reply for a read of readLength bytes (-1: not a read).
    static int LongestBody(int readLength);

private:
    enum Phase { BETWEEN, PREFIX, KIND, BODY, CRC, LINE_END };
    // Whether the byte belongs to an answer (see Feed).
    bool Take(BYTE c);
    void StartCandidates();
    bool StepEcho(BYTE c);
    bool StepReply(BYTE c);

    std::string m_Echo;
    bool m_Read = false;
    int m_MaxBody = 0;
    int m_AttemptBytes = 0;
    int m_ReplyBytes = 0;
    int m_RepliesBegun = 0;

    int m_Bytes = 0;
    bool m_Impossible = false;
    // Characters of the echo matched so far (-1: the bytes are no echo).
    int m_EchoAt = -1;
    // Where the reply candidate stands (BETWEEN: no candidate).
    Phase m_Phase = BETWEEN;
    int m_At = 0;
    const char *m_Kind = nullptr;
    int m_BodyLen = 0;
};

#endif
