/*
 * Decides once per step whether a line of temperatures is due, then builds it and appends it to
 * the log file. A line is due when the period is up or when at least one function calls for it.
 * Its fields are then filled for each function in turn, which also moves the reference for later
 * change tests.
 */
#include "TermoLog.h"

#include "Files.h"
#include "Text.h"

#include <fmt/format.h>

namespace kelvara {

void TermoLog::WriteTermoLog(TimeStamp now)
{
    // The period is asked first so that its counter moves in every step, also in one where a
    // sensor calls for a line.
    if (!AdvancePeriod() && std::ranges::none_of(SensorUses, [this](SensorUse use) { return CallsForLine(use); }))
        return;

    std::string line(FormatDate(LogLineMask, now));
    for (const SensorUse use : SensorUses) {
        const std::string field = fmt::format("d{} {}", static_cast<int>(use), TakeValue(use));
        line += use == SensorUses.back() ? field : fmt::format("{:<16}", field); // {fmt} counts letters, not bytes
    }
    [[maybe_unused]] const bool written = AppendLineToFile(state_.LogTermo_FileName, line);
}

// True when the periodic line is due.
bool TermoLog::AdvancePeriod()
{
    if (!settings_.CheckSavesSec)
        return false;
    // With SavesSec at 3 the counter runs 1, 2, 3, so every third call is due.
    const bool due = TermoLogCounter >= settings_.SavesSec;
    TermoLogCounter = due ? 1 : TermoLogCounter + 1;
    return due;
}

bool TermoLog::CallsForLine(SensorUse use) const
{
    const SensorParam* sensor = state_.Sensors.GetSensorByUse(use);
    if (sensor == nullptr)
        return false;
    // A fault calls for a line before UpdateCount is looked at, so a sensor that has never
    // delivered a value is logged too.
    if (settings_.CheckSensorErr && sensor->Has(FlagFault))
        return true;
    const bool tooHot = settings_.CheckMaxTermo && sensor->Termo > settings_.MaxTermo;
    const bool moved = settings_.CheckModify && std::abs(sensor->Termo - sensor->TermoLog) >= settings_.Modify;
    return sensor->UpdateCount > 0 && (tooHot || moved);
}

// A temperature that is written becomes the one from which the next change is measured.
std::string TermoLog::TakeValue(SensorUse use)
{
    SensorParam* sensor = state_.Sensors.GetSensorByUse(use);
    if (sensor == nullptr)
        return "не назначен";
    if (sensor->Has(FlagFault))
        return "ошибка";
    sensor->TermoLog = sensor->Termo;
    return CelsiusText(sensor->Termo);
}

} // namespace kelvara
