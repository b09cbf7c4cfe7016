// Widget-free rules of the marine factory page: the PCB identification checksum, the CSN
// pool's answers, the ESN suffix and the AIS identity.
#ifndef VESSORA_FACTORYCHECKS_H
#define VESSORA_FACTORYCHECKS_H

#include <QString>

namespace factoryChecks {

// --- PCB identification ("product/pcb_ident": the serial text, optionally '*' and two hex
// digits of the byteSum of the text before the '*', then zero bytes) ---

// The text from the first byte up to the first zero byte (the last byte included when there
// is none).
QString pcbIdentDecoded(const QString &identHex);

// Whether the decoded text carries a '*' and its checksum matches: the last two characters
// read as hex (0 when they are no hex digits) against byteSum of the text before the first
// '*'.
bool pcbIdentHasValidChecksum(const QString &identHex);

// The identification with a correct checksum, in the field's hex text, never longer than
// the value given. With a '*' (searched at byte boundaries): the two characters after it
// become the sum of the text before it. Without: '*' and the sum follow the text when the
// field keeps a zero byte after them, else they replace the text's last three characters
// (summed over the rest). Empty when nothing sound can be written, and for an identification
// that identifies no board (pcbIdentity): blank, erased or with bytes that are no characters.
QString pcbIdentWithChecksum(const QString &identHex);

// --- CSN pool ---

enum class PoolAnswer { None, Valid, Invalid };

// An answer of findCsn or allocateCsn: None when empty; Valid for one number from 1 to
// 999999 (in *csn); Invalid otherwise (several ids, a larger number, no number).
PoolAnswer readPoolAnswer(const QString &answer, int *csn);

// Six digits, zero-filled.
QString csnText(int csn);

// --- ESN and AIS identity ---

// The ESN text with the suffix for the programming: "-A" when unprogrammed (the first '-'
// and up to four characters after it replaced); otherwise an ESN ending "-A" gets "-" (CORDA
// products) or "-" and the byteSum of the text before its first '-' in four lower-case hex
// digits; any other ESN is kept.
QString esnForProgramming(const QString &esn, bool unprogrammed, bool cordaProject);

// The MMSI of an AIS product: "974" (EPIRB), "972" (PLB) or "970", "12", then the CSN modulo
// 10000 in four digits.
QString aisIdentity(const QString &beaconType, int csn);

}

#endif
