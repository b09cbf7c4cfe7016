// Whether a label's product is of the board at hand: a board's model code (its NVRAM
// "product/beacon_model_code") is the Z number that the product catalogue gives the products
// of its model (0x8001 is Z 32769).
//
//   tarn2BoardFit::fit(0x8001, 32770)   // OtherModel: a T-60 product on a K7M board
//   tarn2BoardFit::fit(0xFFFF, 32769)   // NoBoardModel: an erased board
#ifndef VESSORA_TARN2BOARDFIT_H
#define VESSORA_TARN2BOARDFIT_H

#include <QString>

#include <optional>

namespace tarn2BoardFit {

enum class Fit {
    Fits,
    OtherModel,     // the product is of another model than the board
    NoBoardModel,   // the board's model code is erased (all F or all 0) or was not read
    NoProductModel, // the catalogue gives the product no Z number
};

// The Z number of a board's model code; none for an erased code (all 0 or all F, also the
// page's code of a board not read).
std::optional<int> boardZNumber(unsigned modelCode);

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
