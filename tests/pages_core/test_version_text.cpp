// The version word out of answers to "ver\r".
#include "cleanVersionText.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

TEST(VersionText, Answers)
{
    ASSERT_EQ(versionDocumentNumber.size(), versionDocumentNumberLength);
    const QString doc = versionDocumentNumber;
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"ver 2.04 ^$", "2.04"},
        {"", ""},
        {"   \r\n", ""},
        {"2.05^$", "2.05"},           // no blank: the whole text less the removed parts
        {"^$^2.0$5", "2.05"},
        {"\r\nver   2.04\r\n>", "2.04"},
        {doc + " 2.04", ""},          // the split then begins with an empty part
        {"ver " + doc + "2.04 x", "2.04"},
        {"ver 2.04 " + doc, "2.04"},
        {"VER 2.04", "VER"},          // case-sensitive
        {doc.toLower() + " 2.04", doc.toLower()},
        {"\\2.04", "\\2.04"},         // only '^' and '$' are markers
        {"A123456 2.04", "A123456"},  // another document number stays
    };
    for (const auto &c : cases)
        EXPECT_EQ(cleanVersionText(c.in), c.out) << c.in.toStdString();
}
