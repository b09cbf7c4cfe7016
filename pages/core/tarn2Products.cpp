/*
 * Holds the table of accepted products and lists it in two forms, as bare part numbers and as
 * reference texts. Both lists walk the same table, so entry i of one is the same product as entry
 * i of the other.
 */
#include "tarn2Products.h"

namespace {

struct Product {
    const char *partNumber;
    const char *description;
};

// A product is added with one row here. Row order is the order of both lists.
const Product products[] = {
    {"1030-8001", "Tarn2 K7M ELT"},
    {"1030-8002", "Tarn2 T-60 ELT"},
    {"1030-8003", "Tarn2 T-60 PLB"},
    {"1030-8004", "Tarn2 K7M PLB"},
    {"1030-80012", "Tarn2 K7M ELT Rotorcraft"},
    {"1030-80022", "Tarn2 T-60 ELT Rotorcraft"},
    {"1030-8013", "Tarn2 T-60 PLB Marine"},
    {"1030-8014", "Tarn2 K7M PLB Marine"},
    {"1031-8002", "Tarn2 T-60 ELT Survival"},
    {"1031-8003", "Tarn2 T-60 PLB Survival"},
};

} // namespace

QStringList tarn2PartNumbers()
{
    QStringList list;
    for (const Product &p : products)
        list << QString::fromLatin1(p.partNumber);
    return list;
}

QStringList tarn2References()
{
    QStringList list;
    for (const Product &p : products)
        list << QString::fromLatin1(p.partNumber) + QLatin1Char(' ')
                    + QString::fromLatin1(p.description);
    return list;
}
