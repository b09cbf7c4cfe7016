/*
 * Decides whether a scanned label's product suits the board and words the refusal when it does
 * not. fit turns both codes into models through tarn2Model and compares them. Its result travels
 * in Refused to refusalLine, which explains it from the same codes, and to refusalRemedy, which
 * picks the next step.
 */
#include "tarn2BoardFit.h"
#include "tarn2Values.h"

namespace tarn2BoardFit {

namespace {

constexpr unsigned anyModelOfFamily = 0x0000;

QString modelCodeText(unsigned code)
{
    return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

Tarn2Model productModel(int zNumber)
{
    // Zero and negative Z numbers are turned away before the cast, which would wrap a negative one
    // to a large unsigned value.
    return zNumber > 0 ? tarn2Model(unsigned(zNumber)) : Tarn2Model::None;
}

} // namespace

Fit fit(unsigned boardModelCode, int productZNumber)
{
    const Tarn2Model board = tarn2Model(boardModelCode);
    // tarn2Model gives no model for code 0 either, so that code is let through here by name. The
    // board is judged before the product: when neither has a model, the board's is the one
    // reported.
    if (board == Tarn2Model::None && boardModelCode != anyModelOfFamily)
        return Fit::NoBoardModel;
    const Tarn2Model product = productModel(productZNumber);
    // This holds for a board of code 0 too: it takes either model, but not a product without one.
    if (product == Tarn2Model::None)
        return Fit::NoProductModel;
    return boardModelCode == anyModelOfFamily || product == board ? Fit::Fits : Fit::OtherModel;
}

QString refusalText()
{
    return QStringLiteral("The label is not for this board.");
}

QString refusalLine(const Refused &refused)
{
    const QString product = refused.productName.isEmpty()
        ? QStringLiteral("Part number %1").arg(refused.partNumber)
        : QStringLiteral("Part number %1 is \"%2\"").arg(refused.partNumber, refused.productName);
    switch (refused.fit) {
    case Fit::Fits:
        return QString();
    case Fit::OtherModel:
        // Each arg call fills the lowest numbers still open, so the calls must keep this order:
        // product and its model, then the Z number, then the board's model and its code.
        return QStringLiteral("%1 of the %2 model (Z %3); the board is of the %4 model (model "
                              "code %5).")
            .arg(product, tarn2ModelName(productModel(refused.productZNumber)))
            .arg(refused.productZNumber)
            .arg(tarn2ModelName(tarn2Model(refused.boardModelCode)),
                 modelCodeText(refused.boardModelCode));
    case Fit::NoBoardModel:
        // Codes from unknownModelCode up are worded as erased; a lower code was read but belongs
        // to no model.
        if (refused.boardModelCode >= unknownModelCode)
            return QStringLiteral("The board's model code reads %1: an erased board has no "
                                  "model to take a label for.")
                .arg(modelCodeText(refused.boardModelCode));
        return QStringLiteral("The board's model code reads %1: no model of the Tarn2 family.")
            .arg(modelCodeText(refused.boardModelCode));
    case Fit::NoProductModel:
        return QStringLiteral("%1; the product catalogue gives it no model (Z number).")
            .arg(product);
    }
    return QString();
}

QString refusalRemedy(Fit fit)
{
    switch (fit) {
    case Fit::Fits:
        return QString();
    case Fit::NoBoardModel:
        return QStringLiteral("Give the board its model code and read it again, then scan its "
                              "label.");
    // Both cases put the fault on the label, so they share the remedy below.
    case Fit::OtherModel:
    case Fit::NoProductModel:
        break;
    }
    return QStringLiteral("Scan this board's own label.");
}

} // namespace tarn2BoardFit
