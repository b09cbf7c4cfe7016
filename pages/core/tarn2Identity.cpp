#include "tarn2Identity.h"

#include "dataMatrixLabel.h"

QString esnOf(const Tarn2Identity &identity)
{
    return identity.tac + identity.serial + QLatin1Char('-') + identity.date;
}

QString labelTextOf(const Tarn2Identity &identity)
{
    return dataMatrixTextWith(identity.labelText, identity.serial, identity.partNumber);
}
