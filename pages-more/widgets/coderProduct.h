// The catalogue's product of a beacon for the hex-ID coder, and the check that its TACs cover
// the beacon's serial number before the coder opens.
#ifndef VESSORA_CODERPRODUCT_H
#define VESSORA_CODERPRODUCT_H

#include "coderProductInfos.h"
#include "identityFit.h"

#include <optional>

class QWidget;
class UProdSql;

// The named product with its options and TAC list; unknown when the name is empty.
coderProductInfos::Product namedProduct(UProdSql *catalogue, const QString &productName);

// The product a page programs: the chosen one; with none chosen, the first of the Z number;
// empty when there is neither.
QString programmedProductName(UProdSql *catalogue, const QString &chosen, int zNumber);

// The allowed protocols of a product for the coder; null (every protocol) when no product is
// named. The caller deletes the list.
QStringList *allowedProtocolsOf(UProdSql *catalogue, const QString &product);

// Whether the page checks the protocol of the ID it writes: a test identity written on purpose
// is of any protocol.
enum class ProtocolCheck { ProductLists, Any };

// What a page programs, for the check of the ID it writes: the product's protocols and TACs
// (none without a product), the serial number of the text, and the country when one is chosen.
identityFit::Programmed programmedIdentity(UProdSql *catalogue, const QString &product,
                                           const QString &serialText, std::optional<int> country,
                                           ProtocolCheck protocolCheck = ProtocolCheck::ProductLists);

// When a TAC list does not cover the serial number: the information box "TAC limit reached"
// and true, so that no identity is built from that serial.
bool refuseSerialBeyondTacs(QWidget *page, const serialTac::SerialTac &tac);

// The productInfos list for the coder of a product; nothing, after the box, when the product's
// TACs do not cover the serial number.
std::optional<QStringList> productInfosForCoder(QWidget *page,
                                                const coderProductInfos::Product &product,
                                                const QString &hexId, const QString &serialText);

#endif
