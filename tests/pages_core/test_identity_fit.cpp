// The identity a beacon ID carries by protocol, and what does not fit a page's programming.
#include "identityFit.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

#include <optional>

using namespace identityFit;

TEST(IdentityFit, CarriedByProtocol)
{
    const std::optional<int> none;
    const struct {
        const char *what;
        const char *id;
        int country;
        std::optional<int> tac;
        std::optional<int> serial;
        int modulus;
    } cases[] = {
        {"EPIRB with serial number", "1D0C9082CEFFBFF", 232, 289, 359, 16384},
        {"PLB with serial number", "1D0E3503E8FFBFF", 232, 106, 500, 16384},
        {"ELT with serial number", "1A6833FFFE00000", 211, 103, 16383, 16384},
        {"RLS EPIRB: TAC of the 1000 band", "1D1AA420B3FFDFF", 232, 1289, 359, 16384},
        {"RLS PLB: TAC of the 3000 band", "1C7B0D40FA00000", 227, 3106, 500, 16384},
        {"RLS MMSI", "1D1AF8F12000000", 232, none, none, 0},
        {"RLS of the test type", "1D1B8D40FA00000", 232, none, none, 0},
        {"ELT(DT) with TAC and serial number", "1D132B218480000", 232, 345, 777, 16384},
        {"ELT(DT) test", "1D1300000000000", 232, none, none, 0},
        {"national location: no maker's serial", "1D1008490000000", 232, none, none, 0},
        {"standard location test", "193DF380C6FFBFF", 201, none, none, 0},
        {"serial user with certificate", "9D0E4001EC003ED", 232, 251, 123, 1 << 20},
        {"serial user without certificate", "9D0E0001EC00000", 232, none, 123, 1 << 20},
        {"serial user aircraft address: TAC only", "9D0DEAF37BC53EC", 232, 251, none, 0},
        {"user test", "9D1C00000000123", 232, none, none, 0},
        {"lower case", "1d0c9082ceffbff", 232, 289, 359, 16384},
    };
    for (const auto &c : cases) {
        const CarriedIdentity id = carriedIdentity(QString::fromLatin1(c.id));
        EXPECT_TRUE(id.valid) << c.what;
        EXPECT_EQ(id.country, c.country) << c.what;
        EXPECT_EQ(id.tac, c.tac) << c.what;
        EXPECT_EQ(id.serial, c.serial) << c.what;
        if (c.serial) {
            EXPECT_EQ(id.serialModulus, c.modulus) << c.what;
        }
    }
    for (const char *bad : {"", "1D0C9082CEFFBF", "1D0C9082CEFFBFFF", "1D0C9082CEFFBFG", " D0C9082CEFFBFF"})
        EXPECT_FALSE(carriedIdentity(QString::fromLatin1(bad)).valid) << bad;
}

TEST(IdentityFit, Misfits)
{
    Programmed corda;
    corda.name = QStringLiteral("\"Corda AIS Auto\"");
    corda.tacs = QStringList{QStringLiteral("259"), QStringLiteral(" 289 ")};
    corda.serial = 359;
    corda.country = 232;
    // EPIRB with serial number: country 232, TAC 289, serial number 359.
    const QString id = QStringLiteral("1D0C9082CEFFBFF");
    EXPECT_EQ(misfits(id, corda), QStringList());

    // The serial field holds serial numbers modulo 16384.
    Programmed higher = corda;
    higher.serial = 359 + 7 * 16384;
    EXPECT_EQ(misfits(id, higher), QStringList());
    higher.serial = 360 + 16384;
    EXPECT_EQ(misfits(id, higher),
              QStringList("The Hex ID carries serial number 359; the page programs serial number "
                          "16744, which the Hex ID would carry as 360."));

    Programmed other = corda;
    other.tacs = QStringList{QStringLiteral("253"), QStringLiteral("260"), QStringLiteral("266")};
    other.serial = 358;
    other.country = 211;
    EXPECT_EQ(misfits(id, other),
              QStringList({"The Hex ID carries TAC 289; \"Corda AIS Auto\" has TAC 253, 260 or 266.",
                           "The Hex ID carries serial number 359; the page programs serial number 358.",
                           "The Hex ID carries country 232; the page programs country 211."}));

    // Nothing to compare: no TAC list (or a blank one), no serial, no country chosen; an ID of a
    // protocol without TAC and serial; a text that is no ID.
    Programmed open;
    open.name = QStringLiteral("\"Tarn Buoy\"");
    EXPECT_EQ(misfits(id, open), QStringList());
    open.tacs = QStringList(QString());
    EXPECT_EQ(misfits(id, open), QStringList());
    EXPECT_EQ(misfits(QStringLiteral("193DF380C6FFBFF"), other),
              QStringList("The Hex ID carries country 201; the page programs country 211."));
    other.country.reset();
    EXPECT_EQ(misfits(QStringLiteral("193DF380C6FFBFF"), other), QStringList());
    EXPECT_EQ(misfits(QString(), other), QStringList());
    Programmed one = corda;
    one.tacs = QStringList(QStringLiteral("106"));
    EXPECT_EQ(misfits(id, one), QStringList("The Hex ID carries TAC 289; \"Corda AIS Auto\" has TAC 106."));
}

TEST(IdentityFit, PageTexts)
{
    EXPECT_EQ(serialOfText(QStringLiteral("000500")), 500);
    EXPECT_EQ(serialOfText(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(serialOfText(QStringLiteral("12a")), std::nullopt);
    EXPECT_EQ(serialOfText(QStringLiteral("-5")), std::nullopt);
    EXPECT_EQ(countryOfLine(QStringLiteral("232 - United Kingdom")), 232);
    EXPECT_EQ(countryOfLine(QStringLiteral("MID - Country")), std::nullopt);
    EXPECT_EQ(countryOfLine(QString()), std::nullopt);
}

TEST(IdentityFit, WriteMisfits)
{
    Programmed corda;
    corda.name = QStringLiteral("\"Corda AIS Auto\"");
    corda.tacs = QStringList{QStringLiteral("289")};
    corda.serial = 359;
    const QString id = QStringLiteral("1D0C9082CEFFBFF");
    const QString noId = QStringLiteral("The LiveCode to be written carries no Hex ID.");
    const struct {
        const char *what;
        QString written;
        QString recorded;
        QStringList lines;
    } cases[] = {
        {"fits, recorded as written", id, id, {}},
        {"recorded in lower case", id, id.toLower(), {}},
        {"another ID recorded", id, QStringLiteral("1D0E3503E8FFBFF"),
         {"The Hex ID shown, 1D0E3503E8FFBFF, is not the one the LiveCode carries."}},
        {"nothing recorded", id, QString(),
         {"The Hex ID shown, none, is not the one the LiveCode carries."}},
        // A check that cannot run does not pass, whatever the page programs.
        {"no ID written", QString(), QString(), {noId}},
        {"a short text written", QStringLiteral("1D0C9082CEFFBF"), QStringLiteral("1D0C9082CEFFBF"),
         {noId}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(writeMisfits(c.written, c.recorded, corda), c.lines) << c.what;
    EXPECT_EQ(writeMisfits(QString(), QString(), Programmed()), QStringList(noId));
}
