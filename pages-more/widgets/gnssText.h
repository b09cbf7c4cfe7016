// The GNSS text of the dealer and marine factory pages.
#ifndef VESSORA_GNSSTEXT_H
#define VESSORA_GNSSTEXT_H

#include <QString>

// Value of "product/GNSS_Fitted" before it is met in a parameter list.
constexpr int gnssFittedNotMet = 255;

// "Disable", "Enable", "RLS" (GNSS on and the first catalogue product of the Z number has
// the option "RLM") or "⚠Error⚠" (GNSS on without a receiver, or an unknown fitting).
QString gnssText(int gnssFitted, int gpsEnable, int zNumber);

#endif
