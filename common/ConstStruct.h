// The run state: everything that a restart after a crash has to bring back.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvara {

inline constexpr int BuildNumber = 98;

// A temperature in tenths of a degree Celsius: 753 is 75.3 °C.
using Tenths = std::int16_t;

// What the sensors can measure.
inline constexpr Tenths LowestTermo = -550;
inline constexpr Tenths HighestTermo = 1250;

// A 1-Wire ROM code, in the order in which it travels on the bus.
struct OW_SN {
    std::uint8_t Type = 0; // the family code
    std::array<std::uint8_t, 6> Number{};
    std::uint8_t CRC = 0;
};

// The same eight bytes as one little-endian number, which is how files store them.
using SensorID = std::int64_t;
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint8_t FamilyDS18B20 = 0x28;
inline constexpr std::uint8_t FamilyDS18S20 = 0x10;

constexpr bool IsSupportedSensor(const OW_SN& sn)
{
    return sn.Type == FamilyDS18B20 || sn.Type == FamilyDS18S20;
}

// The functions d1 to d6. Vent and Condenser are the two emergency sensors.
enum class SensorUse : std::uint8_t { None, Vent, Condenser, Column, Still, Mash, Free };

inline constexpr std::array SensorUses{SensorUse::Vent,  SensorUse::Condenser, SensorUse::Column,
                                       SensorUse::Still, SensorUse::Mash,      SensorUse::Free};

enum SensorFlag : std::uint8_t {
    FlagError = 0x01,     // the last start or read failed
    FlagFault = 0x02,     // too many failures in a row, or no reading for a minute
    FlagFresh = 0x04,     // Termo was read in this cycle
    FlagConvert = 0x08,   // a conversion has been started
    FlagNotFound = 0x10,  // missed by the last search, or unknown to the sensor thread
    FlagSupported = 0x20, // a DS18B20 or DS18S20
};

// A reading counts as current for this many control steps.
inline constexpr std::int16_t CurrentSteps = 4;
// A sensor that stays stale for more steps than this is faulty.
inline constexpr std::uint16_t MaxStaleSteps = 59;

struct SensorParam {
    SensorID ID = 0;
    SensorUse Use = SensorUse::None;
    Tenths Termo = 0;
    Tenths TermoLog = 0;             // Termo at the last line of the temperature log
    std::uint16_t CountErr = 0;      // failed cycles in a row
    std::uint16_t CountNoUpdate = 0; // control steps without a current reading
    std::uint16_t Count85Err = 0;    // readings of exactly 85.0 °C in a row
    std::int16_t UpdateCount = 0;    // control steps for which Termo stays current
    std::uint8_t Flag = 0;

    // A sensor about which nothing is known yet but its code and function.
    static SensorParam Create(SensorID id, SensorUse use = SensorUse::None);

    OW_SN SN() const { return std::bit_cast<OW_SN>(ID); }
    bool Has(SensorFlag flag) const { return (Flag & flag) != 0; }
    void Set(SensorFlag flag, bool on = true) { Flag = static_cast<std::uint8_t>(on ? Flag | flag : Flag & ~flag); }
    void Clear(SensorFlag flag) { Set(flag, false); }

    bool operator==(const SensorParam&) const = default;
};

struct Sensors {
    std::vector<SensorParam> Sensor;
    std::int32_t CurrentSensor = 0; // whose turn it is in sequential polling
    std::int32_t PortID = 0;        // 0 while the serial port is closed
    std::uint8_t Flags = 0;

    // The first supported sensor that has this function, or null.
    const SensorParam* GetSensorByUse(SensorUse use) const;
    SensorParam* GetSensorByUse(SensorUse use);

    bool operator==(const Sensors&) const = default;
};

enum ColumnStatus : std::uint8_t { StatusStop, StatusRun, StatusPause };

enum Col1Mode : std::uint8_t { ModeHeating, ModeStable, ModeValve0, ModeValve1, ModeValve2, ModeValve3 };

enum Col1Delay : std::uint8_t {
    DelayNone,
    DelayThreshold, // the column is over its threshold; wait before acting on it
    DelayStable,    // the duty was reduced; give the column time to cool
    DelayRecover,   // the column has cooled
};

// The valves that the operator can open by hand; valve 0 is not among them.
enum class HandValve : std::uint8_t { None, Heads, Spirit, Tails };

// Rectification. Volumes are millilitres, flows millilitres per second.
struct Logic_Col1 {
    ColumnStatus Status = StatusStop;
    Col1Mode Mode = ModeHeating;
    HandValve ControlValves = HandValve::None;
    std::int8_t PWM = 0;         // duty of the working valve in percent
    std::uint8_t CounterPWM = 0; // phase of the duty period, 0 to 99
    Col1Delay DelayState = DelayNone;
    std::int32_t CountDelay = 0; // seconds left of the current delay or stage
    double Volume = 0;           // flow through a fully open valve
    double VolumePWM = 0;        // flow at the current duty
    double v0_Volume = 0;
    double v1_Volume = 0;
    double v2_Volume = 0;
    bool v2_CloseState = false; // valve 2 is held shut because the column is too hot

    bool operator==(const Logic_Col1&) const = default;
};

// Distillation.
struct Logic_Col2 {
    bool Work = false;

    bool operator==(const Logic_Col2&) const = default;
};

// The mash thermostat.
struct Logic_Col3 {
    bool Work = false;
    bool PinMax = false; // too warm
    bool PinMin = false; // too cold
    bool OldMax = false; // what the two lamps show
    bool OldMin = false;

    void ClearPins() { PinMax = PinMin = OldMax = OldMin = false; }

    bool operator==(const Logic_Col3&) const = default;
};

struct LogicParam {
    bool Alarm = false; // columns 1 and 2 are locked until the operator restarts the program
    Logic_Col1 Col1;
    Logic_Col2 Col2;
    Logic_Col3 Col3;
    bool d6_Pin = false;

    bool operator==(const LogicParam&) const = default;
};

struct CrashProg {
    std::uint8_t Count = 0; // automatic restarts since the last start by hand
    std::string Err;

    bool operator==(const CrashProg&) const = default;
};

struct ProgVar {
    std::string LogInfo_FileName;
    std::string LogTermo_FileName;
    kelvara::Sensors Sensors;
    LogicParam Logic;
    CrashProg Crash;

    bool operator==(const ProgVar&) const = default;
};

} // namespace kelvara
