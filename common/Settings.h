// All that the operator can set, with the values of a first start.
#pragma once

#include "ConstStruct.h"

namespace kelvara {

// red + green * 256 + blue * 65536. The top byte means nothing, but is stored as it came.
using Colour = std::int32_t;

// Background, grid, text, then the curves of d1 to d6.
using GraphColours = std::array<Colour, 9>;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static constexpr Rgb From(Colour colour)
    {
        return {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                static_cast<std::uint8_t>(colour >> 16)};
    }
    constexpr Colour ToColour() const { return red | green << 8 | blue << 16; }
};

struct SensorConf {
    SensorID ID = 0;
    SensorUse Use = SensorUse::None;

    bool operator==(const SensorConf&) const = default;
};

struct SettingSensor {
    std::string PortName; // without "/dev/"
    bool Serial = false;  // one conversion on the bus at a time
    std::vector<SensorConf> SensorList;
    bool SensorsWinOpen = false; // never stored

    bool operator==(const SettingSensor&) const = default;
};

struct SettingParam {
    std::int32_t Performance = 1000; // millilitres per hour through a fully open valve
    std::int32_t TimeStable = 2;     // minutes
    std::int32_t DelayMode = 10;     // seconds
    Tenths TermoNextMode = 740;
    Tenths Col1_MinTermo = 500;
    std::int32_t MaxVolume_v0 = 10; // millilitres
    std::int32_t MaxVolume = 1000;  // millilitres
    std::uint8_t Valve1_PWM = 100;  // percent
    std::int32_t Valve2_Stable = 4; // minutes
    std::uint8_t Valve3_PWM = 50;   // percent
    Tenths Valve3_Termo = 900;
    Tenths Hysteresis_Col3 = 5;
    bool Check_d6 = true;
    Tenths Termo_d6 = 500;
    Tenths Hysteresis_d6 = 20;
    bool Col1_Auto = false;       // pause at the start of each valve mode
    bool CheckStopColumn = false; // ask before a stop or a skip

    bool InfoShow = true;
    bool InfoFile = true;
    bool WarnShow = true;
    bool WarnFile = true;
    bool ErrShow = true;
    bool ErrFile = true;
    bool LogAutoScroll = true;
    bool CheckSavesSec = true;
    bool CheckModify = true;
    bool CheckMaxTermo = true;
    bool CheckSensorErr = true;
    std::int32_t SavesSec = 10;
    std::uint16_t Modify = 50; // tenths of a degree
    Tenths MaxTermo = 1000;

    GraphColours Color{0xFFFFFF, 0xC0C0C0, 0x008000, 0x6900D2, 0x0000FF, 0x408000, 0xFF8000, 0xC08000, -15540206};
    bool NewDay = true; // export the graph at midnight
    bool GraphAutoScroll = true;

    SettingSensor Sensor;

    bool operator==(const SettingParam&) const = default;
};

// The six limits of the main window.
struct Limits {
    Tenths d1_Limit = 900;
    Tenths d2_Limit = 900;
    Tenths d3_Limit = 800;
    Tenths d4_Limit = 752;
    Tenths d5_LimitMax = 900;
    Tenths d5_LimitMin = 800;

    bool operator==(const Limits&) const = default;
};

// Where the windows send the settings once they have changed them.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual void SaveSettings() = 0;
    // Saves once the operator has made no further change for ten seconds.
    virtual void SaveSettingsLater() = 0;
};

} // namespace kelvara
