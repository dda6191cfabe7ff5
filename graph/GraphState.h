// The graph's data: the samples of the day and which page of them is shown.
#pragma once

#include "Settings.h"
#include "TimeStamp.h"

#include <deque>

namespace kelvara {

inline constexpr Tenths NoTermo = -2000;
inline constexpr int PixelsPerSample = 5;

struct GraphPoint {
    std::array<Tenths, SensorUses.size()> Termo{}; // d1 to d6
    TimeStamp Date;
};

// One sample per second, oldest first.
using GraphPoints = std::deque<GraphPoint>;

struct GraphOptions {
    GraphColours Color{};
    bool NewDay = false;     // export the samples when the day changes
    bool AutoScroll = false; // the page follows the newest sample
};

struct GraphState : GraphOptions {
    std::string Font;
    std::int32_t PointsPerPage = 0;
    std::int32_t Offset = 0; // index of the page's first sample
    Tenths MinT = 100;       // the ends of the scale
    Tenths MaxT = 1000;
};

} // namespace kelvara
