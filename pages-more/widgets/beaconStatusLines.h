// The beacon's status lines shared by the dealer and marine factory pages: AIS, GNSS, long
// self-tests left, self-tests run, active time and battery time, filled from the main
// window's parameter list in its order.
#ifndef VESSORA_BEACONSTATUSLINES_H
#define VESSORA_BEACONSTATUSLINES_H

#include "gnssText.h"

#include <QString>

class QLineEdit;

class beaconStatusLines
{
public:
    struct Lines
    {
        QLineEdit *ais;
        QLineEdit *gnss;
        QLineEdit *gnssTest;
        QLineEdit *selfTest;
        QLineEdit *prodActive;
        QLineEdit *battery;
        const QLineEdit *zNumber; // the page's Z number, read when the GNSS line is set
    };

    // One object for one parameter list.
    explicit beaconStatusLines(const Lines &lines) : lines(lines) {}

    // The GNSS fitting, as the page took it from the list before.
    void setGnssFitted(int fitted) { gnssFitted = fitted; }

    // Shows the parameter on its line or keeps it for a later one; any other path is left.
    void take(const QString &path, const QString &value);

    // After the walk: the AIS line shows the MMSI in decimal when AIS is on, "Disable" when it
    // is off; a list without "param/AIS/ais_enable" leaves the line as it is.
    void finish();

private:
    // "param/AIS/ais_enable" before it is met.
    static constexpr int aisEnableNotMet = -1;

    Lines lines;
    QString mmsi;
    int aisEnable = aisEnableNotMet;
    int gnssFitted = gnssFittedNotMet;
    int longTestLimit = 0;
    int testsPassed = 0;
};

#endif
