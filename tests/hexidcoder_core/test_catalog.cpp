/*
 * Checks the protocol catalogue against a second, hand-written copy of its names and family rules.
 * Ids run from 0 to 45 and serve as indexes into both name tables, so the order of the tables is
 * part of what is tested. A new catalogue allows every protocol, which is why the tests of single
 * protocols call clearAllowed() before allowName(). The family queries are then compared with what
 * the allowed ids imply.
 */
#include "FgbProtocolCatalog.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// The position in the table is the protocol id. Entries 12 and 13 share one short name, so a short
// name doesn't always identify its protocol.
const char *const kShortNames[46] = {
    "Std Loc MMSI", "Std Loc ELT ICAO", "Std Loc ELT AOD", "Std Loc EPIRB SN", "Std Loc ELT SN",
    "Std Loc PLB SN", "Std Loc Test", "Std Loc RLS Test", "Std Loc RLS MMSI Tst", "Std Loc RLS EPIRB",
    "Std Loc RLS PLB", "Std Loc RLS ELT", "Std Loc RLS MMSI", "Std Loc RLS MMSI", "Std Loc ELT-DT SN",
    "Std Loc ELT-DT ICAO", "Std Loc ELT-DT AOD", "Std Loc ELT-DT ARM", "Std Loc ELT-DT Test",
    "Nat Loc EPIRB SN", "Nat Loc ELT SN", "Nat Loc PLB SN", "Nat Loc Test", "Usr Loc EPIRB Mar",
    "Usr Loc EPIRB RCS", "Usr Loc ELT Avia", "Usr Loc ELT SN", "Usr Loc PLB SN", "Usr Loc AOD SN",
    "Usr Loc Mar FF", "Usr Loc Mar NFF", "Usr Loc ELT ICAO", "Usr Loc Test", "Usr Loc National",
    "Usr EPIRB Mar", "Usr EPIRB RCS", "Usr ELT Avia", "Usr ELT SN", "Usr PLB SN", "Usr AOD SN",
    "Usr Mar FF", "Usr Mar NFF", "Usr ELT ICAO", "Usr National", "Usr Test", "Orbitography",
};

// Same order as the short names, but here ids 12 and 13 differ (EPIRB and PLB), so each long name
// leads to one id. "Orbitography" is the same in both tables.
const char *const kLongNames[46] = {
    "Standard Location MMSI", "Standard Location ELT ICAO", "Standard Location ELT AOD",
    "Standard Location EPIRB SN", "Standard Location ELT SN", "Standard Location PLB SN",
    "Standard Location Test", "Standard Location RLS Test", "Standard Location RLS MMSI Test",
    "Standard Location RLS EPIRB", "Standard Location RLS PLB", "Standard Location RLS ELT",
    "Standard Location RLS MMSI EPIRB", "Standard Location RLS MMSI PLB", "Standard Location ELT-DT SN",
    "Standard Location ELT-DT ICAO", "Standard Location ELT-DT AOD", "Standard Location ELT-DT ARM",
    "Standard Location ELT-DT Test", "National Location EPIRB SN", "National Location ELT SN",
    "National Location PLB SN", "National Location Test", "User Location EPIRB Maritime",
    "User Location EPIRB Radio Call Sign", "User Location ELT Aviation", "User Location ELT SN",
    "User Location PLB SN", "User Location AOD SN", "User Location Maritime Float Free",
    "User Location Maritime Non Float Free", "User Location ELT ICAO", "User Location Test",
    "User Location National", "User EPIRB Maritime", "User EPIRB Radio Call Sign", "User ELT Aviation",
    "User ELT SN", "User PLB SN", "User AOD SN", "User Maritime Float Free",
    "User Maritime Non Float Free", "User ELT ICAO", "User National", "User Test", "Orbitography",
};

struct Families
{
    // familiesOf fills these by position. As all are bool, a changed order here would still
    // compile and silently mix up the answers.
    bool standard, national, userLocation, user, test, testPage, longMsg, shortMsg;
};

Families familiesOf(const FgbProtocolCatalog &c)
{
    return {c.hasStandard(), c.hasNational(), c.hasUserLocation(), c.hasUser(),
            c.hasTest(),     c.hasTestOrOrbitography(), c.longAllowed(), c.shortAllowed()};
}

} // namespace

TEST(ProtocolCatalog, NamesOfEveryIdInOrder)
{
    FgbProtocolCatalog c;
    // The sizes are asserted first because the loop pairs every id with an entry of the tables
    // above.
    ASSERT_EQ(c.shortNameList().size(), 46);
    ASSERT_EQ(c.longNameList().size(), 46);
    for (int id = 0; id < FgbProtocolCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(c.nameOf(static_cast<FgbProtocolId>(id), true), QLatin1String(kShortNames[id]));
        EXPECT_EQ(c.nameOf(static_cast<FgbProtocolId>(id), false), QLatin1String(kLongNames[id]));
    }
}

TEST(ProtocolCatalog, StartsWithEveryProtocolAllowed)
{
    FgbProtocolCatalog c;
    ASSERT_EQ(c.allowedIdList().size(), 46);
    for (int id = 0; id < FgbProtocolCount; ++id) {
        // The initial list is in id order, each id at its own index.
        EXPECT_EQ(c.allowedIdList().at(id), id);
        EXPECT_TRUE(c.isAllowed(static_cast<FgbProtocolId>(id)));
    }
    const Families f = familiesOf(c);
    EXPECT_TRUE(f.standard && f.national && f.userLocation && f.user && f.test && f.testPage && f.longMsg
                && f.shortMsg);

    // The process-wide catalogue is built the same way.
    EXPECT_EQ(fgbProtocolCatalog().shortNameList(), c.shortNameList());
}

