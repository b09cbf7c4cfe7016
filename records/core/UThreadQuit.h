// The end of the program for threads that may outlive it. A connection's thread still waiting
// for a server when the program ends is left to finish alone; it must not touch Qt SQL once
// the program's exit handlers may have torn down the connection registry. So, when the
// application object goes, the stoppers run, then the end is marked: from then on such a
// thread parks for good at its next step (the process ends without it), and a thread already
// removing its connection is waited for, briefly.
#ifndef VESSORA_UTHREADQUIT_H
#define VESSORA_UTHREADQUIT_H

namespace records {

// Runs the stopper once when the application object goes, before the end is marked; a
// stopper registered twice runs once. A null stopper only makes sure that the end is marked.
void atProgramEnd(void (*stopper)());

// Whether the end is marked.
bool programEnded();
// Parks the calling thread for good once the end is marked; call it after every step that
// may have waited on a server.
void parkIfProgramEnded();

// Brackets a thread's last use of Qt SQL (closing and removing its connection). False once the
// end is marked: the thread then must not go on (park it).
bool enterLastCleanup();
void leaveLastCleanup();

[[noreturn]] void parkForGood();

}

#endif
