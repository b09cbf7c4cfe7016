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

coderProductInfos::Product catalogueProduct(UProdSql *catalogue, int zNumber)
{
    return namedProduct(catalogue, catalogue->productsByZNumber(zNumber).value(0));
}

bool refuseSerialBeyondTacs(QWidget *page, const serialTac::SerialTac &tac)
{
    if (tac.cover != serialTac::Cover::Beyond)
        return false;
    UPrompt::information(page, QStringLiteral("Vessora"), QStringLiteral("TAC limit reached"),
                         QMessageBox::Close);
    return true;
}

std::optional<QStringList> productInfosForCoder(QWidget *page, UProdSql *catalogue, int zNumber,
                                                const QString &hexId, const QString &serialText)
{
    return productInfosForCoder(page, catalogueProduct(catalogue, zNumber), hexId, serialText);
}

std::optional<QStringList> productInfosForCoder(QWidget *page,
                                                const coderProductInfos::Product &product,
                                                const QString &hexId, const QString &serialText)
{
    if (refuseSerialBeyondTacs(page, coderProductInfos::productTac(product, serialText)))
        return std::nullopt;
    return coderProductInfos::build(hexId, serialText, product);
}
