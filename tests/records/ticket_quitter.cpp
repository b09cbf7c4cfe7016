// Quits while a call hangs on each ticket connection, for the outcomes test:
//   records_ticket_quitter quit|watch
// opens both connections, prints "open" and waits for a line on its input (the test hangs
// the server meanwhile); then runs one call on each connection, which runs out, prints
// "quitting" and lets the application object go, and the program ends. With "watch" the end
// pauses after Qt SQL's exit handlers have run: it prints "ended", waits for a line (the test
// thaws the server, so that the threads left behind go on now) and prints "survived" 1.5 s
// later. Site settings come from the inherited XDG_CONFIG_DIRS.
#include "UBoundedStatement.h"
#include "UPrompt.h"
#include "UTicketBri.h"
#include "UTicketSql.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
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

// Registered before Qt SQL is first used, so that it runs after Qt SQL's exit handlers.
void pauseAtTheEnd()
{
    say("ended");
    awaitLine();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    say("survived");
}
}

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    if (std::string(argv[1]) == "watch")
        std::atexit(pauseAtTheEnd);
    {
        QApplication app(argc, argv);
        UPrompt::setHandler([](const UPromptRequest &) { return QMessageBox::Ok; });
        records::setStatementLimitMs(1000);
        bool ok = true;
        UTicketSql().findCsn(QStringLiteral("PCB-OLD"), 7, &ok);
        UTicketBri().ticketsByHardware(QStringLiteral("TARN2"), QStringLiteral("HW-NONE"), &ok);
        if (!ok)
            return 3;
        say("open");
        awaitLine();
        UTicketSql().findCsn(QStringLiteral("PCB-OLD"), 7, &ok);
        UTicketBri().insertTicket({"1", "P", "2", "S", "HW-QUIT"}, QStringLiteral("TARN2"), &ok);
        say("quitting");
    }
    return 0;
}
