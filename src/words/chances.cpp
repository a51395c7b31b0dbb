#include "words/chances.h"

#include "fusion/odds.h"

#include <cmath>
#include <numeric>

namespace fusion {

std::string ChanceText(double probability)
{
    // Rounded in whole hundredths of a percent, half away from zero, by arithmetic
    // every platform does alike (printf's ties differ between C libraries). Where that
    // would show an impossible or a certain result that is neither, it says so.
    const long long units = std::llround(probability * 10000);
    if (probability > 0 && units == 0)
        return "<0.01%";
    if (probability < 1 && units >= 10000)
        return ">99.99%";
    std::string text = std::to_string(units / 100);
    if (const long long rest = units % 100; rest != 0) {
        text += "." + std::to_string(rest / 10);
        if (rest % 10 != 0)
            text += std::to_string(rest % 10);
    }
    return text + "%";
}

std::string ExactChanceText(std::uint64_t states)
{
    if (states == 0)
        return "0";
    const std::uint64_t common = std::gcd(states, GeneratorStates);
    const std::uint64_t denominator = GeneratorStates / common;
    const std::string numerator = std::to_string(states / common);
    return denominator == 1 ? numerator : numerator + "/" + std::to_string(denominator);
}

} // namespace fusion
