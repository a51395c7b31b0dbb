#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// A chance as the player reads it, rounded or exact.

// A chance as a percentage with up to two decimals, trailing zeros dropped: "62.5%",
// "100%", "0%". A chance above 0 that would round to 0 reads "<0.01%", one below 1
// that would round to 100 reads ">99.99%", so neither looks impossible or certain.
std::string ChanceText(double probability);
// The exact chance of states out of GeneratorStates as a reduced fraction: "3/8",
// "1" for every state, "0" for none.
std::string ExactChanceText(std::uint64_t states);

} // namespace fusion
