// The one reader of a beacon's ESN text: its form, the serial number and TAC the form carries,
// the split at the first '-', and the production pages' fields.
#include "esnIdentity.h"
#include "qstring_print.h"

#include <gtest/gtest.h>

namespace {

const char *formName(EsnForm form)
{
    switch (form) {
    case EsnForm::NoDash:
        return "NoDash";
    case EsnForm::Production:
        return "Production";
    case EsnForm::Factory:
        return "Factory";
    }
    return "?";
}

struct EsnRow
{
    const char *esn;
    EsnForm form;
    const char *lead;
    const char *suffix;
    const char *tac;
    const char *serial;
    const char *date;
    // The production pages' fields: TAC, serial number, date.
    const char *pageTac;
    const char *pageSerial;
    const char *pageDate;
};

} // namespace

TEST(EsnForms, Table)
{
    const EsnRow rows[] = {
        // The production line's form: the TAC and the serial number of the serial block.
        {"10600123-261201", EsnForm::Production, "10600123", "-261201", "106", "00123", "261201",
         "106", "00123", "261201"},
        {"10416500-261201", EsnForm::Production, "10416500", "-261201", "104", "16500", "261201",
         "104", "16500", "261201"},
        {"10300800-", EsnForm::Production, "10300800", "-", "103", "00800", "", "103", "00800", ""},
        {"10300800-2612-01", EsnForm::Production, "10300800", "-2612-01", "103", "00800", "2612",
         "103", "00800", "2612"},
        // The marine factory's forms: the serial number before the '-', no TAC.
        {"000359-0031", EsnForm::Factory, "000359", "-0031", "", "000359", "", "000", "00359", "0031"},
        {"000359-A", EsnForm::Factory, "000359", "-A", "", "000359", "", "000", "00359", "A"},
        {"000359-", EsnForm::Factory, "000359", "-", "", "000359", "", "000", "00359", ""},
        // Other texts with a '-': too few or too many digits, letters, digits of another script,
        // a blank, nothing before the '-'.
        {"123-010", EsnForm::Factory, "123", "-010", "", "123", "", "123", "123", "010"},
        {"1060012-261201", EsnForm::Factory, "1060012", "-261201", "", "1060012", "", "106",
         "60012", "261201"},
        {"106001234-261201", EsnForm::Factory, "106001234", "-261201", "", "106001234", "", "106",
         "01234", "261201"},
        {"10600A23-261201", EsnForm::Factory, "10600A23", "-261201", "", "10600A23", "", "106",
         "00A23", "261201"},
        {"\xd9\xa1\xd9\xa0\xd9\xa6\xd9\xa0\xd9\xa0\xd9\xa1\xd9\xa2\xd9\xa3-261201", EsnForm::Factory,
         "\xd9\xa1\xd9\xa0\xd9\xa6\xd9\xa0\xd9\xa0\xd9\xa1\xd9\xa2\xd9\xa3", "-261201", "",
         "\xd9\xa1\xd9\xa0\xd9\xa6\xd9\xa0\xd9\xa0\xd9\xa1\xd9\xa2\xd9\xa3", "",
         "\xd9\xa1\xd9\xa0\xd9\xa6", "\xd9\xa0\xd9\xa0\xd9\xa1\xd9\xa2\xd9\xa3", "261201"},
        {" 0600123-261201", EsnForm::Factory, " 0600123", "-261201", "", " 0600123", "", " 06",
         "00123", "261201"},
        {"-261201", EsnForm::Factory, "", "-261201", "", "", "", "", "", "261201"},
        // No '-': the whole text is the serial number; the production pages show nothing.
        {"10600123", EsnForm::NoDash, "10600123", "", "", "10600123", "", "", "", ""},
        {"000359", EsnForm::NoDash, "000359", "", "", "000359", "", "", "", ""},
        {"", EsnForm::NoDash, "", "", "", "", "", "", "", ""},
    };
    for (const EsnRow &row : rows) {
        const QString esn = QString::fromUtf8(row.esn);
        const EsnIdentity read = esnIdentity(esn);
        SCOPED_TRACE(esn.toStdString());
        EXPECT_STREQ(formName(read.form), formName(row.form));
        EXPECT_EQ(isProductionEsn(esn), row.form == EsnForm::Production);
        EXPECT_EQ(read.lead, QString::fromUtf8(row.lead));
        EXPECT_EQ(read.suffix, QString::fromUtf8(row.suffix));
        EXPECT_EQ(read.lead + read.suffix, esn); // the split loses nothing
        EXPECT_EQ(read.tac, QString::fromUtf8(row.tac));
        EXPECT_EQ(read.serial, QString::fromUtf8(row.serial));
        EXPECT_EQ(read.date, QString::fromUtf8(row.date));
        const ProductionEsn page = productionEsnFields(esn);
        EXPECT_EQ(page.tac, QString::fromUtf8(row.pageTac));
        EXPECT_EQ(page.serial, QString::fromUtf8(row.pageSerial));
        EXPECT_EQ(page.date, QString::fromUtf8(row.pageDate));
    }
}

