/*
 * Builds the Russian texts for the mode, volumes and durations of column 1. The functions share no
 * state. MeteringText combines the others: it divides the volume left by the flow and passes the
 * results through LitresText and TimeSpanText.
 */
#include "StatusText.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace kelvara {

std::string_view ModeName(Col1Mode mode)
{
    static constexpr std::array<std::string_view, 6> Names{
        "'Ожидание нагрева'",
        "'Стабилизация'",
        "'Работа клапана 0 (Головная фракция 1)'",
        "'Работа клапана 1 (Г. Фракция)'",
        "'Работа клапана 2 (Спирт)'",
        "'Работа клапана 3 (Т. Фракция)'",
    };
    // A mode beyond the table gives an empty text, so the names must stay in the numeric order of
    // Col1Mode.
    return mode < Names.size() ? Names[mode] : "";
}

std::string TimeSpanText(std::int32_t seconds)
{
    if (seconds < 0)
        return "∞";

    struct Unit {
        std::int32_t seconds;
        std::string_view name;
    };
    static constexpr std::array Units{
        Unit{31556926, " Год "}, Unit{604800, " нед. "}, Unit{86400, " дн. "}, Unit{3600, " ч. "}, Unit{60, " мин. "},
    };
    constexpr int MaxUnits = 3;

    std::string text;
    int written = 0;
    // 3605 seconds give 1 hour, then 0 minutes because one unit is written, then 5 seconds. Once
    // three units are written, the remainder is dropped.
    for (const Unit& unit : Units) {
        const std::int32_t count = seconds / unit.seconds;
        // The unit right after the leading one is written even when it is 0.
        if (written < MaxUnits && (count > 0 || written == 1)) {
            text += fmt::format("{}{}", count, unit.name);
            seconds %= unit.seconds;
            ++written;
        }
    }
    return written < MaxUnits ? fmt::format("{}{} сек.", text, seconds) : text;
}

std::string LitresText(double millilitres)
{
    return fmt::format("{:.3f}", millilitres / 1000);
}

std::string MeteringText(double millilitresLeft, double flow)
{
    constexpr double Longest = std::numeric_limits<std::int32_t>::max();
    // The cap keeps the cast within 32 bits at a tiny flow. Without flow, -1 makes TimeSpanText
    // answer "∞".
    const double seconds = flow > 0 ? std::round(std::fmin(millilitresLeft / flow, Longest)) : -1;
    return fmt::format(" Осталось {} литров. Будет завершено через {}", LitresText(millilitresLeft),
                       TimeSpanText(static_cast<std::int32_t>(seconds)));
}

} // namespace kelvara
