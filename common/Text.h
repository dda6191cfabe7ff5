// Numbers to text and back. The decimal separator is always a point.
#pragma once

#include "ConstStruct.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace kelvara {

// The nearest value that the narrower type can hold.
template <class Narrow>
constexpr Narrow Saturate(std::int64_t value)
{
    using Range = std::numeric_limits<Narrow>;
    return static_cast<Narrow>(std::clamp<std::int64_t>(value, Range::min(), Range::max()));
}

// 753 gives "75.3", -5 gives "-0.5".
std::string TenthsText(int tenths);
// 753 gives "75.3 °C".
std::string CelsiusText(int tenths);

// The decimal number at the start of a typed text, in tenths. No number gives 0; too large a one saturates.
Tenths ParseTenths(std::string_view text);

// The whole number at the start of a typed text: decimal, hexadecimal after "$" or binary after "%".
// No number gives 0; too large a one saturates.
std::int32_t ParseWholeNumber(std::string_view text);

// Drops leading blanks and a sign from the text; true when that sign was a minus.
bool TakeSign(std::string_view& text);

// The form of a Russian noun that goes with the count.
std::string_view PluralForm(std::size_t count, std::string_view one, std::string_view few, std::string_view many);

std::string Latin1ToUtf8(std::string_view text);
// Undoes Latin1ToUtf8.
std::string Utf8ToLatin1(std::string_view text);

} // namespace kelvara
