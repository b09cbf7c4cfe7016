// Sample values of the ticket wrappers' writes, shared by the ticket tests.
#ifndef VESSORA_TICKET_SAMPLES_H
#define VESSORA_TICKET_SAMPLES_H

#include <QStringList>

namespace TicketSamples {

// The limit of the wrappers' connection tests.
constexpr int connectionTestLimitMs = 1200;

// What a wait bounded by boundMs may take at most in a test: the bound and the 3 s a loaded
// machine may add. From a bound of 3 s on, a wait of twice the bound passes it.
constexpr int ceilingMs(int boundMs)
{
    return boundMs + 3000;
}

// The 13 values of addProgRecord for the beacon.
inline QStringList progRecord(const QString &beaconId)
{
    return {beaconId, "9A2A4E3B2F00001", "Halvern Corda AIS Auto", "REF-1", "12/2036", "71",
            "B-77", "10", "2510-0128-A", "2026", "Standard Location", "232", "2.05"};
}

// The 12 values of insertTicket with the hardware identifier.
inline QStringList ticket(const QString &hardware)
{
    return {"42", "1030-8001", "103", "2.05", hardware, "251213", "9A2A4E3B2F00001", "K7M",
            "Small", "400-800", "406040", "121500"};
}

}

#endif
