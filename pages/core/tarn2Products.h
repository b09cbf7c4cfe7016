// The part numbers the Tarn2 production page accepts, each with its reference text (the part
// number, a blank and the model description; K7M products name "K7M", ELT products "ELT").
#ifndef VESSORA_TARN2PRODUCTS_H
#define VESSORA_TARN2PRODUCTS_H

#include <QStringList>

QStringList tarn2PartNumbers();
QStringList tarn2References();

#endif
