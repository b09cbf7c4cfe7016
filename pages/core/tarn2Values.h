// Texts of the Tarn2 production page: parameter values shown from the beacon and values
// written to it.
#ifndef VESSORA_TARN2VALUES_H
#define VESSORA_TARN2VALUES_H

#include <QString>
#include <QStringList>

// Beacon model codes: the Tarn2 family lies above 0x7FFF; 0x8001 is the K7M.
constexpr unsigned tarn2FamilyMax = 0x7FFF;
constexpr unsigned k7mModelCode = 0x8001;
constexpr unsigned unknownModelCode = 0xFFFF;

// The model of the Tarn2 family a model code (a board's, or a product's Z number) gives: K7M for
// 0x8001, T-60 for any other code above 0x7FFF; none for a code of no model of the family (0,
// another range, all F: erased or not read).
enum class Tarn2Model { None, K7M, T60 };
Tarn2Model tarn2Model(unsigned modelCode);
QString tarn2ModelName(Tarn2Model model); // "K7M", "T-60"; empty for none

// Every hex pair as one character, zero bytes skipped ("product/esn").
QString esnFromHex(const QString &hex);
// Hex pairs before the field's last byte as characters, up to a zero byte or '*'
// ("product/pcb_ident").
QString pcbIdentFromHex(const QString &hex);
// "perm/leoChan": 3 kHz channels from 406.001 MHz, "406.001Mhz".
QString csFrequencyText(unsigned channel);
// "perm/homerChan": 25 kHz channels from 119 MHz, "121.5Mhz / 243Mhz".
QString homingFrequencyText(unsigned channel);

// Each character as its code in two lower-case hex digits (a code above 255 counts as 0).
QString textToHex(const QString &text);
// A number as lower-case hex digits without leading zeros.
QString numberToHex(unsigned value);

// Live-mode usage limit in minutes by model and battery.
unsigned liveUsageLimit(bool k7m, bool largeBattery);

// "20YY-MM-DD" of a YYMMDD text; "2000-00-00" becomes "2000-01-01".
QString ticketDateText(const QString &yymmdd);

// Ticket rows split on ';': a row is complete with at least 12 columns and a first column.
constexpr int ticketRecordMinColumns = 12;
// Columns of a ticket row split on ';'; the hardware column holds the board's PCB
// identification.
enum TicketColumn {
    ticketSerial = 0,
    ticketPartNumber = 1,
    ticketTac = 2,
    ticketHardware = 4,
    ticketHexId = 8,
    ticketModel = 9,
    ticketBattery = 10,
    ticketSquelch = 11,
};
// Entries of the ticket record Write inserts (insertTicket's order).
enum TicketEntry {
    entrySerial = 0,
    entryPartNumber = 1,
    entryTac = 2,
    entryHardware = 4,
    entryHexId = 6,
    entryModel = 7,
    entryBattery = 8,
    entrySquelch = 9,
};
bool isCompleteTicketRecord(const QStringList &record);

// Battery texts: the page says "Large" where a ticket says "Big".
bool sameBatterySize(const QString &page, const QString &ticket);

#endif
