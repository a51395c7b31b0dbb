#include "fusion/simplified.h"

#include <algorithm>
#include <iterator>

namespace fusion {
namespace {

struct Simplification
{
    char32_t traditional;
    char32_t simplified;
};

constexpr Simplification Simplifications[] = {
#include "fusion/simplifiedtable.inc"
};

static_assert(std::is_sorted(std::begin(Simplifications), std::end(Simplifications),
    [](const Simplification &a, const Simplification &b) {
        return a.traditional < b.traditional;
    }));

} // namespace

char32_t simplifiedOf(char32_t c)
{
    // Every Traditional character lies in this range: most text, letters and digits
    // among it, costs one comparison.
    if (c < std::begin(Simplifications)->traditional
        || c > std::rbegin(Simplifications)->traditional)
        return c;
    const auto at = std::lower_bound(std::begin(Simplifications), std::end(Simplifications), c,
        [](const Simplification &row, char32_t value) { return row.traditional < value; });
    return at != std::end(Simplifications) && at->traditional == c ? at->simplified : c;
}

} // namespace fusion
