// The machine of the production tests that use the ticket server: the working folder with the
// program's country table and the standard catalogue, and a private ticket server whose site
// settings the page reads.
#ifndef VESSORA_SERVED_MACHINE_H
#define VESSORA_SERVED_MACHINE_H

#include "PgTestServer.h"
#include "production_fixture.h"

namespace ProductionTest {

// Empty once all is set up; else what failed.
//   const QString error = setUpServedMachine(env, pg);
//   QVERIFY2(error.isEmpty(), qPrintable(error));
inline QString setUpServedMachine(VessoraQtTest::TempEnv &env, VessoraPg::TestServer &pg)
{
    if (!env.setUp())
        return QStringLiteral("no test folder");
    if (!VessoraQtTest::installCountryTable())
        return QStringLiteral("no country table");
    if (!writeStandardCatalogue(env.machineDir()))
        return QStringLiteral("no catalogue");
    if (!pg.start())
        return pg.lastError();
    if (!pg.writeSiteSettings(env.machineDir()))
        return QStringLiteral("no site settings");
    return QString();
}

} // namespace ProductionTest

#endif
