#include "coderProduct.h"
#include "UProdSql.h"
#include "UPrompt.h"

coderProductInfos::Product catalogueProduct(UProdSql *catalogue, int zNumber)
{
    coderProductInfos::Product product;
    const QStringList products = catalogue->productsByZNumber(zNumber);
    if (products.isEmpty())
        return product;
    product.known = true;
    product.options = catalogue->getOptions(products.first());
    product.tacList = catalogue->getTacList(products.first());
    return product;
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
    const coderProductInfos::Product product = catalogueProduct(catalogue, zNumber);
    if (refuseSerialBeyondTacs(page, coderProductInfos::productTac(product, serialText)))
        return std::nullopt;
    return coderProductInfos::build(hexId, serialText, product);
}
