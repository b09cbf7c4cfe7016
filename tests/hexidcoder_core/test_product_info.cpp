/*
 * Checks how "key:value" items change a product record and when an item also yields a country
 * number (MID). The items go through applyProductInfoItem, which writes into the record it is
 * given and returns an optional that a decodable HexID item fills. The word parsers, setTac and
 * serialNbModulo are also called directly, so their rules show without the key handling in front.
 * The HexID tests depend on datas/CountryCodes.txt below the working directory, so each of them
 * installs or removes that file before it applies an item.
 */
#include "FgbProductInfo.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const QString kExample = QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66C"); // country 232, TAC 289, SN 359

// Starts from a default record and applies the items left to right, so a later item meets what an
// earlier one left. The returned MID is dropped; tests that need it call applyProductInfoItem
// themselves.
FgbProductInfo applied(std::initializer_list<const char *> items)
{
    FgbProductInfo info;
    for (const char *item : items)
        applyProductInfoItem(info, QString::fromUtf8(item));
    return info;
}

} // namespace

TEST(ProductInfo, ProcessWideRecordStartsWithDefaultsAndKeepsValues)
{
    // These defaults hold only while nothing earlier in the process has written to the shared
    // record. The other tests here work on local records and leave it alone.
    const FgbProductInfo &info = fgbProductInfo();
    EXPECT_EQ(info.tac, 0u);
    EXPECT_EQ(info.serialNb, 0);
    EXPECT_FALSE(info.rlm1);
    EXPECT_FALSE(info.rlm2);
    EXPECT_EQ(info.posDataSrc, 2u);
    EXPECT_EQ(info.aux, 4u);
    EXPECT_FALSE(info.autoAct);

    applyProductInfoItem(fgbProductInfo(), QStringLiteral("TAC:1234"));
    applyProductInfoItem(fgbProductInfo(), QStringLiteral("Aux:sart"));
    // A later list without those keys leaves them as they are.
    applyProductInfoItem(fgbProductInfo(), QStringLiteral("Rlm1:true"));
    EXPECT_EQ(fgbProductInfo().tac, 1234u);
    EXPECT_EQ(fgbProductInfo().aux, 1u);
    EXPECT_TRUE(fgbProductInfo().rlm1);
    EXPECT_EQ(fgbProductInfo().posDataSrc, 2u);
}

TEST(ProductInfo, WordRules)
{
    struct Case
    {
        const char *word;
        quint32 posDataSrc;
        quint32 aux;
        int boolean; // -1 unchanged
    };
    const Case cases[] = {
        {"int", 0, 3, -1},       {"Internal", 0, 3, -1},  {"EXT", 1, 3, -1},     {"external", 1, 3, -1},
        {" internal", 2, 3, -1}, {"121.5mhz", 2, 0, -1},  {"121.5MHz", 2, 0, -1}, {"121.5", 2, 0, -1},
        {"Homing", 2, 0, -1},    {"SART", 2, 1, -1},      {"9ghz", 2, 1, -1},     {"other", 2, 2, -1},
        {"none", 2, 3, -1},      {"", 2, 3, -1},          {"true", 2, 3, 1},      {"TRUE", 2, 3, 1},
        {"false", 2, 3, 0},      {"tr ue", 2, 3, -1},     {" true", 2, 3, -1},    {"yes", 2, 3, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.word);
        const QString w = QString::fromLatin1(k.word);
        FgbProductInfo info;
        info.parsePosDataSrc(w);
        // A new record has aux 4, so the 3 expected for an unknown word shows that the word was
        // read and not skipped.
        info.parseAux(w);
        EXPECT_EQ(info.posDataSrc, k.posDataSrc);
        EXPECT_EQ(info.aux, k.aux);
        // Both start values are needed to tell "set to false" from "left alone": "yes" must keep a
        // true flag true, while "false" must clear it.
        for (bool start : {false, true}) {
            FgbProductInfo b;
            b.rlm1 = b.rlm2 = b.autoAct = start;
            b.parseRlm1(w);
            b.parseRlm2(w);
            b.parseAutoAct(w);
            const bool want = k.boolean < 0 ? start : k.boolean == 1;
            EXPECT_EQ(b.rlm1, want);
            EXPECT_EQ(b.rlm2, want);
            EXPECT_EQ(b.autoAct, want);
        }
    }
}

