// Texts of the Tarn2 service page from the beacon's parameter values (upper-case hex text) and
// its console answers (the texts it shares with the production page are in tarn2Values.h).
#ifndef VESSORA_SERVICETEXTS_H
#define VESSORA_SERVICETEXTS_H

#include <QString>

// The beacon's time counters count 4500 ticks a minute.
constexpr qint64 kTicksPerMinute = 4500;
constexpr qint64 kTicksPerHour = 60 * kTicksPerMinute;

// A parameter value as a number: 0 when it is not hex or does not fit a signed 32-bit number.
int hexValue(const QString &hex);

// "59mn" below an hour, else "1h0mn", "2h1mn": whole hours and the remaining whole minutes.
QString tickDurationText(qint64 ticks);

// The firmware version in a "ver\r" answer: the first four characters of its version word, 0.0
// when they are not a number.
double firmwareVersion(const QString &answer);

#endif
