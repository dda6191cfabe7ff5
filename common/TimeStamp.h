// Local wall-clock time and its text forms.
#pragma once

#include "FixedText.h"

#include <chrono>

namespace kelvara {

using TimeStamp = std::chrono::local_seconds;

inline constexpr std::string_view FileNameMask = "%dd_%mm_%yyyy__%hh_%ii_%ss";
inline constexpr std::string_view LogLineMask = "[%dd/%mm/%yyyy %hh:%ii:%ss]  ";

TimeStamp LocalNow();

// Safe after a crash: avoids the C library's time zone lock by using the zone that LocalNow last saw.
TimeStamp LocalNowAfterCrash();

// Replaces %yyyy, %mm, %dd, %hh, %ii and %ss and copies the rest. Safe after a crash.
FixedText<63> FormatDate(std::string_view mask, TimeStamp stamp);

int DayOfMonth(TimeStamp stamp);
int SecondOfMinute(TimeStamp stamp);

} // namespace kelvara
