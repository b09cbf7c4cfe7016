// The facts of one print job, filled by a page and read by the print front-end.
#ifndef VESSORA_LABELPRINTRECORD_H
#define VESSORA_LABELPRINTRECORD_H

#include <QString>

struct LabelPrintRecord
{
    bool unprogrammed = false;   // printed in the unprogrammed (acceptance-test) form
    QString beaconType;          // "EPIRB", "PLB", ...
    QString brand;
    QString productName;         // also the model key of the label settings
    QString serialNumber;
    QString zNumber;
    QString hexId;               // 15 hex digits
    QString liveCode;            // its first 36 characters are the complete message
    QString batchNumber;
    QString aisId;               // an MMSI (nine digits) or empty
    QString hruMonth;            // months and years: at least two digits, zero-filled
    QString hruYear;
    QString batteryMonth;
    QString batteryYear;

    // The AIS identity from a page's AIS line: the line when it holds an MMSI, else nothing (AIS
    // off shows "Disable", which is no identity to print).
    void setAisId(const QString &aisLine)
    {
        constexpr int mmsiDigits = 9;
        bool mmsi = aisLine.size() == mmsiDigits;
        for (const QChar c : aisLine)
            mmsi = mmsi && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        aisId = mmsi ? aisLine : QString();
    }

    // Sets the four dates from their numbers, each zero-filled to two digits.
    void setServiceDates(int hruMonthValue, int hruYearValue, int batteryMonthValue,
                         int batteryYearValue)
    {
        const auto twoDigits = [](int value) {
            return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
        };
        hruMonth = twoDigits(hruMonthValue);
        hruYear = twoDigits(hruYearValue);
        batteryMonth = twoDigits(batteryMonthValue);
        batteryYear = twoDigits(batteryYearValue);
    }
};

#endif
