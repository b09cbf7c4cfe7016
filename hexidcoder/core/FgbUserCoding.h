// Text fields of the user and test protocols turned into message bits.
#pragma once

#include <QString>

// Hex digits read as an unsigned 64-bit number (empty or unreadable: 0), written in 48
// bits, of which the low 46 are returned.
QString fgbHexData46(const QString &hexDigits);

// The characters of text that the six-bit Baudot code can carry (A-Z, 0-9, space, '-',
// '/'), in upper case, at most maxLength of them; every other character is dropped.
QString fgbBaudotKeep(const QString &text, int maxLength);

// Six-bit Baudot codes of kept (from fgbBaudotKeep), preceded by one space code for each
// character missing to length.
QString fgbBaudotField(const QString &kept, int length);

// Seven-character radio call sign (kept as by fgbBaudotKeep): four Baudot characters,
// then three 4-bit digits; missing places are space codes (first four) and 1010 (digits).
QString fgbRadioCallSignBits(const QString &kept);
