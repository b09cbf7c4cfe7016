// The connection settings the main window uses (multi programmer, pen profile 2, waits of 20,
// 200 and 200 ms, frame type 13), on COM`com` at `baud`.
#ifndef VESSORA_LINK_BENCH_SETTINGS_H
#define VESSORA_LINK_BENCH_SETTINGS_H

#include "ConnectionTypes.h"

inline TBeaconConnectionSettings MainWindowSettings(int com, int baud)
{
    TBeaconConnectionSettings s{};
    s.PortNumber = com;
    s.BaudRate = baud;
    s.Programmer = eProgrammer_Multi;
    s.PenProtocol = ePP_USBIRDAPEN;
    s.ConnectWaitMax = 20;
    s.CommandWaitMax = 200;
    s.DataWaitMax = 200;
    s.ConnType = eFT_TORVIK;
    return s;
}

#endif
