// The bare version word out of the beacon's answer to "ver\r".
#ifndef VESSORA_CLEANVERSIONTEXT_H
#define VESSORA_CLEANVERSIONTEXT_H

#include <QString>

// The maker's document number that version answers carry (a capital letter and six digits).
extern const QString versionDocumentNumber;
constexpr int versionDocumentNumberLength = 7;

// White space simplified, runs of '^' and '$' removed, "ver " and the document number removed,
// then the first blank-separated word (empty when the text then begins with a blank).
QString cleanVersionText(const QString &answer);

#endif
