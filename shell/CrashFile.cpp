/*
 * Turns the run state into JSON for a successor, and back into a state that it can start from. The
 * ForEachMember overloads name the members of each record once; JsonWriter walks them over a const
 * state and JsonReader over a fresh one. Writing goes straight to the FileWriter, while reading
 * builds a JSON tree, copies what it finds over the initial values and passes the result to
 * MakeSound. LoadCrashFile runs a file from the command line through the reading half, and deletes
 * one named Crash.json before parsing.
 */
#include "CrashFile.h"

#include "Text.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cmath>
#include <filesystem>

namespace kelvara {
namespace {

// const is stripped so that one overload serves the writer's const records and the reader's
// mutable ones.
template <class T, class Record>
concept Is = std::same_as<std::remove_const_t<T>, Record>;

// Marks a flag that shuts valves. Any value but 0 sets it, whereas only 1 sets the others.
struct Interlock {};

// The members of each record, for both writing and reading.

void ForEachMember(Is<OW_SN> auto& sn, auto&& member)
{
    member("Type", sn.Type);
    member("Number", sn.Number);
    member("CRC", sn.CRC);
}

void ForEachMember(Is<SensorParam> auto& sensor, auto&& member)
{
    // A copy: the writer sends it out as it is, while the reader fills it and has to put it back
    // into ID. For a const sensor that step drops out at compile time.
    OW_SN sn = sensor.SN();
    member("SN", sn);
    if constexpr (requires { sensor.ID = 0; })
        sensor.ID = std::bit_cast<SensorID>(sn); // the same bytes; where there is an ID too, that decides
    member("ID", sensor.ID);
    member("Use", sensor.Use);
    member("Termo", sensor.Termo);
    member("TermoLog", sensor.TermoLog);
    member("CountErr", sensor.CountErr);
    member("CountNoUpdate", sensor.CountNoUpdate);
    member("Count85Err", sensor.Count85Err);
    member("UpdateCount", sensor.UpdateCount);
    member("Flag", sensor.Flag);
}

void ForEachMember(Is<Sensors> auto& sensors, auto&& member)
{
    member("Sensor", sensors.Sensor);
    member("CurrentSensor", sensors.CurrentSensor);
    member("PortID", sensors.PortID);
    member("Flags", sensors.Flags);
}

void ForEachMember(Is<Logic_Col1> auto& col1, auto&& member)
{
    member("Status", col1.Status);
    member("Mode", col1.Mode);
    member("ControlValves", col1.ControlValves);
    member("PWM", col1.PWM);
    member("CounterPWM", col1.CounterPWM);
    member("DelayState", col1.DelayState);
    member("CountDelay", col1.CountDelay);
    member("Volume", col1.Volume);
    member("VolumePWM", col1.VolumePWM);
    member("v0_Volume", col1.v0_Volume);
    member("v1_Volume", col1.v1_Volume);
    member("v2_Volume", col1.v2_Volume);
    // The tag selects the reader's Interlock overload: 2 in the file sets this flag, whereas Work
    // would read 2 as false.
    member("v2_CloseState", col1.v2_CloseState, Interlock{});
}

void ForEachMember(Is<Logic_Col2> auto& col2, auto&& member)
{
    member("Work", col2.Work);
}

void ForEachMember(Is<Logic_Col3> auto& col3, auto&& member)
{
    member("Work", col3.Work);
    member("PinMax", col3.PinMax);
    member("PinMin", col3.PinMin);
    member("OldMax", col3.OldMax);
    member("OldMin", col3.OldMin);
}

void ForEachMember(Is<LogicParam> auto& logic, auto&& member)
{
    member("Alarm", logic.Alarm, Interlock{});
    member("Col1", logic.Col1);
    member("Col2", logic.Col2);
    member("Col3", logic.Col3);
    member("d6_Pin", logic.d6_Pin);
}

void ForEachMember(Is<CrashProg> auto& crash, auto&& member)
{
    member("Count", crash.Count);
    member("Err", crash.Err);
}

void ForEachMember(Is<ProgVar> auto& state, auto&& member)
{
    member("LogInfo_FileName", state.LogInfo_FileName);
    member("LogTermo_FileName", state.LogTermo_FileName);
    member("Sensors", state.Sensors);
    member("Logic", state.Logic);
    member("Crash", state.Crash);
}

template <class T>
concept Whole = std::is_integral_v<T> || std::is_enum_v<T>;

// Writes straight to the file: a JSON library would need the heap.
class JsonWriter {
public:
    explicit JsonWriter(FileWriter& out) : out_(out) {}

