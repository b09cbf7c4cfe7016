// Encodings of the transmitter test parameters that the beacon pages write.
#ifndef VESSORA_TESTSETTINGS_H
#define VESSORA_TESTSETTINGS_H

#include <QString>

namespace testSettings {

// Value of "param/liveMode/morse_chars": "0x" and the character codes of the upper-cased text
// as two lower-case hex digits each (0 for a character above U+00FF), padded with "00" to at
// least ten characters.
QString morseToHex(const QString &text);

// Value of "perm/homerChan" for a homing frequency in MHz ("121.5" gives "64"): the channel
// (f * 1000 - 119000) / 25 truncated toward zero, in upper-case hex.
QString homingChannel(const QString &frequencyMhz);

// Value of "param/liveMode/vdr_start": minutes in lower-case hex without leading zeros.
QString vdrStartValue(int minutes);

// "0x01" or "0x00".
QString flagValue(bool on);

}

#endif
