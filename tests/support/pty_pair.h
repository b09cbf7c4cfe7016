// A pseudo-terminal for tests: the master side plays the far end of a serial line.
#ifndef VESSORA_TEST_PTY_PAIR_H
#define VESSORA_TEST_PTY_PAIR_H

#include <stddef.h>
#include <stdint.h>
#include <string>

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    bool ok() const { return m_master >= 0; }
    int master() const { return m_master; }
    const std::string &slavePath() const { return m_slave; }

    // Reads from the master until `want` bytes or timeoutMs passed.
    std::string readMaster(size_t want, int timeoutMs);
    bool writeMaster(const std::string &bytes);
    // Makes the master learn of the slave side's flushes (packet mode). Called before whoever
    // opens the slave side can flush it, so that the flush is not missed.
    bool armSlaveFlush();
    // Waits until whoever opened the slave side has emptied its input queue (tcflush), as a
    // serial port user does right after opening it: bytes written to the master from then on
    // are read on the slave side. False after timeoutMs, or without armSlaveFlush() first.
    bool waitSlaveFlush(int timeoutMs);

private:
    int m_master = -1;
    std::string m_slave;
    std::string m_pending; // read while waiting for the flush
    bool m_armed = false;
};

#endif
