// Rules of the marine factory page: PCB identification checksum and its fix, CSN pool
// answers, ESN suffix, AIS identity.
#include "beaconValues.h"
#include "esnText.h"
#include "factoryChecks.h"

#include <gtest/gtest.h>

using namespace factoryChecks;

namespace {

QString hexOf(const QByteArray &bytes, int fieldBytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper()).leftJustified(fieldBytes * 2, QLatin1Char('0'));
}

}

TEST(FactoryChecks, PcbIdentChecksum)
{
    const struct { QByteArray ident; bool valid; } cases[] = {
        {"AB*83", true},   // 'A' + 'B' = 0x83
        {"AB*84", false},
        {"AB*ZZ", false},  // not hex: expected 0
        {"AB", false},     // no mark
        {"*00", true},     // empty text sums to 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(pcbIdentHasValidChecksum(hexOf(c.ident, 30)), c.valid) << c.ident.constData();
    EXPECT_EQ(pcbIdentDecoded(hexOf("AB*83", 30)), QStringLiteral("AB*83"));
    // Without a zero byte the last byte belongs to the text.
    EXPECT_EQ(pcbIdentDecoded(QStringLiteral("414243")), QStringLiteral("ABC"));
}

TEST(FactoryChecks, PcbIdentFix)
{
    // A wrong sum after '*' is replaced in place.
    EXPECT_EQ(pcbIdentWithChecksum(hexOf("AB*84", 30)), hexOf("AB*83", 30));
    // "2A" across two bytes (0x32 0xA1) takes a byte that is no character: such an
    // identification identifies no board, and no checksum makes it one.
    const QString split = QStringLiteral("32A12A3030") + QString(50, QLatin1Char('0'));
    EXPECT_EQ(pcbIdentWithChecksum(split), QString());
    // A mark too close to the end of the field: nothing is written past it.
    EXPECT_EQ(pcbIdentWithChecksum(QStringLiteral("41422A")), QString());
    EXPECT_EQ(pcbIdentWithChecksum(QStringLiteral("41422A31")), QString());
    // More than two characters after the mark: the fixed text ends after the sum, so the
    // identification written passes the check.
    const struct { QByteArray ident; QByteArray fixed; } longTails[] = {
        {"AB*ABC", "AB*83"},
        {"717*A2*9", "717*9F"},
    };
    for (const auto &c : longTails) {
        const QString tailFixed = pcbIdentWithChecksum(hexOf(c.ident, 30));
        EXPECT_EQ(pcbIdentDecoded(tailFixed), QString::fromLatin1(c.fixed)) << c.ident.constData();
        EXPECT_TRUE(pcbIdentHasValidChecksum(tailFixed)) << c.ident.constData();
        EXPECT_EQ(tailFixed.size(), 60);
    }

    // No fix for an identification that identifies no board: no text before the mark, zero
    // bytes, erased bytes, erased bytes before a text.
    for (const QString &none : {hexOf("*A31B", 30), hexOf("", 30), QString(60, QLatin1Char('F')),
                                QStringLiteral("FFFF") + hexOf("0012345*5F", 28)})
        EXPECT_EQ(pcbIdentWithChecksum(none), QString()) << qPrintable(none);

    // Without a mark: '*' and the sum follow the text, which the view still shows whole.
    const QString fixed = pcbIdentWithChecksum(hexOf("0012345", 30));
    EXPECT_EQ(fixed, hexOf("0012345*" + QByteArray::number(byteSum("0012345"), 16).toUpper(), 30));
    EXPECT_TRUE(pcbIdentHasValidChecksum(fixed));
    EXPECT_EQ(beaconValues::pcbIdentText(fixed), QStringLiteral("0012345"));
    // A full field: the mark replaces the last three characters.
    const QByteArray full(29, 'C');
    const QString fullFixed = pcbIdentWithChecksum(hexOf(full, 30));
    EXPECT_EQ(fullFixed.size(), 60);
    EXPECT_TRUE(fullFixed.endsWith(QLatin1String("00")));
    EXPECT_TRUE(pcbIdentHasValidChecksum(fullFixed));
    EXPECT_EQ(pcbIdentDecoded(fullFixed).indexOf(QLatin1Char('*')), 26);
}

TEST(FactoryChecks, PoolAnswers)
{
    const struct { const char *answer; PoolAnswer kind; int csn; } cases[] = {
        {"", PoolAnswer::None, 0},         {"359", PoolAnswer::Valid, 359},
        {"999999", PoolAnswer::Valid, 999999}, {"1000000", PoolAnswer::Invalid, 0},
        {"1280001", PoolAnswer::Invalid, 0}, {"359;360", PoolAnswer::Invalid, 0},
        {"0", PoolAnswer::Invalid, 0},      {"-5", PoolAnswer::Invalid, 0},
        {"x", PoolAnswer::Invalid, 0},
    };
    for (const auto &c : cases) {
        int csn = -1;
        EXPECT_EQ(readPoolAnswer(QLatin1String(c.answer), &csn), c.kind) << c.answer;
        EXPECT_EQ(csn, c.csn) << c.answer;
    }
    EXPECT_EQ(csnText(359), QStringLiteral("000359"));
}

TEST(FactoryChecks, EsnSuffixAndAisIdentity)
{
    const struct { const char *esn; bool unprogrammed; bool corda; const char *result; } cases[] = {
        {"000123-A", false, false, "000123-0026"},
        {"000123-A", false, true, "000123-"},
        {"000123-0026", true, false, "000123-A"},
        {"000123-", true, false, "000123-A"},
        {"000123", true, false, "000123"},
        {"000123-0026", false, false, "000123-0026"},
        {"000123-A", true, false, "000123-A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(esnForProgramming(QLatin1String(c.esn), c.unprogrammed, c.corda),
                  QLatin1String(c.result))
            << c.esn << " " << c.unprogrammed << c.corda;

    EXPECT_EQ(aisIdentity(QStringLiteral("EPIRB"), 123456), QStringLiteral("974123456"));
    EXPECT_EQ(aisIdentity(QStringLiteral("PLB"), 45), QStringLiteral("972120045"));
    EXPECT_EQ(aisIdentity(QStringLiteral("ELT"), 7), QStringLiteral("970120007"));
    EXPECT_EQ(aisIdentity(QStringLiteral("epirb"), 7), QStringLiteral("970120007"));
}
