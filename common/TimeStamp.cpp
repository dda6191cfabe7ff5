/*
 * Reads the wall clock as local time and renders it through masks. A stamp already includes the
 * zone offset, so Split cuts it into fields by arithmetic alone, with no time zone lookup.
 * LocalNow stores the offset it used and LocalNowAfterCrash adds that stored value, so until
 * LocalNow has run once the crash path gives UTC.
 */
#include "TimeStamp.h"

#include <atomic>
#include <ctime>

namespace kelvara {
namespace {

std::atomic<std::int32_t> lastZoneOffset{0};

struct Fields {
    int year, month, day, hour, minute, second;
};

Fields Split(TimeStamp stamp)
{
    const auto midnight = std::chrono::floor<std::chrono::days>(stamp);
    const std::chrono::year_month_day date{midnight};
    // Runs from 0 to 86399, because floor rounds towards the earlier midnight even before 1970.
    // 45296 gives 12:34:56.
    const auto seconds = static_cast<int>((stamp - midnight).count());
    return {.year = static_cast<int>(date.year()),
            .month = static_cast<int>(static_cast<unsigned>(date.month())),
            .day = static_cast<int>(static_cast<unsigned>(date.day())),
            .hour = seconds / 3600,
            .minute = seconds / 60 % 60,
            .second = seconds % 60};
}

} // namespace

TimeStamp LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    lastZoneOffset = static_cast<std::int32_t>(local.tm_gmtoff);
    return TimeStamp{std::chrono::seconds{now + local.tm_gmtoff}};
}

TimeStamp LocalNowAfterCrash()
{
    return TimeStamp{std::chrono::seconds{std::time(nullptr) + lastZoneOffset}};
}

FixedText<63> FormatDate(std::string_view mask, TimeStamp stamp)
{
    struct Token {
        std::string_view name;
        int value;
    };
    const Fields at = Split(stamp);
    const std::array tokens{Token{"%yyyy", at.year}, Token{"%mm", at.month},  Token{"%dd", at.day},
                            Token{"%hh", at.hour},   Token{"%ii", at.minute}, Token{"%ss", at.second}};

    FixedText<63> text;
    while (!mask.empty()) {
        const auto* token = std::ranges::find_if(tokens, [mask](const Token& t) { return mask.starts_with(t.name); });
        if (token == tokens.end()) {
            // A percent sign that begins no known token also ends up here and is copied as it
            // stands.
            text << mask.substr(0, 1);
            mask.remove_prefix(1);
        } else {
            // Pads to two digits, so 7 becomes 07.
            text << (token->value < 10 ? "0" : "") << token->value;
            mask.remove_prefix(token->name.size());
        }
    }
    return text;
}

int DayOfMonth(TimeStamp stamp)
{
    return Split(stamp).day;
}

int SecondOfMinute(TimeStamp stamp)
{
    return Split(stamp).second;
}

} // namespace kelvara
