// States of the main window's beacon session and the operations its queue holds.
#ifndef VESSORA_SESSIONPHASES_H
#define VESSORA_SESSIONPHASES_H

// The session's state (SessionState); the numbers are the ones the problem report shows.
enum class SessionPhase : int {
    NoConnection = 0,
    Connecting = 1,      // ConnectBeacon asked
    LayoutAsked = 2,     // layout version asked
    Idle = 3,            // the only state in which an operation starts
    Resetting = 4,
    SingleRead = 5,      // one parameter read by name
    RangeRead = 6,       // parameters read in blocks
    SingleWrite = 7,
    WriteAll = 8,
    Commit = 9,
    StartMarker = 10     // programming-start marker after the first full read
};

// Operations waiting in the window's queue (pendingOps), oldest first.
enum class PendingOp : int {
    Reset = 4,           // argument: resetIndex, stored when queued
    SingleRead = 5,      // argument: the next pair of pendingPairs (name, full name)
    GroupRead = 6,       // argument: the next prefix of pendingPrefixes
    SingleWrite = 7,     // argument: the next pair of pendingPairs (full name, hex value)
    WriteAll = 8,
    Commit = 9,
    Verify = 11,         // against the reference file of resetIndex at the time it runs
    OperationBegin = 12, // a page's operation begins; argument: the next of pendingOperations
    OperationEnd = 13    // ... and ends after the requests before it: its outcome is told
};

#endif
