/*
 * Converts temperatures, typed numbers and Latin-1 text. Both parsers first let TakeSign strip
 * blanks and the sign, then read a magnitude, and apply the sign last, just before Saturate fits
 * the result to its type. Bad input therefore yields a number and never an error.
 */
#include "Text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kelvara {

std::string TenthsText(int tenths)
{
    // The sign is written separately because -5 / 10 is 0 and would lose it.
    return fmt::format("{}{}.{}", tenths < 0 ? "-" : "", std::abs(tenths / 10), std::abs(tenths % 10));
}

std::string CelsiusText(int tenths)
{
    return TenthsText(tenths) + " °C";
}

bool TakeSign(std::string_view& text)
{
    // A text of blanks alone finds nothing, and min() then removes all of it.
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return negative;
}

Tenths ParseTenths(std::string_view text)
{
    const bool negative = TakeSign(text);
    if (text.find_first_of("0123456789.") != 0) // keeps out "nan" and "inf"
        return 0;

    float degrees = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
    // from_chars leaves the value at 0 in both cases; strtof returns infinity for too large, which
    // the cap below brings down before rounding.
    if (error == std::errc::result_out_of_range) // strtof tells too large from too small
        degrees = std::strtof(std::string(text.data(), end).c_str(), nullptr);

    // Multiplied in single precision, 75.35 would land on the half and round up.
    const std::int64_t tenths = std::llround(std::min(static_cast<double>(degrees) * 10, 1e6));
    return Saturate<Tenths>(negative ? -tenths : tenths);
}

std::int32_t ParseWholeNumber(std::string_view text)
{
    const bool negative = TakeSign(text);
    // The prefix follows the sign, so "-$1F" gives -31.
    const int base = text.starts_with('$') ? 16 : text.starts_with('%') ? 2 : 10;
    if (base != 10)
        text.remove_prefix(1);

    std::uint32_t magnitude = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), magnitude, base).ec == std::errc::result_out_of_range)
        magnitude = std::numeric_limits<std::uint32_t>::max();
    // Widened before negation, so that "-2147483648" comes out exactly while the same digits
    // without the minus saturate to 2147483647.
    const std::int64_t value = magnitude;
    return Saturate<std::int32_t>(negative ? -value : value);
}

std::string_view PluralForm(std::size_t count, std::string_view one, std::string_view few, std::string_view many)
{
    // Tested first, because 11 and 112 would otherwise be judged by their last digit. 21 takes the
    // first form and 22 the second.
    if (count % 100 >= 11 && count % 100 <= 19)
        return many;
    if (count % 10 == 1)
        return one;
    return count % 10 >= 2 && count % 10 <= 4 ? few : many;
}

std::string Latin1ToUtf8(std::string_view text)
{
    std::string utf8;
    for (const char character : text) {
        const auto code = static_cast<unsigned char>(character);
        if (code < 0x80) {
            utf8 += character;
        } else {
            // The top two bits go into the first byte and the lower six into the second: 0xE9
            // becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | code >> 6);
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

std::string Utf8ToLatin1(std::string_view text)
{
    std::string latin1;
    for (const char character : text) {
        const bool continues = (character & 0xC0) == 0x80 && !latin1.empty();
        // Joins the byte to the one before: 0xC3 gives its low two bits, 0xA9 its low six, and
        // 0xE9 returns. This holds for characters up to 0xFF, all that Latin1ToUtf8 produces.
        if (continues)
            latin1.back() = static_cast<char>((latin1.back() & 0x03) << 6 | (character & 0x3F));
        else
            latin1 += character;
    }
    return latin1;
}

} // namespace kelvara
