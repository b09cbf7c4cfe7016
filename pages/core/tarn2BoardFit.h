// Whether a label's product is of the board at hand: the board's model code (its NVRAM
// "product/beacon_model_code") and the product's Z number give their models by one rule
// (tarn2Model); a board of model code 0 takes a product of either model of the family.
//
//   tarn2BoardFit::fit(0x8001, 32770)   // OtherModel: a T-60 product on a K7M board
//   tarn2BoardFit::fit(0x9000, 32770)   // Fits: both T-60
//   tarn2BoardFit::fit(0xFFFF, 32769)   // NoBoardModel: an erased board
#ifndef VESSORA_TARN2BOARDFIT_H
#define VESSORA_TARN2BOARDFIT_H

#include <QString>

namespace tarn2BoardFit {

enum class Fit {
    Fits,
    OtherModel,     // the product is of the other model of the family
    NoBoardModel,   // the board's model code is erased (all F), was not read, or of no model
    NoProductModel, // the catalogue gives the product no Z number of the family
};

Fit fit(unsigned boardModelCode, int productZNumber);

// The part number and product of a refused label, and the board it was refused for.
struct Refused
{
    Fit fit = Fit::Fits;
    unsigned boardModelCode = 0;
    QString partNumber;
    QString productName; // empty: the catalogue has no product of the part number
    int productZNumber = 0;
};

// The refusal box: its text, the line that says why, and what to do.
QString refusalText();
QString refusalLine(const Refused &refused);
QString refusalRemedy(Fit fit);

} // namespace tarn2BoardFit

#endif
