// The main window as the control sees it.
#pragma once

#include "ConstStruct.h"

#include <string_view>

namespace kelvara {

enum class Column : std::uint8_t { Rectification, Distillation, Mash };

enum class Lamp : std::uint8_t {
    Alarm,
    Pulse,
    ColumnTooHot,
    HeadsValve,
    SpiritValve,
    TailsValve,
    Distillation,
    MashTooWarm,
    MashTooCold,
};

enum Indicator : std::uint8_t { IndicatorOff = 2, IndicatorAlarm = 3, IndicatorOn = 4 };

constexpr Indicator OnIf(bool on)
{
    return on ? IndicatorOn : IndicatorOff;
}

// Which controls of a column the operator can use.
enum class Buttons : std::uint8_t { Stopped, Running, Paused, Locked };

// The texts of column 1.
enum class Field : std::uint8_t { StatusLine, Duty, HeadsVolume, SpiritVolume };

class Panel {
public:
    virtual ~Panel() = default;

    virtual void SetIndicator(Lamp lamp, Indicator state) = 0;
    virtual void SetColumnButtons(Column column, Buttons state) = 0;
    virtual void SetValveToggles(HandValve open) = 0;
    virtual void SetReadOut(SensorUse use, std::string_view text) = 0;
    virtual void SetField(Field field, std::string_view text) = 0;

    // Returns when the operator has closed the box. The timers run on meanwhile.
    virtual void ShowRefusal(std::string_view text) = 0;
};

} // namespace kelvara
