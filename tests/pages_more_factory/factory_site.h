// The marine factory page as scripts/run factory starts it: the sample catalogue, a private
// ticket server with the sample pools, the program folder's data linked into the working
// folder, and the sample beacon as a board before its first programming.
#ifndef VESSORA_FACTORY_SITE_H
#define VESSORA_FACTORY_SITE_H

#include "MainWindow.h"
#include "MwFactoryTab.h"
#include "PageHost.h"
#include "PgTestServer.h"
#include "UProdSql.h"
#include "pages_more_fixture.h"
#include "product_catalog.h"
#include "session_fixture.h"

#include <QDir>
#include <QFile>

#include <initializer_list>
#include <memory>
#include <vector>

namespace FactorySite {

// Sets the site up; `folders` of the program folder are linked into the working folder.
// Returns an empty text on success, else what failed.
inline QString setUp(VessoraQtTest::TempEnv &env, VessoraPg::TestServer &pg,
                     std::initializer_list<const char *> folders)
{
    if (!env.setUp())
        return QStringLiteral("no test folders");
    const QString bin = qEnvironmentVariable("VESSORA_BIN_DIR");
    if (!QDir().mkpath(env.userDir()))
        return QStringLiteral("no user folder");
    if (!VessoraQtTest::installSampleCatalog(env.machineDir()))
        return QStringLiteral("no sample catalogue");
    for (const char *folder : folders)
        if (!QFile::link(bin + QLatin1Char('/') + QLatin1String(folder), QLatin1String(folder)))
            return QStringLiteral("cannot link %1").arg(QLatin1String(folder));
    MwFactoryTab::setProgramFolder(bin);
    if (!pg.start(VessoraPg::samplePools()))
        return pg.lastError();
    if (!pg.writeSiteSettings(env.machineDir()))
        return QStringLiteral("no site settings");
    return QString();
}

// The Z numbers (model codes) of the sample catalogue, ascending.
inline QStringList sampleZNumbers()
{
    PagesMoreFixture::PromptRecorder info; // the catalogue's query boxes
    UProdSql catalogue;
    return catalogue.execQuery(QStringLiteral("SELECT DISTINCT ZNumber FROM Product ORDER BY ZNumber"))
        .split(QLatin1Char(';'));
}

// The sample beacon as a board before its first programming (no ESN); a model code given in
// the NVRAM's byte order replaces the layout's.
inline std::unique_ptr<beaconsim::Simulator> startBoard(const VessoraQtTest::TempEnv &env,
                                                        const std::vector<uint8_t> &modelCode = {})
{
    beaconsim::Options options;
    options.values["product/esn"] = std::vector<uint8_t>(15, 0);
    if (!modelCode.empty())
        options.values["product/beacon_model_code"] = modelCode;
    const QByteArray layout = SessionTest::sampleLayout();
    return layout.isEmpty()
        ? nullptr
        : SessionTest::startBeacon(env, QStringLiteral("xml/nv_56.xml"), layout, options);
}

// Far above what a connection takes on a loaded machine (about 15 s of it are the window's
// own waits for the beacon).
constexpr int connectCeilingMs = 180000;

// The host's factory page once the ticket server answers and the beacon is connected; null
// when either fails.
inline MwFactoryTab *connectedPage(PageHost &host)
{
    auto *page = qobject_cast<MwFactoryTab *>(host.page());
    if (!page || !QTest::qWaitFor([page] { return page->isServerReachable(); }, connectCeilingMs))
        return nullptr;
    return SessionTest::connectWindow(host.mainWindow(), connectCeilingMs) ? page : nullptr;
}

}

#endif
