/*
 * Supplies fixed text tables, built anew and returned by value on each call. Several lists belong
 * together by position alone: testNames with testRecords for the same location type, and
 * liveModeNames with liveModeCodes. An entry added, removed or moved in one list needs the same
 * change in its partner, or a name would select the wrong data.
 */
#include "tuvTestTables.h"

namespace tuvTables {

QStringList locationTypes()
{
    // The order follows the values of LocationType, so an index into this list can be converted to
    // the enumeration: index 1 is StandardLocation.
    return {QStringLiteral("User Location Protocol"), QStringLiteral("Standard Location Protocol"),
            QStringLiteral("National Location Protocol")};
}

QStringList testNames(LocationType type)
{
    switch (type) {
    case UserLocation:
        return {QStringLiteral("Test protocol"), QStringLiteral("PLB with Serial Number"),
                QStringLiteral("Maritime with MMSI"),
                QStringLiteral("Maritime with Radio Call sign"),
                QStringLiteral("EPIRB non- float free with serial number")};
    case StandardLocation:
        return {QStringLiteral("Test protocol"), QStringLiteral("PLB with Serial Number"),
                QStringLiteral("EPIRB with Serial Number"), QStringLiteral("EPIRB with MMSI"),
                QStringLiteral("RLS Test EPIRB with Serial Number")};
    case NationalLocation:
        return {QStringLiteral("Test protocol"), QStringLiteral("PLB"), QStringLiteral("EPIRB")};
    }
    // A value outside the enumeration, such as an unchecked index, ends here with an empty list;
    // testRecords does the same, so the two still agree in length.
    return {};
}

QStringList testRecords(LocationType type)
{
    // The user and standard types have five records each and the national type three, matching
    // testNames. For example, the fifth standard record belongs to "RLS Test EPIRB with Serial
    // Number".
    switch (type) {
    case UserLocation:
        return {QStringLiteral("FFFE2FCC9E8000C6000003441D2FE0FF01461122334455667788990B2EAA"),
                QStringLiteral("FFFE2FCC97A000C6007CE83E1FEFE0FF01461122334455667788990D9CAA"),
                QStringLiteral("FFFE2FCC94186186186689DE52AFE0FF01461122334455667788990D34AA"),
                QStringLiteral("FFFE2FCC9526F6F06B268F9F322FE0FF01461122334455667788990DC4AA"),
                QStringLiteral("FFFE2FCC970000C600000E9F6CEFE0FF01461122334455667788990C0BAA")};
    case StandardLocation:
        return {QStringLiteral("FFFE2F8C9EF9C0637FDFF83D15B783E0F66C1122334455667788990F34AA"),
                QStringLiteral("FFFE2F8C97F9C0637FDFFF11B23783E0F66C1122334455667788990F16AA"),
                QStringLiteral("FFFE2F8C96F9C0637FDFF992EF3783E0F66C1122334455667788990F85AA"),
                QStringLiteral("FFFE2F8C92F423F07FDFFB2BF03783E0F66C1122334455667788990F8AAA"),
                QStringLiteral("FFFE2F8C9DFE7018DFEFF8129DF861F0FABE1122334455667788990FABAA")};
    case NationalLocation:
        return {QStringLiteral("FFFE2F8C9F70465FC0FF01F754779F3C00101122334455667788990DB6AA"),
                QStringLiteral("FFFE2F8C9B70465FC0FF0120A9379F3C00101122334455667788990C2AAA"),
                QStringLiteral("FFFE2F8C9A70465FC0FF07A3F4379F3C00101122334455667788990CD1AA")};
    }
    return {};
}

QStringList liveModeNames()
{
    return {QStringLiteral("Disable"), QStringLiteral("10 seconds 406Mhz Bursts"),
            QStringLiteral("AIS Standard test signal number 1 (161Mhz)"),
            QStringLiteral("AIS Standard test signal number 2 (161Mhz)"),
            QStringLiteral("AIS Standard test signal number 3 (161Mhz)"),
            QStringLiteral("AIS Standard test signal number 1 (162Mhz)"),
            QStringLiteral("AIS Standard test signal number 2 (162Mhz)"),
            QStringLiteral("AIS Standard test signal number 3 (162Mhz)")};
}

QStringList liveModeCodes()
{
    // The codes follow the order of the names and are not ascending, so they must not be sorted.
    // Signals 1, 2 and 3 at 161 MHz take 0x84, 0x86 and 0x82; the same signals at 162 MHz take the
    // code one higher, 0x85, 0x87 and 0x83.
    return {QStringLiteral("0x00"), QStringLiteral("0x81"), QStringLiteral("0x84"),
            QStringLiteral("0x86"), QStringLiteral("0x82"), QStringLiteral("0x85"),
            QStringLiteral("0x87"), QStringLiteral("0x83")};
}

QStringList testProtocols()
{
    // This list stands alone: its order has no link to the location types or test names above.
    return {QStringLiteral("Standard Location Test"), QStringLiteral("Standard Location RLS Test"),
            QStringLiteral("Standard Location RLS MMSI Test"),
            QStringLiteral("Standard Location ELT-DT Test"), QStringLiteral("National Location Test"),
            QStringLiteral("User Location Test"), QStringLiteral("User Test"),
            QStringLiteral("Orbitography")};
}

}
