// The serial number (and the TAC) that a beacon's ESN text ("product/esn") carries, by the form
// the line that wrote it gives it:
// - the production line's "TTTSSSSS-YYMMDD": three TAC digits, five serial digits, a '-' and
//   the date, as the production page writes and reads it;
// - the marine factory's "SSSSSS-..." (the CSN, a '-' and a suffix): the serial number is the
//   text before the '-', and no TAC.
//
//   esnIdentity("10300800-261201")   // tac "103", serial "00800"
//   esnIdentity("000359-0031")       // tac "", serial "000359"
#ifndef VESSORA_ESNIDENTITY_H
#define VESSORA_ESNIDENTITY_H

#include <QString>

// The production page's fields of an ESN with a '-': the first three characters of the text
// before the first '-', its last five characters, and the text between the first and the
// second '-'. All empty for a text without '-'.
struct ProductionEsn
{
    QString tac;
    QString serial;
    QString date;
};
ProductionEsn productionEsnFields(const QString &esn);

// Whether the ESN has the production line's form: eight digits before its first '-'.
bool isProductionEsn(const QString &esn);

struct EsnIdentity
{
    QString tac;    // empty when the form carries none
    QString serial; // the serial number's text as the ESN holds it
};
EsnIdentity esnIdentity(const QString &esn);

#endif
