// The words in which column 1 reports on itself.
#pragma once

#include "ConstStruct.h"

#include <string_view>

namespace kelvara {

// With its single quotes.
std::string_view ModeName(Col1Mode mode);

// A duration in at most three units; "∞" for a negative one.
std::string TimeSpanText(std::int32_t seconds);

// Millilitres as litres with three decimals.
std::string LitresText(double millilitres);

// How much is left to draw, and how long that takes at this flow in millilitres per second.
std::string MeteringText(double millilitresLeft, double flow);

} // namespace kelvara