TEST(ProtocolCatalog, FamiliesOfEachSingleProtocol)
{
    // Family membership of each id, as the family table lists it.
    auto expect = [](int id) {
        // All members start false. Test protocols are left out of the location families even where
        // their ids lie between them: 32 counts as test and long, but as neither userLocation nor
        // user.
        Families f{};
        const bool standard = (id <= 5) || (id >= 9 && id <= 17);
        const bool national = id >= 19 && id <= 21;
        const bool userLocation = (id >= 23 && id <= 31) || id == 33;
        const bool user = userLocation || (id >= 34 && id <= 43);
        const bool test = id == 6 || id == 7 || id == 8 || id == 18 || id == 22 || id == 32;
        f.standard = standard;
        f.national = national;
        f.userLocation = userLocation;
        // User is the wider family: it takes in the user location protocols, so id 33 sets both
        // flags.
        f.user = user;
        f.test = test;
        // Ids 44 and 45 belong here without being in the test family.
        f.testPage = test || id == 44 || id == 45;
        // Together these four cover ids 0 to 33, and shortMsg covers 34 to 45, so a single
        // protocol is either long or short, never both.
        f.longMsg = standard || national || userLocation || test;
        f.shortMsg = id >= 34;
        return f;
    };
    for (int id = 0; id < FgbProtocolCount; ++id) {
        SCOPED_TRACE(id);
        FgbProtocolCatalog c;
        c.clearAllowed();
        // The long name is needed: the short name of id 13 would allow id 12 instead, and the
        // assertion below would fail.
        c.allowName(QLatin1String(kLongNames[id]));
        ASSERT_TRUE(c.isAllowed(static_cast<FgbProtocolId>(id)));
        const Families got = familiesOf(c);
        const Families want = expect(id);
        EXPECT_EQ(got.standard, want.standard);
        EXPECT_EQ(got.national, want.national);
        EXPECT_EQ(got.userLocation, want.userLocation);
        EXPECT_EQ(got.user, want.user);
        EXPECT_EQ(got.test, want.test);
        EXPECT_EQ(got.testPage, want.testPage);
        EXPECT_EQ(got.longMsg, want.longMsg);
        EXPECT_EQ(got.shortMsg, want.shortMsg);
    }
}

TEST(ProtocolCatalog, ClearAllowedLeavesNoFamily)
{
    FgbProtocolCatalog c;
    c.clearAllowed();
    EXPECT_TRUE(c.allowedIdList().isEmpty());
    const Families f = familiesOf(c);
    EXPECT_FALSE(f.standard || f.national || f.userLocation || f.user || f.test || f.testPage || f.longMsg
                 || f.shortMsg);

    // This is id 44, which counts for the combined test or orbitography query but not for
    // hasTest(), and allows short messages only.
    c.allowName(QStringLiteral("User Test"));
    EXPECT_TRUE(c.hasTestOrOrbitography());
    EXPECT_TRUE(c.shortAllowed());
    EXPECT_FALSE(c.hasTest());
    EXPECT_FALSE(c.longAllowed());
}

TEST(ProtocolCatalog, EltDtArmIsStandardAndLong)
{
    FgbProtocolCatalog c;
    c.clearAllowed();
    // Id 17 is the last standard one of its run; its neighbour 18 is a test protocol, so a range
    // off by one would show here.
    c.allowName(QStringLiteral("Std Loc ELT-DT ARM"));
    EXPECT_TRUE(c.hasStandard());
    EXPECT_TRUE(c.longAllowed());
    EXPECT_FALSE(c.shortAllowed());
    EXPECT_EQ(c.allowedIdList(), QList<FgbProtocolId>{FgbStdLocEltDtArm});
}

TEST(ProtocolCatalog, AllowNameRules)
{
    struct Case
    {
        const char *name;
        QList<FgbProtocolId> allowed;
    };
    const Case cases[] = {
        {"Std Loc RLS MMSI", {FgbStdLocRlsMmsiEpirb}},            // shared short name: first id
        {"Standard Location RLS MMSI PLB", {FgbStdLocRlsMmsiPlb}}, // only the long name reaches 13
        {"Standard Location RLS MMSI EPIRB", {FgbStdLocRlsMmsiEpirb}},
        {"Orbitography", {FgbOrbitography}},
        {"Usr Test", {FgbUsrTest}},
        {"usr test", {}},         // letter case counts
        {"Std Loc MMSI ", {}},    // exact text only
        {"", {}},
        {"Nothing", {}},
    };
    // Each case gets its own cleared catalogue, so nothing carries over. A name that matches
    // nothing adds no id and leaves the list empty.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FgbProtocolCatalog c;
        c.clearAllowed();
        c.allowName(QString::fromLatin1(k.name));
        EXPECT_EQ(c.allowedIdList(), k.allowed);
    }

    // Repeats are kept; each name adds its id.
    FgbProtocolCatalog c;
    c.clearAllowed();
    c.allowName(QStringLiteral("Usr Test"));
    c.allowName(QStringLiteral("User Test"));
    c.allowName(QStringLiteral("Nat Loc ELT SN"));
    // The short and the long name both lead to id 44, which is therefore listed twice. The list
    // keeps the order of the calls, not of the ids: 44, 44, 20.
    EXPECT_EQ(c.allowedIdList(), (QList<FgbProtocolId>{FgbUsrTest, FgbUsrTest, FgbNatLocEltSn}));
    EXPECT_TRUE(c.isAllowed(FgbNatLocEltSn));
    // Id 19 is next to the allowed 20 and in the same family, but isAllowed() answers for the
    // exact id.
    EXPECT_FALSE(c.isAllowed(FgbNatLocEpirbSn));
}
