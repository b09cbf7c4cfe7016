/*
 * Computes and checks two parity fields by binary long division of message bits by a fixed
 * generator. The compute functions store the remainder directly after the data, and the valid
 * functions repeat the division and compare. The two codes cover separate bit ranges, so their
 * order does not matter, but each has to be computed again after a change to its data bits.
 */
#include "FgbBch.h"

#include "FgbBits.h"

#include <vector>

namespace fgb {

namespace {

// Polynomial division of data bits [first, first + dataLen) by the generator; returns the
// parity cells (generator length - 1 of them).
std::vector<int> parity(const std::uint8_t *msg, std::size_t len, int first, int dataLen,
                        const char *generator, int genLen)
{
    // One cell for each data bit, then genLen - 1 zero cells that make room for the remainder: 61
    // + 21 = 82 cells for the first code, 26 + 12 = 38 for the second.
    std::vector<int> cells(static_cast<std::size_t>(dataLen + genLen - 1), 0);
    for (int i = 0; i < dataLen; ++i)
        cells[static_cast<std::size_t>(i)] = messageBit(msg, len, first + i) ? 1 : 0;
    // Both generators begin with 1, so the XOR clears the leading cell i. After the last step the
    // data cells are all 0 and the remainder stands in the cells behind them.
    for (int i = 0; i < dataLen; ++i) {
        if (!cells[static_cast<std::size_t>(i)])
            continue;
        for (int j = 0; j < genLen; ++j)
            cells[static_cast<std::size_t>(i + j)] ^= (generator[j] == '1') ? 1 : 0;
    }
    return std::vector<int>(cells.begin() + dataLen, cells.end());
}

const char bch1Generator[] = "1001101101100111100011"; // 22 coefficients
const char bch2Generator[] = "1010100111001";          // 13 coefficients

} // namespace

void computeBch1(std::uint8_t *msg14)
{
    for (int k = 86; k <= 106; ++k)
        setMessageBit(msg14, 14, k, false);
    const std::vector<int> p = parity(msg14, 14, 25, 61, bch1Generator, 22);
    for (int i = 0; i < 21; ++i)
        setMessageBit(msg14, 14, 86 + i, p[static_cast<std::size_t>(i)] != 0);
}

void computeBch2(LongMessage &msg)
{
    for (int k = 133; k <= 144; ++k)
        setMessageBit(msg.data(), msg.size(), k, false);
    const std::vector<int> p = parity(msg.data(), msg.size(), 107, 26, bch2Generator, 13);
    for (int i = 0; i < 12; ++i)
        setMessageBit(msg.data(), msg.size(), 133 + i, p[static_cast<std::size_t>(i)] != 0);
}

bool bch1Valid(const std::uint8_t *msg14)
{
    const std::vector<int> p = parity(msg14, 14, 25, 61, bch1Generator, 22);
    for (int i = 0; i < 21; ++i)
        if (messageBit(msg14, 14, 86 + i) != (p[static_cast<std::size_t>(i)] != 0))
            return false;
    return true;
}

bool bch2Valid(const LongMessage &msg)
{
    const std::vector<int> p = parity(msg.data(), msg.size(), 107, 26, bch2Generator, 13);
    for (int i = 0; i < 12; ++i)
        if (messageBit(msg.data(), msg.size(), 133 + i) != (p[static_cast<std::size_t>(i)] != 0))
            return false;
    return true;
}

} // namespace fgb
