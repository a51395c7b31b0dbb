#include "search/simplified.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace fusion {
namespace {

struct Simplification
{
    char32_t traditional;
    char32_t simplified;
};

constexpr Simplification Simplifications[] = {
#include "search/simplifiedtable.inc"
};

static_assert(std::is_sorted(std::begin(Simplifications), std::end(Simplifications),
    [](const Simplification &a, const Simplification &b) {
        return a.traditional < b.traditional;
    }));

constexpr char32_t First = std::begin(Simplifications)->traditional;
constexpr char32_t Last = std::rbegin(Simplifications)->traditional;

// One bit per code point from First to Last, set for the Traditional ones: a search
// index folds every character of every name, and most are Simplified already.
constexpr auto IsTraditional = [] {
    std::array<std::uint64_t, (Last - First) / 64 + 1> bits {};
    for (const Simplification &row : Simplifications)
        bits[(row.traditional - First) / 64] |= std::uint64_t(1) << (row.traditional - First) % 64;
    return bits;
}();

} // namespace

char32_t simplifiedOf(char32_t c)
{
    if (c < First || c > Last || !(IsTraditional[(c - First) / 64] >> (c - First) % 64 & 1))
        return c;
    return std::lower_bound(std::begin(Simplifications), std::end(Simplifications), c,
        [](const Simplification &row, char32_t value) { return row.traditional < value; })
        ->simplified;
}

} // namespace fusion
