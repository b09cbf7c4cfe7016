/*
 * Answers questions about products by combining or filtering what a private UProdSql reader
 * returns. Most methods pass one query straight through; the rest interpret cells, such as looking
 * for a word in the options or choosing a TAC for a serial number. Nothing is cached, so every
 * call queries the database again, and a reader that could not open it yields empty texts, empty
 * lists, zero or false.
 */
#include "UProdInfo.h"

#include "LabelText.h"
#include "UProdSql.h"
#include "serialTac.h"

inline namespace labelprinter {

namespace {
// Text that is no whole decimal number counts as 0, so a bad Z number leads to a lookup of ZNumber
// 0 and not to an error.
int decimal(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

QString tacOfSerial(const QStringList &tacList, int serialNumber)
{
    return serialTac::tacOfSerial(tacList, serialNumber).tac;
}

QString tacOfSerialField(const QStringList &tacList, const QString &serialField)
{
    return tacOfSerial(tacList, LabelText::serialNumberOf(serialField));
}

// Beyond is the one outcome that answers false; a value added to Cover would count as covered
// here.
bool tacListCoversSerialField(const QStringList &tacList, const QString &serialField)
{
    return serialTac::tacOfSerial(tacList, LabelText::serialNumberOf(serialField)).cover
        != serialTac::Cover::Beyond;
}

// The reader gets no parent widget, so the destructor has to delete it.
UProdInfo::UProdInfo(QWidget *parent)
    : QWidget(parent)
    , prodSql(new UProdSql(nullptr))
{
}

UProdInfo::~UProdInfo()
{
    delete prodSql;
}

QStringList UProdInfo::brandList() { return prodSql->brands(); }
QStringList UProdInfo::brandsOfProject(const QString &project) { return prodSql->brandsByProject(project); }
QStringList UProdInfo::brandsOfType(const QString &beaconType) { return prodSql->brandsByType(beaconType); }

QStringList UProdInfo::productsOfTypeAndBrand(const QString &beaconType, const QString &brand)
{
    return prodSql->productsByTypeAndBrand(beaconType, brand);
}

QStringList UProdInfo::brandProducts(const QString &brand) { return prodSql->productsOfBrand(brand); }

QString UProdInfo::notifiedBody(const QString &product)
{
    if (prodSql->getBodyMark(product) == QLatin1String("WHEELMARK"))
        return prodSql->getEuNotifiedBody(product);
    return QString();
}

QString UProdInfo::zNumberText(const QString &product) { return QString::number(prodSql->getZNumber(product)); }
QString UProdInfo::partNumber(const QString &product) { return prodSql->getPartNumber(product); }
QString UProdInfo::ean(const QString &product) { return prodSql->getEan(product); }
QString UProdInfo::upca(const QString &product) { return prodSql->getUpca(product); }
int UProdInfo::batteryYears(const QString &product) { return prodSql->getBatteryYears(product); }
// A case-sensitive search anywhere in the options text, not a comparison of separate entries.
bool UProdInfo::hasAis(const QString &product) { return prodSql->getOptions(product).contains(QLatin1String("AIS")); }

bool UProdInfo::hasAutoRelease(const QString &product)
{
    return prodSql->getOptions(product).contains(QLatin1String("AUTORELEASE"));
}

QString UProdInfo::tacForSerial(const QString &product, int serialNumber)
{
    return tacOfSerial(prodSql->getTacList(product), serialNumber);
}

QStringList UProdInfo::productsOfZNumberAndBrand(const QString &zNumberText, const QString &brand)
{
    QStringList out;
    // Runs one brand query per product found. The brand must match exactly, including case.
    for (const QString &product : prodSql->productsByZNumber(decimal(zNumberText))) {
        if (prodSql->getBrand(product) == brand)
            out << product;
    }
    return out;
}

QStringList UProdInfo::productsByRelease(const QString &zNumberText, const QString &brand, bool autoRelease,
                                         bool byZNumber)
{
    // Without byZNumber the Z number text is ignored and the whole brand is filtered.
    const QStringList all = byZNumber ? prodSql->productsByBrandAndZNumber(decimal(zNumberText), brand)
                                      : prodSql->productsOfBrand(brand);
    QStringList out;
    for (const QString &product : all) {
        // Keeps the products whose flag equals the request, so false selects those without
        // automatic release and does not mean "either".
        if (prodSql->getOptions(product).contains(QLatin1String("AUTORELEASE")) == autoRelease)
            out << product;
    }
    return out;
}

} // namespace labelprinter
