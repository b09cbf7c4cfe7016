// The RLS country check against country lists in a temporary folder.
#include "rlsCountries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Truncate drops the text of the case before, so one folder can serve a whole table of lists. A
// failed ASSERT_TRUE leaves only this helper; the calling test goes on.
void writeList(const QString &folder, const QByteArray &text)
{
    QFile f(rlsCountryFile(folder));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The number opening the first text is looked up in the list; "RLS" in the second makes the list
// count at all.
const QStringList rlsLines{QStringLiteral("232 - United Kingdom"),
                           QStringLiteral("RLS Location Test Protocol")};

}

TEST(RlsCountries, FileName)
{
    EXPECT_EQ(rlsCountryFile(QStringLiteral("/opt/v")), QStringLiteral("/opt/v/RLS_EPIRB_Country.txt"));
}

TEST(RlsCountries, ListDecides)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A whole line has to equal the number: CRLF or a missing last newline does no harm, but a
    // leading zero, a space or the mere beginning "23" refuses.
    const struct { QByteArray list; bool allowed; } cases[] = {
        {"232\n", true},
        {"201\r\n232\r\n", true},
        {"227\n232", true},
        {"0232\n", false},
        {" 232\n", false},
        {"23\n", false},
        {"", false},
    };
    for (const auto &c : cases) {
        writeList(dir.path(), c.list);
        EXPECT_EQ(isRlsAllowed(rlsLines, dir.path()), c.allowed) << c.list.toStdString();
    }
}

TEST(RlsCountries, OtherProtocolsAndMissingList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Not RLS: allowed without any list.
    EXPECT_TRUE(isRlsAllowed({QStringLiteral("232 - United Kingdom"),
                              QStringLiteral("Standard Location EPIRB")}, dir.path()));
    // Runs before the first writeList, as these checks need a folder without a list.
    EXPECT_TRUE(isRlsAllowed({}, dir.path()));
    // RLS without a list: refused.
    EXPECT_FALSE(isRlsAllowed(rlsLines, dir.path()));
    // A country number that is no number reads as 0.
    writeList(dir.path(), "0\n");
    // "ABC" gives 0, which the line "0" just written allows.
    EXPECT_TRUE(isRlsAllowed({QStringLiteral("ABC"), QStringLiteral("RLS")}, dir.path()));
}
