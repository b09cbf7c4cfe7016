/*
 * Looks up in the catalogue what the hex-ID coder and the identity check need to know of a
 * product, and keeps the coder from opening on a serial number beyond the product's TACs. The
 * lookups by product name do not ask the catalogue when the name is empty.
 */
#include "coderProduct.h"
#include "UProdSql.h"
#include "UPrompt.h"

coderProductInfos::Product namedProduct(UProdSql *catalogue, const QString &productName)
{
    coderProductInfos::Product product;
    if (productName.isEmpty())
        return product;
    product.known = true;
    product.options = catalogue->getOptions(productName);
    product.tacList = catalogue->getTacList(productName);
    return product;
}

QString programmedProductName(UProdSql *catalogue, const QString &chosen, int zNumber)
{
    if (!chosen.isEmpty())
        return chosen;
    // value(0) gives an empty name when the Z number has no product, which the lookups by name
    // take as no product.
    return catalogue->productsByZNumber(zNumber).value(0);
}

QStringList *allowedProtocolsOf(UProdSql *catalogue, const QString &product)
{
    if (product.isEmpty())
        return nullptr;
    return new QStringList(catalogue->getProtocols(product));
}

identityFit::Programmed programmedIdentity(UProdSql *catalogue, const QString &product,
                                           const QString &serialText, std::optional<int> country,
                                           ProtocolCheck protocolCheck)
{
    identityFit::Programmed programmed;
    // ProductLists without a product leaves an empty list here, not an unset one. Any leaves
    // protocols unset, which also skips the product's protocols below.
    if (protocolCheck == ProtocolCheck::ProductLists)
        programmed.protocols = QStringList();
    if (!product.isEmpty()) {
        programmed.name = QStringLiteral("\"%1\"").arg(product);
        programmed.tacList = catalogue->getTacList(product);
        if (programmed.protocols)
            programmed.protocols = catalogue->getProtocols(product);
    }
    programmed.serial = identityFit::serialOfText(serialText);
    programmed.country = country;
    return programmed;
}

bool refuseSerialBeyondTacs(QWidget *page, const serialTac::SerialTac &tac)
{
    // Only Beyond refuses; the other covers pass without a box.
    if (tac.cover != serialTac::Cover::Beyond)
        return false;
    UPrompt::information(page, QStringLiteral("Vessora"), QStringLiteral("TAC limit reached"),
                         QMessageBox::Close);
    return true;
}

std::optional<QStringList> productInfosForCoder(QWidget *page,
                                                const coderProductInfos::Product &product,
                                                const QString &hexId, const QString &serialText)
{
    // This has to come before build: a refused serial returns nullopt with the box already shown.
    if (refuseSerialBeyondTacs(page, coderProductInfos::productTac(product, serialText)))
        return std::nullopt;
    return coderProductInfos::build(hexId, serialText, product);
}