    void Write(double number)
    {
        // Ten significant digits, so 1234.5678912 becomes 1234.567891. Infinity and NaN have no
        // JSON form and become null, which the reader skips; the test for 0 also turns -0 into 0.
        std::array<char, 32> digits{};
        const char* end = std::to_chars(digits.begin(), digits.end(), number, std::chars_format::general, 10).ptr;
        out_ << (!std::isfinite(number) ? "null" : number == 0 ? "0" : std::string_view(digits.data(), end));
    }

    void Write(const std::string& text)
    {
        constexpr std::string_view Special = "\"\\\b\f\n\r\t";
        constexpr std::string_view Escapes = "\"\\bfnrt";
        constexpr std::string_view Hex = "0123456789abcdef";

        out_ << "\"";
        for (const char& character : text) {
            const auto code = static_cast<unsigned char>(character);
            if (const std::size_t special = Special.find(character); special != std::string_view::npos)
                out_ << "\\" << Escapes.substr(special, 1);
            else if (code < 0x20)
                out_ << "\\u00" << Hex.substr(code / 16, 1) << Hex.substr(code % 16, 1);
            else
                out_ << std::string_view(&character, 1);
        }
        out_ << "\"";
    }

    template <class T>
    void Write(const T& value)
    {
        std::string_view separator;
        if constexpr (Whole<T>) {
            // Flags come out as 0 or 1 and enums as their numbers. An unsigned 64-bit value with
            // its top bit set comes out negative, and LowBits restores the same bits.
            out_ << static_cast<std::int64_t>(value);
        } else if constexpr (std::ranges::range<T>) {
            out_ << "[";
            for (const auto& element : value) {
                out_ << std::exchange(separator, ",");
                Write(element);
            }
            out_ << "]";
        } else {
            out_ << "{";
            ForEachMember(value, [&](std::string_view name, const auto& field, auto... /*tag*/) {
                out_ << std::exchange(separator, ",") << "\"" << name << "\":";
                this->Write(field);
            });
            out_ << "}";
        }
    }

private:
    FileWriter& out_;
};

using Json = nlohmann::json;

// The low 64 bits of the integer part. A whole number never passes through a double, which would round an ID.
std::uint64_t LowBits(const Json& number)
{
    if (number.is_number_integer())
        return number.get<std::uint64_t>();
    // fmod keeps the value within the range of the cast, which is undefined beyond it. -2.7 gives
    // magnitude 2 and returns 2^64 - 2, which is -2 once converted to a signed type.
    const auto value = number.get<double>();
    const auto magnitude = static_cast<std::uint64_t>(std::fmod(std::abs(value), 0x1p64));
    return value < 0 ? 0 - magnitude : magnitude;
}

class JsonReader {
public:
    // JSON has to be UTF-8, but the name of a folder need not be. Such a file is read byte for letter.
    explicit JsonReader(std::string_view text) : root_(Json::parse(text, nullptr, false))
    {
        bytewise_ = root_.is_discarded();
        if (bytewise_)
            root_ = Json::parse(Latin1ToUtf8(text), nullptr, false);
    }

    std::optional<ProgVar> RunState() const
    {
        if (root_.is_discarded())
            return std::nullopt;
        // Starts with the initial values, which stay wherever the file says nothing. Valid JSON
        // that is no object, such as 5, therefore yields an initial state.
        ProgVar state;
        Read(root_, state);
        return state;
    }

private:
    void Read(const Json& json, std::string& text) const
    {
        if (json.is_string())
            text = bytewise_ ? Utf8ToLatin1(json.get<std::string>()) : json.get<std::string>();
    }

