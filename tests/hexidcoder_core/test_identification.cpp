/*
 * Checks identificationText, which turns the protocol's own bits of an ID into fields, joined by
 * commas in one text. The cases build IDs bit by bit with idWith or MsgBits, where positions are
 * message bits and character codes are strings of 0 and 1. They go through the location, ELT(DT)
 * and user protocols and pin down the width, padding and number base of the printed fields. Two
 * checks go on through decodeHexIdLines to see the text split into lines.
 */
#include "FgbHexIdDecoder.h"
#include "test_support.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Six-bit modified-Baudot codes of the characters used below.
QString baudot(const char *text)
{
    // A character not listed here adds no bits at all and would shift the codes after it, so new
    // test text may need a new row.
    static const QHash<QChar, QString> codes = {
        {QLatin1Char('A'), QStringLiteral("111000")}, {QLatin1Char('B'), QStringLiteral("110011")},
        {QLatin1Char('C'), QStringLiteral("101110")}, {QLatin1Char('D'), QStringLiteral("110010")},
        {QLatin1Char('F'), QStringLiteral("110110")}, {QLatin1Char('K'), QStringLiteral("111110")},
        {QLatin1Char('X'), QStringLiteral("110111")}, {QLatin1Char('Y'), QStringLiteral("110101")},
        {QLatin1Char('Z'), QStringLiteral("110001")}, {QLatin1Char(' '), QStringLiteral("100100")},
        {QLatin1Char('-'), QStringLiteral("011000")}, {QLatin1Char('/'), QStringLiteral("010111")},
        {QLatin1Char('0'), QStringLiteral("001101")}, {QLatin1Char('1'), QStringLiteral("011101")},
        {QLatin1Char('7'), QStringLiteral("011100")}, {QLatin1Char('9'), QStringLiteral("000011")},
        {QLatin1Char('?'), QStringLiteral("000000")}, // matches no row
    };
    QString bits;
    for (const char *c = text; *c; ++c)
        bits += codes.value(QLatin1Char(*c));
    return bits;
}

struct Case
{
    const char *what;
    QString id;
    const char *text;
};

// Bit 26 set marks a user protocol; its code takes three bits.
MsgBits user(unsigned code)
{
    MsgBits m;
    m.set(26, 26, 1).set(37, 39, code);
    return m;
}

// Bit 26 is left unset for a location protocol, whose code takes four bits.
MsgBits location(unsigned code)
{
    MsgBits m;
    m.set(37, 40, code);
    return m;
}

} // namespace

