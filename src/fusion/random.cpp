/*
 * Seeds the generator by XORing the upper bits of the clock's tick count into the low 32.
 */
#include "fusion/random.h"

#include <chrono>

namespace fusion {

Random Random::fromClock()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return Random(static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32));
}

} // namespace fusion