TEST(ProductInfo, TacKeyKeepsRangeAndEarlierValue)
{
    struct Case
    {
        const char *item;
        quint32 tac; // starting from 77
    };
    // Starting at 77 separates three outcomes. A number up to 3999 replaces it, a number outside
    // the range (4000, -1) keeps 77, and a value that does not convert, including an empty one or
    // one too large for 32 bits, gives 0. Without the exact key and its colon nothing is touched.
    const Case cases[] = {
        {"TAC:3999", 3999}, {"TAC:4000", 77}, {"TAC:-1", 77},  {"TAC:", 0},
        {"tac: 12 ", 12},   {"TAC:+5", 5},    {"TAC:12x", 0},  {"TAC:0", 0},
        {"TAC", 77},        {"TAC :5", 77},   {"xTAC:5", 77},  {"TAC:99999999999", 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.item);
        FgbProductInfo info;
        info.tac = 77;
        EXPECT_FALSE(applyProductInfoItem(info, QString::fromLatin1(k.item)).has_value());
        EXPECT_EQ(info.tac, k.tac);
    }
    FgbProductInfo info;
    // 4294967295 is -1 as an unsigned 32-bit number; the record has to stay at its default 0.
    info.setTac(4294967295u);
    EXPECT_EQ(info.tac, 0u);
}

TEST(ProductInfo, KeysMatchInAnyCaseAndSimplifyTheirValue)
{
    EXPECT_TRUE(applied({"Rlm1:   true"}).rlm1);
    EXPECT_TRUE(applied({"rlm1:TRUE"}).rlm1);
    // Only blanks around the value are dropped; one inside a word stays and spoils the match.
    EXPECT_FALSE(applied({"Rlm1:tr ue"}).rlm1);
    EXPECT_FALSE(applied({"Rlm1 true"}).rlm1);
    EXPECT_TRUE(applied({"RLM2: true :ignored"}).rlm2);
    EXPECT_TRUE(applied({"AUTOACT:True"}).autoAct);
    EXPECT_FALSE(applied({"AutoAct:true", "AutoAct:false"}).autoAct);
    // An unknown word does not reset a flag, so the earlier true survives.
    EXPECT_TRUE(applied({"AutoAct:true", "AutoAct:maybe"}).autoAct);
    EXPECT_EQ(applied({"PosDataSrc: internal"}).posDataSrc, 0u);
    EXPECT_EQ(applied({"posdatasrc:External"}).posDataSrc, 1u);
    EXPECT_EQ(applied({"PosDataSrc:  in  ternal"}).posDataSrc, 2u);
    // An empty value still counts as a value: aux goes from its default 4 to 3.
    EXPECT_EQ(applied({"Aux:"}).aux, 3u);
    EXPECT_EQ(applied({"Aux:none"}).aux, 3u);
    EXPECT_EQ(applied({"aux: SART "}).aux, 1u);
    EXPECT_EQ(applied({"Aux:121.5MHZ"}).aux, 0u);
    EXPECT_EQ(applied({"Unknown:1"}).aux, 4u);
}

TEST(ProductInfo, SerialNbKey)
{
    EXPECT_EQ(applied({"SerialNb:1234"}).serialNb, 1234);
    EXPECT_EQ(applied({"SerialNb: 12:34"}).serialNb, 12);
    EXPECT_EQ(applied({"serialnb: -7 "}).serialNb, -7);
    // Unlike an unknown word for a flag, text that is no number overwrites the earlier 5 with 0.
    EXPECT_EQ(applied({"SerialNb:5", "SerialNb:abc"}).serialNb, 0);
    // The record keeps the number unreduced; serialNbModulo brings it into a range when it is
    // read.
    EXPECT_EQ(applied({"SerialNb:1048577"}).serialNb, 1048577);
}