TEST(Identification, LocationProtocols)
{
    // Numbers are padded to a minimum width, not cut: the MMSI takes seven digits, 123 as 0000123,
    // but six in the RLS form, where 1048575 still shows all seven. The RLS serial number is
    // padded to four digits, the standard ones to five, and the RLS TAC is the stored 401 with no
    // band added. A letter code that matches nothing is dropped, so 11000 00000 01110 gives AC.
    const Case cases[] = {
        {"MMSI 0010", idWith({{37, 40, 0x2}, {41, 60, 123}, {61, 64, 5}}), "MMSI: 0000123,Beacon Number: 05"},
        {"MMSI 1100", idWith({{37, 40, 0xC}, {41, 60, 999999}, {61, 64, 15}}), "MMSI: 0999999,Beacon Number: 15"},
        {"MMSI wide", idWith({{37, 40, 0x2}, {41, 60, 1048575}}), "MMSI: 1048575,Beacon Number: 00"},
        {"ICAO", idWith({{37, 40, 0x3}, {41, 64, 0xABC}}), "24 bit address ICAO: 000ABC"},
        {"AOD", location(0x5).setBits(41, QStringLiteral("110001001101110")).set(56, 64, 7).hexId(),
         "AOD: ABC,Serial Number: 007"},
        {"AOD unmatched letter", location(0x5).setBits(41, QStringLiteral("110000000001110")).set(56, 64, 511).hexId(),
         "AOD: AC,Serial Number: 511"},
        {"ELT SN", idWith({{37, 40, 0x4}, {41, 50, 289}, {51, 64, 359}}), "Serial Number: 00359,C/S TAC: 0289"},
        {"EPIRB SN", idWith({{37, 40, 0x6}, {41, 50, 1}, {51, 64, 16383}}), "Serial Number: 16383,C/S TAC: 0001"},
        {"PLB SN", idWith({{37, 40, 0x7}, {41, 50, 1023}, {51, 64, 0}}), "Serial Number: 00000,C/S TAC: 1023"},
        {"Nat ELT", idWith({{37, 40, 0x8}, {41, 58, 42}}), "Serial Number: 000042"},
        {"Nat EPIRB", idWith({{37, 40, 0xA}, {41, 58, 262143}}), "Serial Number: 262143"},
        {"Nat PLB", idWith({{37, 40, 0xB}, {41, 58, 7}}), "Serial Number: 000007"},
        {"RLS MMSI", idWith({{37, 40, 0xD}, {43, 46, 0xF}, {47, 66, 123456}}), "MMSI: 123456"},
        {"RLS MMSI wide", idWith({{37, 40, 0xD}, {43, 46, 0xF}, {47, 66, 1048575}}), "MMSI: 1048575"},
        {"RLS MMSI small", idWith({{37, 40, 0xD}, {41, 42, 2}, {43, 46, 0xF}, {47, 66, 12}}), "MMSI: 000012"},
        {"RLS SN", idWith({{37, 40, 0xD}, {41, 42, 1}, {43, 52, 401}, {53, 66, 12}}), "Serial Number: 0012,C/S TAC: 0401"},
        {"Std test", idWith({{37, 40, 0xE}, {41, 64, 0xF9C063}}), "Serial Number: F9C063"},
        {"Nat test", idWith({{37, 40, 0xF}, {41, 64, 0xABCD}}), "National Data: 00ABCD"},
        {"0000", idWith({{37, 40, 0x0}, {41, 64, 0xFFFFFF}}), "Protocol Not Defined: 0000"},
        {"0001", idWith({{37, 40, 0x1}}), "Protocol Not Defined: 0000"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(identificationText(k.id), QString::fromLatin1(k.text));
    }
}

TEST(Identification, EltDtFieldsAndMarks)
{
    // Value of bits 67 to 85 that adds the cancel mark. It has to match in full, so flipping its
    // last bit below removes the mark.
    const unsigned cancel = 0x7EBFA;
    // The ICAO address is printed in decimal here, 0xABCDEF as 11259375, not in hex as in the
    // standard protocol. The test mark depends on bits 43 to 66: for type 3, all zeros or all ones
    // set it and 0x123 does not. Marks are appended with their comma even when no field stands
    // before them, hence the leading comma.
    const Case cases[] = {
        {"ICAO", idWith({{37, 40, 9}, {41, 42, 0}, {43, 66, 0xABCDEF}}), "24 bit address ICAO: 11259375"},
        {"ICAO zero", idWith({{37, 40, 9}, {41, 42, 0}}), "24 bit address ICAO: 00000000,Test Protocol"},
        {"AOD", location(9).set(41, 42, 1).setBits(43, QStringLiteral("101111010110001")).set(58, 66, 9).hexId(),
         "AOD: XYZ,Serial Number: 009"},
        {"SN", idWith({{37, 40, 9}, {41, 42, 2}, {43, 52, 289}, {53, 66, 359}}), "Serial Number: 00359,C/S TAC: 0289"},
        {"test zeros", idWith({{37, 40, 9}, {41, 42, 3}}), ",Test Protocol"},
        {"test ones", idWith({{37, 40, 9}, {41, 42, 3}, {43, 66, 0xFFFFFF}}), ",Test Protocol"},
        {"no field", idWith({{37, 40, 9}, {41, 42, 3}, {43, 66, 0x123}}), ""},
        {"cancel", idWith({{37, 40, 9}, {41, 42, 2}, {43, 52, 289}, {53, 66, 359}, {67, 85, cancel}}),
         "Serial Number: 00359,C/S TAC: 0289,Cancel Message"},
        {"test and cancel", idWith({{37, 40, 9}, {41, 42, 3}, {43, 66, 0xFFFFFF}, {67, 85, cancel}}),
         ",Test Protocol,Cancel Message"},
        {"near cancel", idWith({{37, 40, 9}, {41, 42, 3}, {43, 66, 5}, {67, 85, cancel ^ 1}}), ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(identificationText(k.id), QString::fromLatin1(k.text));
    }

    // The decoder turns the fields into lines: a leading ',' gives an empty line first.
    installRealCountryFile();
    // mid(4) skips the country, family and two name lines.
    EXPECT_EQ(decodeHexIdLines(idWith({{37, 40, 9}, {41, 42, 3}})).mid(4),
              (QStringList{QString(), QStringLiteral("Test Protocol"), QStringLiteral("ELT-DT")}));
    // An empty text still becomes one empty line, so the type keeps its place after it.
    EXPECT_EQ(decodeHexIdLines(idWith({{37, 40, 9}, {41, 42, 3}, {43, 66, 0x123}})).mid(4),
              (QStringList{QString(), QStringLiteral("ELT-DT")}));
    removeCountryFile();
}

TEST(Identification, UserProtocols)
{
    // Maritime text is six characters of six bits from bit 40, with the beacon number at bit 76.
    // The call sign is four such characters, then three digits of four bits: 1010 1111 0001 gives
    // a space, nothing and 1, so 'AB' with its own two spaces ends in three spaces and 1. National
    // and test data are 46 bits printed as 12 hex digits.
    const Case cases[] = {
        {"maritime", user(2).setBits(40, baudot("AB 1-/")).setBits(76, baudot("7")).hexId(),
         "RCS or MMSI: AB 1-/,Beacon Number: 7"},
        {"maritime unmatched", user(2).setBits(40, baudot("A?B?ZZ")).setBits(76, baudot("?")).hexId(),
         "RCS or MMSI: ABZZ,Beacon Number: "},
        {"call sign", user(6).setBits(40, baudot("FKXY")).setBits(64, QStringLiteral("000100111001")).setBits(76, baudot("0")).hexId(),
         "Rad Call Sign: FKXY139,Beacon Number: 0"},
        {"call sign blank and unmatched digits", user(6).setBits(40, baudot("AB  ")).setBits(64, QStringLiteral("101011110001")).hexId(),
         "Rad Call Sign: AB   1,Beacon Number: "},
        {"aviation", user(1).setBits(40, baudot("F-ABCD ")).set(82, 83, 3).hexId(),
         "Aircraft Registration: F-ABCD ,Beacon Number: 3"},
        {"national", user(4).set(40, 85, 0x2ABCDEF01234ULL).hexId(), "National Use: 2ABCDEF01234"},
        {"national small", user(4).set(40, 85, 0xAB).hexId(), "National Use: 0000000000AB"},
        {"test", user(7).set(40, 85, 0x100018C00000ULL).hexId(), "Test Datas: 100018C00000"},
        {"orbitography", user(0).set(40, 85, 0x3FFFFFFFFFFFULL).hexId(), "Protocol Not Defined: 0000"},
        {"spare", user(5).hexId(), "Protocol Not Defined: 0000"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(identificationText(k.id), QString::fromLatin1(k.text));
    }
}

TEST(Identification, SerialUserProtocols)
{
    // The flag is bit 43, which says whether bits 74 to 83 hold a TAC.
    auto serial = [](unsigned type, unsigned flag) {
        MsgBits m = user(3);
        m.set(40, 42, type).set(43, 43, flag);
        return m;
    };
    // With the flag set, bits 64 to 73 are national use and 74 to 83 the TAC, so 5 and 234 print
    // as 0005 and 0234; without it those 20 bits are one number, and 42 prints as 0000042. The
    // ICAO and AOD types keep a serial number up to bit 73, so for them only the last ten bits
    // change name, from TAC to Nat Use.
    const Case cases[] = {
        {"ELT cert", serial(0, 1).set(44, 63, 12345).set(64, 73, 5).set(74, 83, 234).hexId(),
         "Serial Number: 0012345,National Use: 0005,TAC: 0234"},
        {"ELT no cert", serial(0, 0).set(44, 63, 1048575).set(64, 83, 42).hexId(),
         "Serial Number: 1048575,National Use: 0000042"},
        {"float free", serial(2, 1).set(44, 63, 1).set(74, 83, 1023).hexId(),
         "Serial Number: 0000001,National Use: 0000,TAC: 1023"},
        {"non float free", serial(4, 0).set(44, 63, 99).hexId(), "Serial Number: 0000099,National Use: 0000000"},
        {"PLB", serial(6, 1).set(44, 63, 99).set(74, 83, 999).hexId(),
         "Serial Number: 0000099,National Use: 0000,TAC: 0999"},
        {"ICAO cert", serial(3, 1).set(44, 67, 0xABCD).set(68, 73, 5).set(74, 83, 234).hexId(),
         "24 bit address ICAO: 00ABCD,Serial Number: 05,TAC: 0234"},
        {"ICAO no cert", serial(3, 0).set(44, 67, 0xFFFFFF).set(68, 73, 63).set(74, 83, 7).hexId(),
         "24 bit address ICAO: FFFFFF,Serial Number: 63,Nat Use: 0007"},
        {"AOD cert", serial(1, 1).setBits(44, baudot("XYZ")).set(62, 73, 42).set(74, 83, 234).hexId(),
         "AOD: XYZ,Serial Number: 0042,TAC: 0234"},
        {"AOD no cert", serial(1, 0).setBits(44, baudot("X?Z")).set(62, 73, 4095).set(74, 83, 1).hexId(),
         "AOD: XZ,Serial Number: 4095,Nat Use: 0001"},
        {"spare 101", serial(5, 1).set(44, 63, 99).hexId(), "Protocol Not Defined: 0000"},
        {"spare 111", serial(7, 0).hexId(), "Protocol Not Defined: 0000"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(identificationText(k.id), QString::fromLatin1(k.text));
    }
}
