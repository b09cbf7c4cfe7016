// The marine factory page's default message: templates, country/TAC/serial packing, the
// first BCH code and the ID of a message.
#include "factoryMessage.h"

#include <gtest/gtest.h>

using namespace factoryMessage;

namespace {
const QString epirbSn = QStringLiteral("Standard Location EPIRB SN");
const QString plbSn = QStringLiteral("Standard Location PLB SN");
const QString user = QStringLiteral("User Maritime Non Float Free");
}

TEST(FactoryMessage, WorkedExample)
{
    BuildError error = BuildError::NoTac;
    const QString message = defaultMessage(epirbSn, 232, 359, {"289"}, &error);
    EXPECT_EQ(error, BuildError::None);
    EXPECT_EQ(message, QStringLiteral("FFFE2F8E864841677FDFFBC7483783E0F66C"));
    EXPECT_EQ(hexIdFromMessage(message), QStringLiteral("1D0C9082CEFFBFF"));
}

TEST(FactoryMessage, CountryAndSerialFields)
{
    // Country 232 in the PLB template: bytes 3 and 4.
    EXPECT_EQ(defaultMessage(plbSn, 232, 1, {"289"}).mid(6, 4), QStringLiteral("8E87"));
    // From CSN 16384 on the next TAC, the serial field holding the CSN modulo 16384.
    EXPECT_EQ(tacOfSerial({"289", "290"}, 16383), 289);
    EXPECT_EQ(tacOfSerial({"289", "290"}, 16384), 290);
    EXPECT_EQ(defaultMessage(epirbSn, 232, 16384 + 7, {"289", "290"}),
              defaultMessage(epirbSn, 232, 7, {"290"}));
    EXPECT_EQ(defaultMessage(QStringLiteral("Standard Location RLS PLB"), 232, 16384 + 7,
                             {"3100", "3101"}),
              defaultMessage(QStringLiteral("Standard Location RLS PLB"), 232, 7, {"3101"}));
    // The user protocol keeps 20 serial bits (one TAC for the first 16384 numbers only).
    EXPECT_EQ(defaultMessage(user, 232, 5, {"289"}).size(), 28);
    EXPECT_NE(defaultMessage(user, 232, 5, {"289"}), defaultMessage(user, 232, 6, {"289"}));
    for (const QString &protocol : templateProtocols()) {
        const int base = protocol.contains(QLatin1String("RLS PLB"))   ? 3000
                       : protocol.contains(QLatin1String("RLS ELT"))   ? 2000
                       : protocol.contains(QLatin1String("RLS EPIRB")) ? 1000
                                                                       : 0;
        const QString m = defaultMessage(protocol, 232, 359, {QString::number(base + 289)});
        EXPECT_EQ(m.size(), protocol == user ? 28 : 36) << qPrintable(protocol);
        EXPECT_TRUE(m.startsWith(QLatin1String("FFFE2F"))) << qPrintable(protocol);
        EXPECT_EQ(hexIdFromMessage(m).size(), 15) << qPrintable(protocol);
    }
}

TEST(FactoryMessage, RefusedInputs)
{
    const struct {
        const char *protocol;
        int country;
        int csn;
        QStringList tacs;
        BuildError error;
    } cases[] = {
        {"Standard Location EPIRB SN", 0, 359, {"289"}, BuildError::NoCountry},
        {"Standard Location EPIRB SN", 1024, 359, {"289"}, BuildError::NoCountry},
        {"Standard Location EPIRB SN", 232, 16384, {"289"}, BuildError::NoTac},
        {"Standard Location EPIRB SN", 232, 359, {""}, BuildError::NoTac},
        {"Standard Location EPIRB SN", 232, 359, {}, BuildError::NoTac},
        {"Standard Location EPIRB SN", 232, 359, {"1024"}, BuildError::TacOutOfRange},
        {"Standard Location RLS EPIRB", 232, 359, {"999"}, BuildError::TacOutOfRange},
        {"Standard Location RLS EPIRB", 232, 359, {"2024"}, BuildError::TacOutOfRange},
        // An RLS TAC field from 960 on would begin with 1111 and read as an RLS MMSI message.
        {"Standard Location RLS EPIRB", 232, 359, {"1960"}, BuildError::TacOutOfRange},
        {"Standard Location RLS EPIRB", 232, 359, {"2023"}, BuildError::TacOutOfRange},
        {"Standard Location RLS ELT", 232, 359, {"2999"}, BuildError::TacOutOfRange},
        {"Standard Location RLS PLB", 232, 359, {"3960"}, BuildError::TacOutOfRange},
        {"Orbitography", 232, 359, {"289"}, BuildError::UnknownProtocol},
    };
    for (const auto &c : cases) {
        BuildError error = BuildError::None;
        EXPECT_EQ(defaultMessage(QLatin1String(c.protocol), c.country, c.csn, c.tacs, &error),
                  QString())
            << c.protocol << " " << c.country << " " << qPrintable(c.tacs.join(';'));
        EXPECT_EQ(error, c.error) << c.protocol << " " << qPrintable(c.tacs.join(';'));
    }
    // The highest RLS TACs taken, and a serial-number protocol's field keeps all ten bits.
    for (const char *protocol : {"Standard Location RLS EPIRB", "Standard Location RLS ELT",
                                 "Standard Location RLS PLB"}) {
        const int base = QString(protocol).endsWith("EPIRB") ? 1000
                       : QString(protocol).endsWith("ELT")   ? 2000
                                                             : 3000;
        const QString m = defaultMessage(QLatin1String(protocol), 232, 359,
                                         {QString::number(base + 959)});
        EXPECT_EQ(m.size(), 36) << protocol;
        // Bits 43-46 (the TAC field's first four) are not all set.
        const quint64 bits = m.mid(10, 2).toULongLong(nullptr, 16); // bits 41-48
        EXPECT_NE((bits >> 2) & 0xF, 0xFu) << protocol;
    }
    EXPECT_EQ(defaultMessage(QStringLiteral("Standard Location EPIRB SN"), 232, 359, {"1023"}).size(), 36);
}

TEST(FactoryMessage, ProtocolChoiceAndIds)
{
    EXPECT_EQ(firstTemplateProtocol({user, plbSn, "Orbitography"}), plbSn);
    EXPECT_EQ(firstTemplateProtocol({"Standard Location EPIRB"}), QString());
    EXPECT_EQ(hexIdFromMessage(QStringLiteral("FFFE2F8E864841677FDFFB")), QStringLiteral("1D0C9082CEFFBFF"));
    EXPECT_EQ(hexIdFromMessage(QStringLiteral("FFFE2F8E864841677FDFF")), QString()); // short
    EXPECT_EQ(hexIdFromMessage(QStringLiteral("FFFE2F8E8648416X7FDFFBC7")), QString());
}

TEST(FactoryMessage, Bch1OfAnotherMessage)
{
    // The BCH of a message is recomputed from bits 25-85 whatever bits 86-106 held.
    MessageBuffer b{0xFF, 0xFE, 0x2F, 0x8E, 0x86, 0x48, 0x41, 0x67, 0x7F, 0xDF,
                    0xFF, 0xFF, 0xFF, 0xFF, 0x83, 0xE0, 0xF6, 0x6C};
    computeBch1(b);
    EXPECT_EQ(b[10], 0xFBu);
    EXPECT_EQ(b[11], 0xC7u);
    EXPECT_EQ(b[12], 0x48u);
    EXPECT_EQ(b[13], 0x3Fu); // BCH bits 105-106 are 00, the low six bits are kept
}
