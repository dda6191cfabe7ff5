// The temperature log: one line with all six functions for each second that the settings find worth it.
#pragma once

#include "Settings.h"
#include "TimeStamp.h"

namespace kelvara {

class TermoLog {
public:
    TermoLog(ProgVar& state, const SettingParam& settings) : state_(state), settings_(settings) {}

    // Once per control step. A line that cannot be written is lost without a message.
    void WriteTermoLog(TimeStamp now);

private:
    bool AdvancePeriod();
    bool CallsForLine(SensorUse use) const;
    std::string TakeValue(SensorUse use);

    ProgVar& state_;
    const SettingParam& settings_;
    std::int32_t TermoLogCounter = 1;
};

} // namespace kelvara
