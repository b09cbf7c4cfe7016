// A connection test that never keeps its caller waiting longer than a limit, whatever the
// driver does (libpq waits at least 2 s; an ODBC driver may wait for the system's TCP limit).
#ifndef VESSORA_UBRIEFOPEN_H
#define VESSORA_UBRIEFOPEN_H

#include <QString>

namespace records {

struct ConnectionSettings
{
    QString driver;
    QString databaseName;
    QString host;
    QString user;
    QString password;
    QString connectOptions;
    int port = -1; // -1: the driver's default
};

// Opens a temporary connection of these settings and closes it. The opening runs on a thread
// of its own; after limitMs the answer is false and the thread finishes alone. The connection
// stays out of Qt's registry, which the program's exit handlers tear down while such an
// opening may still be running.
// error receives the driver's error text (password masked) or a text naming the limit.
bool openBriefly(const ConnectionSettings &settings, int limitMs, QString *error);

// For tests on a loaded machine: a limit (ms) used in place of every caller's own, by
// openBriefly and by the wrappers' tests of their open connections; 0 or less restores the
// callers' limits.
void setBriefOpenLimitMs(int ms);
// The caller's limit of a connection test, or the one a test has set in its place.
int connectionTestLimitMs(int callersLimitMs);

}

#endif