    static void Read(const Json& json, bool& flag, Interlock /*tag*/)
    {
        flag = json.is_number() && static_cast<std::uint8_t>(LowBits(json)) != 0;
    }

    template <class T>
    void Read(const Json& json, T& value) const
    {
        // bool is also integral, so it has to be caught before Whole. Only the low byte counts,
        // and a flag that is present but no number becomes false.
        if constexpr (std::is_same_v<T, bool>) {
            value = json.is_number() && static_cast<std::uint8_t>(LowBits(json)) == 1;
        } else if constexpr (Whole<T>) {
            if (json.is_number())
                value = static_cast<T>(LowBits(json));
        } else if constexpr (std::is_floating_point_v<T>) {
            if (json.is_number())
                value = json.get<T>();
        } else if constexpr (std::ranges::range<T>) {
            // A vector takes the length of the array, and becomes empty when the member is no
            // array. A fixed array keeps its size: surplus elements are ignored and missing ones
            // keep their initial value.
            const std::size_t count = json.is_array() ? json.size() : 0;
            if constexpr (requires { value.resize(count); })
                value.resize(count);
            for (std::size_t i = 0; i < std::min(count, value.size()); ++i)
                Read(json[i], value[i]);
        } else {
            ForEachMember(value, [&](const char* name, auto& field, auto... tag) {
                if (const auto member = json.find(name); member != json.end())
                    this->Read(*member, field, tag...);
            });
        }
    }

    Json root_;
    bool bytewise_ = false;
};

void MakeSound(ProgVar& state)
{
    Logic_Col1& col1 = state.Logic.Col1;
    // One value out of range resets all of Col1, volumes and counters included, not just that
    // field.
    if (col1.Status > StatusPause || col1.Mode > ModeValve3 || col1.DelayState > DelayRecover)
        col1 = {};
    if (col1.Status == StatusStop)
        col1.Mode = ModeHeating;
    if (col1.ControlValves > HandValve::Tails)
        col1.ControlValves = HandValve::None;
    // 120 becomes 100, and -5 becomes 0.
    col1.PWM = std::clamp<std::int8_t>(col1.PWM, 0, 100);
    for (double* volume : {&col1.Volume, &col1.VolumePWM, &col1.v0_Volume, &col1.v1_Volume, &col1.v2_Volume})
        *volume = std::max(*volume, 0.0);

    // The handle belonged to the process that crashed; 0 stands for a closed port.
    state.Sensors.PortID = 0;
    for (SensorParam& sensor : state.Sensors.Sensor)
        sensor.UpdateCount = std::min(sensor.UpdateCount, CurrentSteps);
}

} // namespace

void WriteRunState(FileWriter& out, const ProgVar& state)
{
    JsonWriter(out).Write(state);
}

std::optional<ProgVar> ParseRunState(std::string_view json)
{
    std::optional<ProgVar> state = JsonReader(json).RunState();
    if (state)
        MakeSound(*state);
    return state;
}

bool IsSuccessor(std::span<const std::string> arguments)
{
    // The switch must come first and the path second; anything after them is ignored.
    return arguments.size() >= 2 && arguments[0] == CrashFileSwitch;
}

std::optional<ProgVar> LoadCrashFile(std::span<const std::string> arguments)
{
    if (!IsSuccessor(arguments))
        return std::nullopt;
    const std::string& path = arguments[1];
    // An unreadable file and an empty one are treated alike: no state, and nothing is deleted.
    const std::string json = ReadFile(path).value_or("");
    if (json.empty())
        return std::nullopt;

    // A mistyped command line must not cost some other file.
    if (std::filesystem::path(path).filename() == CrashFileName)
        unlink(path.c_str());
    // The deletion comes before this, so a Crash.json whose text does not parse goes too.
    return ParseRunState(json);
}

} // namespace kelvara
