/*
 * Supplies the graph tests with a starting state, single-curve points and the colours they compare
 * pixels with; these constants must equal the matching entries of the default SettingParam
 * colours.
 */
#pragma once

#include "GraphState.h"
#include "Support.h"

namespace kelvara::test {

inline constexpr std::uint32_t Background = 0xFFFFFF;
inline constexpr std::uint32_t Grid = 0xC0C0C0;
inline constexpr std::uint32_t Curve1 = 0xD20069;

inline GraphState DefaultState()
{
    GraphState state;
    state.Color = SettingParam().Color;
    state.Font = "FreeSans 8";
    state.PointsPerPage = 87;
    return state;
}

// Only d1 has a value.
inline GraphPoint Sample(TimeStamp date, int termo = 500)
{
    return {{static_cast<Tenths>(termo), NoTermo, NoTermo, NoTermo, NoTermo, NoTermo}, date};
}

} // namespace kelvara::test
