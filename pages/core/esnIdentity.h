// The one reader of a beacon's ESN text ("product/esn", its bytes as characters): the form the
// line that wrote it gives it, and the serial number (and the TAC) that form carries.
// - the production line's "TTTSSSSS-YYMMDD": eight digits before the first '-', the TAC (three
//   digits) and the serial number (five digits), then the date;
// - the marine factory's "SSSSSS-..." (the CSN, a '-' and a suffix: "A", nothing or a checksum),
//   as any other text with a '-': the serial number is the text before the '-', and no TAC;
// - a text without '-': the serial number is the whole text, and no TAC.
//
//   esnIdentity("10600123-261201")   // Production: tac "106", serial "00123", date "261201"
//   esnIdentity("000359-0031")       // Factory: serial "000359", suffix "-0031"
//   esnIdentity("000359")            // NoDash: serial "000359"
#ifndef VESSORA_ESNIDENTITY_H
#define VESSORA_ESNIDENTITY_H

#include <QString>

enum class EsnForm {
    NoDash,     // no '-' in the text (also the empty text)
    Production, // eight digits before the first '-'
    Factory     // any other text with a '-'
};

struct EsnIdentity
{
    EsnForm form = EsnForm::NoDash;
    QString lead;   // the text before the first '-'; the whole text without one
    QString suffix; // the first '-' and all after it; empty without '-'
    QString tac;    // the production form's three TAC digits; empty in the other forms
    QString serial; // the serial number's text as the ESN holds it (production: five digits)
    QString date;   // the production form's date: between the first and the second '-'
};
EsnIdentity esnIdentity(const QString &esn);

// Whether the ESN has the production line's form.
bool isProductionEsn(const QString &esn);

// What the production pages show of an ESN with a '-', whatever its form: the three characters
// of the TAC's place, the five of the serial number's place (the last five before the first
// '-') and the date's. All empty for a text without '-'.
struct ProductionEsn
{
    QString tac;
    QString serial;
    QString date;
};
ProductionEsn productionEsnFields(const QString &esn);

#endif