TEST(ProductInfo, SerialModuloIsNeverNegative)
{
    struct Case
    {
        qint32 serial;
        qint32 modulus;
        qint32 expected;
    };
    // The C++ % operator keeps the sign of the dividend, so -7 % 1048576 is -7 and needs the
    // modulus added to give 1048569. An exact multiple such as -16384 must stay 0 and not become
    // 16384. Modulus 0 has to be caught before dividing.
    const Case cases[] = {
        {1048577, 1048576, 1}, {359, 16384, 359},   {-1, 16384, 16383},         {-7, 1048576, 1048569},
        {-16384, 16384, 0},    {0, 16384, 0},       {INT32_MIN, 16384, 0},      {-1, 10, 9},
        {5, 0, 0},
    };
    for (const Case &k : cases) {
        FgbProductInfo info;
        info.serialNb = k.serial;
        EXPECT_EQ(info.serialNbModulo(k.modulus), k.expected) << k.serial << " % " << k.modulus;
    }
    // From the key: a negative serial number still lands in the spin boxes' ranges.
    const FgbProductInfo info = applied({"SerialNb:-1"});
    EXPECT_EQ(info.serialNbModulo(16384), 16383);
    EXPECT_EQ(info.serialNbModulo(1048576), 1048575);
}

TEST(ProductInfo, HexIdKeyGivesMidAndSerial)
{
    installRealCountryFile();
    FgbProductInfo info;
    EXPECT_EQ(applyProductInfoItem(info, QStringLiteral("hexid:") + kExample), 232);
    EXPECT_EQ(info.serialNb, 359);
    EXPECT_EQ(info.tac, 0u); // the key sets only the MID and the serial number

    // The serial number of the ID is taken only while the record has none.
    FgbProductInfo withSerial;
    applyProductInfoItem(withSerial, QStringLiteral("SerialNb:5"));
    // This is the 15-digit form (bits 26-85) of kExample, so it carries serial number 359, yet the
    // 5 already stored wins.
    EXPECT_EQ(applyProductInfoItem(withSerial, QStringLiteral("HexID:1D0C9082CEFFBFF")), 232);
    EXPECT_EQ(withSerial.serialNb, 5);
    // "SerialNb:" after "HexID:" replaces it.
    EXPECT_EQ(applied({"HexID:1D0C9082CEFFBFF", "SerialNb:8"}).serialNb, 8);

    // A serial number written in hex letters reads as 0 and leaves the record at 0.
    FgbProductInfo test;
    const QString stdTest = idWith({{37, 40, 0xE}, {27, 36, 232}, {41, 64, 0xF9C063}});
    EXPECT_EQ(applyProductInfoItem(test, QStringLiteral("HexID:") + stdTest), 232);
    EXPECT_EQ(test.serialNb, 0);
    // A decimal one is taken.
    const QString natSn = idWith({{37, 40, 0xA}, {27, 36, 232}, {41, 58, 4242}});
    // The same record can be used again because the previous ID left its serial number at 0, which
    // counts as having none.
    EXPECT_EQ(applyProductInfoItem(test, QStringLiteral("HexID:") + natSn), 232);
    EXPECT_EQ(test.serialNb, 4242);
}

TEST(ProductInfo, HexIdKeyMidFromCountryLine)
{
    const QString id = idWith({{27, 36, 232}, {37, 40, 0x6}});
    FgbProductInfo info;
    // Without a country line for the MID the "Unknown MID" line still gives it.
    removeCountryFile();
    EXPECT_EQ(applyProductInfoItem(info, QStringLiteral("HexID:") + id), 232);
    // A country line without '-' reads as 0.
    writeCountryFile("MID - Country\n232 United Kingdom\n");
    // The result is a present 0, not an empty optional: the ID decoded, but its country line gave
    // no number.
    EXPECT_EQ(applyProductInfoItem(info, QStringLiteral("HexID:") + id), 0);
    removeCountryFile();
}

TEST(ProductInfo, HexIdKeyThatDoesNotDecodeSetsNoMid)
{
    installRealCountryFile();
    // In turn: no value, blanks only, letters that are not hex, 14 digits instead of 15, and a
    // blank inside the ID.
    for (const char *item : {"HexID:", "HexID:   ", "HexID:XYZ", "HexID:1D0C9082CEFFBF", "HexID:1D0C 9082CEFFBFF"}) {
        SCOPED_TRACE(item);
        FgbProductInfo info;
        EXPECT_FALSE(applyProductInfoItem(info, QString::fromLatin1(item)).has_value());
        EXPECT_EQ(info.serialNb, 0);
    }
    // Only the value up to the next colon counts.
    FgbProductInfo info;
    EXPECT_EQ(applyProductInfoItem(info, QStringLiteral("HexID:1D0C9082CEFFBFF:more")), 232);
    EXPECT_FALSE(applyProductInfoItem(info, QStringLiteral("HexID 1D0C9082CEFFBFF")).has_value());
}
