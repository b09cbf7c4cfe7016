#include "coderProductInfos.h"

namespace coderProductInfos {

int serialNumber(const QString &serialText)
{
    bool ok = false;
    const int serial = serialText.toInt(&ok, 10);
    return ok ? serial : 0;
}

serialTac::SerialTac productTac(const Product &product, const QString &serialText)
{
    return product.known ? serialTac::tacOfSerial(product.tacList, serialNumber(serialText))
                         : serialTac::SerialTac();
}

QStringList build(const QString &hexId, const QString &serialText, const Product &product)
{
    const serialTac::SerialTac tac = productTac(product, serialText);
    const int serial = serialNumber(serialText);
    const bool lockable = tac.cover == serialTac::Cover::Covered
        || (tac.cover == serialTac::Cover::NoList && serial >= 0
            && serial <= serialTac::lastSerialOfBlock);
    QStringList infos{QStringLiteral("HexID:%1").arg(hexId),
                      QStringLiteral("SerialNb:%1").arg(lockable ? serialText : QStringLiteral("0")),
                      QStringLiteral("AutoAct:true"),
                      QStringLiteral("PosDataSrc:%1")
                          .arg(product.options.contains(QLatin1String("GNSS"), Qt::CaseInsensitive)
                                   ? QStringLiteral("internal")
                                   : QStringLiteral("external"))};
    if (tac.cover == serialTac::Cover::Covered)
        infos << QStringLiteral("TAC:%1").arg(tac.tac);
    if (product.options.contains(QLatin1String("121.5"), Qt::CaseInsensitive))
        infos << QStringLiteral("Aux:121.5");
    return infos;
}

}
