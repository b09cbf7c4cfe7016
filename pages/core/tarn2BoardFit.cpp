#include "tarn2BoardFit.h"

namespace tarn2BoardFit {

namespace {

constexpr unsigned erasedAllZero = 0x0000;
constexpr unsigned erasedAllOnes = 0xFFFF;

QString modelCodeText(unsigned code)
{
    return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

std::optional<int> boardZNumber(unsigned modelCode)
{
    if (modelCode == erasedAllZero || modelCode >= erasedAllOnes)
        return std::nullopt;
    return int(modelCode);
}

Fit fit(unsigned boardModelCode, int productZNumber)
{
    const std::optional<int> board = boardZNumber(boardModelCode);
    if (!board)
        return Fit::NoBoardModel;
    if (productZNumber <= 0)
        return Fit::NoProductModel;
    return productZNumber == *board ? Fit::Fits : Fit::OtherModel;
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
        return QStringLiteral("%1 of model Z %2; the board is of model Z %3 (model code %4).")
            .arg(product)
            .arg(refused.productZNumber)
            .arg(refused.boardModelCode)
            .arg(modelCodeText(refused.boardModelCode));
    case Fit::NoBoardModel:
        return QStringLiteral("The board's model code reads %1: an erased board has no model "
                              "to take a label for.")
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
    case Fit::OtherModel:
    case Fit::NoProductModel:
        break;
    }
    return QStringLiteral("Scan this board's own label.");
}

} // namespace tarn2BoardFit
