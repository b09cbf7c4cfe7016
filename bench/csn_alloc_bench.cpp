// CSN allocation rate: 8 workstations (processes) taking numbers from one pool at once through
// UTicketSql, next to a plain "UPDATE ... RETURNING" loop that psql runs on the same private
// server. Every number must be taken once, and the wrapper's rate must reach a quarter of the
// plain loop's.
//
//   csn_alloc_bench [allocations per client]      (default 250; offscreen, in a scratch folder)
#include "PgTestServer.h"
#include "UTicketSql.h"
#include "bench_bounds.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
const int kClients = 8;
// Goes both into allocateCsn() and into the name of the seeded table, halvern_z9; the two must
// agree or the clients find no pool.
const int kZ = 9;
const double kRateRatioBound = 0.25; // the wrapper's rate against the plain loop's

// Body of one child process. It stops with 1 at the first empty number or false ok, which the
// parent sees as the exit code.
int client(int count, const QString &name)
{
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        // Built anew for each number, so its construction and destruction count towards the
        // measured rate.
        UTicketSql sql;
        if (sql.allocateCsn(QStringLiteral("%1-%2").arg(name).arg(i), kZ, &ok).isEmpty() || !ok)
            return 1;
    }
    return 0;
}

// Fills a table with ids 1 to size and beaconid left NULL, which marks a row as free. Ownership
// then passes to pg.user(), so that this user may update the rows.
void seedPool(VessoraPg::TestServer &pg, const QString &table, int size)
{
    pg.psql("ticket_machine",
            QStringLiteral("CREATE TABLE public.%1 (id integer PRIMARY KEY, beaconid text, "
                           "date_taken timestamp DEFAULT now(), changed_by text, ref text);"
                           "INSERT INTO %1 (id) SELECT n FROM generate_series(1, %2) AS n;"
                           "ALTER TABLE %1 OWNER TO %3")
                .arg(table)
                .arg(size)
                .arg(pg.user()));
}
}

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The parent starts this same executable again with --client, a count and a name, four
    // arguments in all. The branch must stay ahead of the server setup, or each child would start
    // a server of its own.
    if (args.size() == 4 && args[1] == QLatin1String("--client"))
        return client(args[2].toInt(), args[3]);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    const int each = args.size() > 1 ? args[1].toInt() : 250;
    const int total = each * kClients;

    QTemporaryDir scratch;
    const QString machineDir = scratch.path() + QStringLiteral("/etc/Vessora");
    // Child processes inherit the environment, so this has to be set before they start for them to
    // look in the scratch folder for site settings.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(scratch.path() + QStringLiteral("/etc")));
    VessoraPg::TestServer pg;
    if (!pg.start() || !pg.writeSiteSettings(machineDir)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(pg.lastError()));
        return BenchBounds::kDidNotFinish;
    }
    // Named for scripts/bench, which stops it when the time limit ends this program.
    std::printf("ticket server: %s\n", qPrintable(pg.dir()));
    std::fflush(stdout);
    // Both pools hold exactly as many rows as will be taken, 250 x 8 = 2000 by default, so the two
    // loops work on equal tables.
    seedPool(pg, QStringLiteral("halvern_z%1").arg(kZ), total);
    seedPool(pg, QStringLiteral("plain_pool"), total);

    QElapsedTimer timer;
    // The clock starts before the processes do, so the wrapper's time includes their launch.
    timer.start();
    std::vector<std::unique_ptr<QProcess>> procs;
    // start() does not wait for the child to finish, so the clients overlap; waiting inside this
    // loop would run them one by one.
    for (int c = 0; c < kClients; ++c) {
        procs.emplace_back(new QProcess);
        procs.back()->start(app.applicationFilePath(),
                            {QStringLiteral("--client"), QString::number(each),
                             QStringLiteral("WS%1").arg(c)});
    }
    for (auto &p : procs) {
        if (!p->waitForFinished(600000) || p->exitCode() != 0) {
            std::fprintf(stderr, "a client failed: %s\n", p->readAllStandardError().constData());
            return BenchBounds::kDidNotFinish;
        }
    }
    const double wrapperSeconds = timer.nsecsElapsed() / 1e9;
    // Runs after the time was taken, so it does not count. A number handed out twice marks only
    // one row, so the count would be 1999 instead of 2000.
    const QString taken =
        pg.psql("ticket_machine", QStringLiteral("SELECT count(DISTINCT id) FROM halvern_z%1 WHERE "
                                                 "beaconid IS NOT NULL")
                                      .arg(kZ));

    // The same number of plain statements, one psql session, one client.
    QString script;
    // Each statement takes the lowest free id, so the script uses up the pool exactly.
    for (int i = 0; i < total; ++i)
        script += QStringLiteral("UPDATE plain_pool SET beaconid = 'P', date_taken = DEFAULT "
                                 "WHERE id = (SELECT id FROM plain_pool WHERE beaconid IS NULL "
                                 "ORDER BY id LIMIT 1) RETURNING id;\n");
    QFile file(pg.dir() + QStringLiteral("/plain.sql"));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return BenchBounds::kDidNotFinish;
    file.close();
    // Read access for others lets psql open the script even when it runs under another account.
    QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    timer.restart();
    bool ok = false;
    // With \i psql reads the file itself, so all statements share one session; its start-up is
    // timed too.
    pg.psql("ticket_machine", QStringLiteral("\\i ") + file.fileName(), &ok);
    const double plainSeconds = timer.nsecsElapsed() / 1e9;
    if (!ok) {
        std::fprintf(stderr, "psql: %s\n", qPrintable(pg.lastError()));
        return BenchBounds::kDidNotFinish;
    }

    // For example, 2000 numbers in 4 s are 500/s; against 2000/s for the plain loop the ratio is
    // 0.25, which just meets the bound.
    const double wrapperRate = total / wrapperSeconds;
    const double plainRate = total / plainSeconds;
    std::printf("allocations: %d (%d clients x %d), distinct taken: %s\n", total, kClients, each,
                qPrintable(taken));
    std::printf("UTicketSql::allocateCsn, %d processes: %8.0f allocations/s (%.2f s)\n", kClients,
                wrapperRate, wrapperSeconds);
    std::printf("psql UPDATE ... RETURNING loop, 1 session: %8.0f statements/s (%.2f s)\n",
                plainRate, plainSeconds);
    std::printf("ratio wrapper/plain: %.2f\n", wrapperRate / plainRate);

    BenchBounds::Checks checks;
    checks.holds("every number taken once", taken == QString::number(total));
    checks.atLeast("wrapper / plain rate", wrapperRate / plainRate, kRateRatioBound);
    return checks.finish();
}
