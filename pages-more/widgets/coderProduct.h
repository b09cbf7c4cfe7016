// The catalogue's product of a beacon for the hex-ID coder, and the check that its TACs cover
// the beacon's serial number before the coder opens.
#ifndef VESSORA_CODERPRODUCT_H
#define VESSORA_CODERPRODUCT_H

#include "coderProductInfos.h"

#include <optional>

class QWidget;
class UProdSql;

// The named product with its options and TAC list; unknown when the name is empty.
coderProductInfos::Product namedProduct(UProdSql *catalogue, const QString &productName);

// The first product of the Z number, with its options and TAC list.
coderProductInfos::Product catalogueProduct(UProdSql *catalogue, int zNumber);

// When a TAC list does not cover the serial number: the information box "TAC limit reached"
// and true, so that no identity is built from that serial.
bool refuseSerialBeyondTacs(QWidget *page, const serialTac::SerialTac &tac);

// The productInfos list for the coder of the Z number's product; nothing, after the box, when
// the product's TACs do not cover the serial number.
std::optional<QStringList> productInfosForCoder(QWidget *page, UProdSql *catalogue, int zNumber,
                                                const QString &hexId, const QString &serialText);

// The same for a given product.
std::optional<QStringList> productInfosForCoder(QWidget *page,
                                                const coderProductInfos::Product &product,
                                                const QString &hexId, const QString &serialText);

#endif
