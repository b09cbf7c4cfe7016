// The productInfos list that the dealer and marine factory pages hand to the hex-ID coder: the
// beacon's hex ID and serial number, and what the catalogue says of its product.
#ifndef VESSORA_CODERPRODUCTINFOS_H
#define VESSORA_CODERPRODUCTINFOS_H

#include "serialTac.h"

#include <QString>
#include <QStringList>

namespace coderProductInfos {

// The catalogue's product of the beacon; `known` false when the catalogue has none.
struct Product
{
    bool known = false;
    QString options;
    QStringList tacList;
};

// The serial number of the page's serial text: its decimal value, 0 when it is no number.
int serialNumber(const QString &serialText);

// The TAC that covers the beacon's serial number; NoList without a product.
serialTac::SerialTac productTac(const Product &product, const QString &serialText);

// The list: "HexID:", "SerialNb:", "AutoAct:true", "PosDataSrc:" internal or external, "TAC:"
// when the product's TACs cover the serial number, "Aux:121.5". The coder locks the serial
// field it is given, so a serial that no known TAC covers beyond the first block (which the
// field cannot hold) goes as "SerialNb:0", which leaves the field to the operator.
QStringList build(const QString &hexId, const QString &serialText, const Product &product);

}

#endif
