// Starts what a page test starts, through the tests' own helpers, and then waits to be ended
// from outside (check_guarded_services.sh). Says on standard output, line by line:
//   root ROOT          the temporary folders (VessoraQtTest::TempEnv)
//   child PID          a program it started, working in ROOT
//   pg-starting        the private PostgreSQL server is starting
//   pg DIR             ... is up, its folder
//   cups-starting      the private CUPS server is starting
//   cups ROOT          ... is up, its folder
//   resuming           the PostgreSQL server, paused, is starting again
//   up                 everything runs
// Ends with its parent.
#include "PgTestServer.h"
#include "PrivateCups.h"
#include "qt_test_env.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        return 1;
    QCoreApplication app(argc, argv);
    VessoraQtTest::TempEnv env;
    if (!env.setUp())
        return 1;
    say(QStringLiteral("root ") + env.root());
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("1000")});
    if (!child.waitForStarted())
        return 1;
    say(QStringLiteral("child %1").arg(child.processId()));

    VessoraPg::TestServer pg;
    say(QStringLiteral("pg-starting"));
    if (!pg.start({1})) {
        std::fprintf(stderr, "%s\n", qPrintable(pg.lastError()));
        return 1;
    }
    say(QStringLiteral("pg ") + pg.dir());

    VessoraQtTest::PrivateCups cups;
    say(QStringLiteral("cups-starting"));
    if (!cups.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(cups.error()));
        return 1;
    }
    say(QStringLiteral("cups ") + cups.root());

    if (!pg.pause())
        return 1;
    say(QStringLiteral("resuming"));
    if (!pg.resume())
        return 1;
    say(QStringLiteral("up"));
    for (;;)
        ::pause();
}
