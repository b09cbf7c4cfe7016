// Allocates CSN numbers from one pool as one workstation would, for the concurrency test:
//   records_csn_client COUNT Z NAME
// prints each number on its own line; exit status 1 when an allocation fails or the pool runs
// dry. Site settings come from the inherited XDG_CONFIG_DIRS.
#include "UTicketSql.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const int count = QString::fromLocal8Bit(argv[1]).toInt();
    const int z = QString::fromLocal8Bit(argv[2]).toInt();
    const QString name = QString::fromLocal8Bit(argv[3]);
    QTextStream out(stdout);
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        // One wrapper per piece of work, as the pages use it.
        UTicketSql sql;
        const QString csn = sql.allocateCsn(QStringLiteral("%1-%2").arg(name).arg(i), z, &ok);
        if (!ok || csn.isEmpty())
            return 1;
        out << csn << '\n';
    }
    return 0;
}
