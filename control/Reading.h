#pragma once

#include "ConstStruct.h"

#include <optional>

namespace kelvara {

// What is known about one sensor function right now. It is missing, faulty, current or stale,
// and only a current reading has a temperature to decide on.
class Reading {
public:
    explicit Reading(const SensorParam* sensor) : sensor_(sensor) {}

    bool IsMissing() const { return sensor_ == nullptr; }
    bool IsFaulty() const { return !IsMissing() && sensor_->Has(FlagFault); }
    bool IsUnusable() const { return IsMissing() || IsFaulty(); }

    std::optional<int> Current() const
    {
        if (IsUnusable() || sensor_->UpdateCount <= 0)
            return std::nullopt;
        return sensor_->Termo;
    }

    bool IsAtLeast(Tenths limit) const
    {
        const std::optional<int> termo = Current();
        return termo && *termo >= limit;
    }

private:
    const SensorParam* sensor_;
};

} // namespace kelvara
