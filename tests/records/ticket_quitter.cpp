// Quits while a call hangs on each ticket connection, for the outcomes test:
//   records_ticket_quitter quit|watch|rollback|lost
// opens both connections, prints "open" and waits for a line on its input (the test hangs
// the server meanwhile); then runs one call on each connection, which runs out, prints
// "quitting" and lets the application object go, and the program ends. With "watch" the end
// pauses after Qt SQL's exit handlers have run: it prints "ended", waits for a line (the test
// thaws the server, so that the threads left behind go on now) and prints "survived" 1.5 s
// later. With "rollback" the call on the PostgreSQL connection fails and its rollback's
// answer is held until then (a server that answers it late), and any step of the server that
// a thread takes after the end prints "touched". With "lost" one write on the PostgreSQL
// connection prints "committing" right before its commit and waits for a line (the test stops
// the server meanwhile), so that its commit's answer is lost and its outcome still to be
// asked when the program quits. Site settings come from the inherited XDG_CONFIG_DIRS.
#include "UBoundedStatement.h"
#include "UPrompt.h"
#include "UThreadQuit.h"
#include "UTicketBri.h"
#include "UTicketLink.h"
#include "UTicketSql.h"
#include "ticket_samples.h"

#include <QApplication>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {
void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void awaitLine()
{
    std::string line;
    std::getline(std::cin, line);
}

std::mutex heldMutex;
std::condition_variable heldWake;
bool released = false;

// Registered before Qt SQL is first used, so that it runs after Qt SQL's exit handlers.
void pauseAtTheEnd()
{
    say("ended");
    awaitLine();
    {
        std::lock_guard<std::mutex> lock(heldMutex);
        released = true;
    }
    heldWake.notify_all();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    say("survived");
}

// The first rollback's answer arrives once the program has ended; a step after the end is told.
void holdFirstRollback()
{
    static bool held = false;
    records::setAfterServerStepForTests([](records::ServerStep step) {
        std::unique_lock<std::mutex> lock(heldMutex);
        if (released) {
            say("touched");
            return;
        }
        if (step != records::ServerStep::Rollback || held)
            return;
        held = true;
        heldWake.wait(lock, [] { return released; });
    });
}
}

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const std::string mode = argv[1];
    if (mode == "watch" || mode == "rollback")
        std::atexit(pauseAtTheEnd);
    {
        QApplication app(argc, argv);
        UPrompt::setHandler([](const UPromptRequest &) { return QMessageBox::Ok; });
        // The openings may take long on a loaded machine; the calls that hang get 1 s.
        records::setStatementLimitMs(60000);
        bool ok = true;
        UTicketSql().findCsn(QStringLiteral("PCB-OLD"), 7, &ok);
        UTicketBri().ticketsByHardware(QStringLiteral("TARN2"), QStringLiteral("HW-NONE"), &ok);
        if (!ok)
            return 3;
        say("open");
        awaitLine();
        records::setStatementLimitMs(1000);
        if (mode == "lost") {
            records::setStatementLimitMs(60000);
            records::setBeforeCommitForTests([] {
                say("committing");
                awaitLine();
            });
            UTicketSql().addProgRecord(TicketSamples::progRecord(QStringLiteral("PCB-LOST")), &ok);
            say("quitting");
            return 0;
        }
        if (mode == "rollback") {
            holdFirstRollback();
            UTicketSql().execQuery(QStringLiteral("SELECT * FROM no_such_table"), &ok);
            say("quitting");
            return 0;
        }
        UTicketSql().findCsn(QStringLiteral("PCB-OLD"), 7, &ok);
        UTicketBri().insertTicket({"1", "P", "2", "S", "HW-QUIT"}, QStringLiteral("TARN2"), &ok);
        say("quitting");
    }
    return 0;
}
