#pragma once

#include <cstdint>

namespace fusion {

// The game's element draws come from one linear congruential sequence: each draw
// replaces the state by state * 134775813 + 1 (mod 2^32) and yields the upper
// 32 bits of the 64-bit product of the new state and k.
class Random
{
public:
    explicit Random(std::uint32_t state = 0)
        : m_state(state)
    {
    }

    // Seeded from a high-resolution clock, as at start-up.
    static Random fromClock();

    std::uint32_t state() const { return m_state; }
    void setState(std::uint32_t state) { m_state = state; }

    // A whole number in 0..k-1, 0 when k is 0. Always advances the state.
    std::uint32_t operator()(std::uint32_t k)
    {
        m_state = m_state * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(m_state) * k) >> 32);
    }

private:
    std::uint32_t m_state;
};

} // namespace fusion
