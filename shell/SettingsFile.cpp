/*
 * Loads and saves the settings through one walk, ForEachKey, so that both directions share the
 * same groups, names and order. Reader fills each field from a parsed IniFile, and Writer prints
 * each field to a draft that then replaces the real file. Changes can be saved at once or put off
 * by a count of control steps, SaveDelay. The writing path is also meant for use after a crash, so
 * it has to do without the heap.
 */
#include "SettingsFile.h"

#include "Files.h"
#include "IniFile.h"

#include <unistd.h>

#include <cstdio>

namespace kelvara {
namespace {

// The whole file, in its order. The visitor either reads or writes.
template <class Visitor>
void ForEachKey(SettingParam& settings, Limits& limits, Visitor&& file)
{
    file.Group("Logic");
    file.Key("Performance", settings.Performance);
    file.Key("TimeStable", settings.TimeStable);
    file.Key("DelayMode", settings.DelayMode);
    file.Key("TermoNextMode", settings.TermoNextMode);
    file.Key("Col1_MinTermo", settings.Col1_MinTermo);
    file.Key("MaxVolume_v0", settings.MaxVolume_v0);
    file.Key("MaxVolume", settings.MaxVolume);
    file.Key("Valve1_PWM", settings.Valve1_PWM);
    file.Key("Valve2_Stable", settings.Valve2_Stable);
    file.Key("Valve3_PWM", settings.Valve3_PWM);
    file.Key("Valve3_Termo", settings.Valve3_Termo);
    file.Key("Hysteresis_Col3", settings.Hysteresis_Col3);
    file.Key("Check_d6", settings.Check_d6);
    file.Key("Termo_d6", settings.Termo_d6);
    file.Key("Hysteresis_d6", settings.Hysteresis_d6);
    file.Key("Col1_Auto", settings.Col1_Auto);
    file.Key("CheckStopColumn", settings.CheckStopColumn);

    file.Group("Log");
    file.Key("InfoShow", settings.InfoShow);
    file.Key("InfoFile", settings.InfoFile);
    file.Key("WarnShow", settings.WarnShow);
    file.Key("WarnFile", settings.WarnFile);
    file.Key("ErrShow", settings.ErrShow);
    file.Key("ErrFile", settings.ErrFile);
    file.Key("AutoScroll", settings.LogAutoScroll);
    file.Key("CheckSavesSec", settings.CheckSavesSec);
    file.Key("CheckModify", settings.CheckModify);
    file.Key("CheckMaxTermo", settings.CheckMaxTermo);
    file.Key("CheckSensorErr", settings.CheckSensorErr);
    file.Key("SavesSec", settings.SavesSec);
    file.Key("Modify", settings.Modify);
    file.Key("MaxTermo", settings.MaxTermo);

    file.Group("Graph");
    // The names are Color0, Color1 and so on, by position, so reordering settings.Color would give
    // saved colours to other entries. FixedText builds them without the heap.
    int number = 0;
    for (Colour& colour : settings.Color)
        file.Key(FixedText<15>() << "Color" << number++, colour);
    file.Key("NewDay", settings.NewDay);
    // The Log group has an AutoScroll as well; only the group keeps the two apart.
    file.Key("AutoScroll", settings.GraphAutoScroll);

    file.Group("Sensor");
    file.Key("PortName", settings.Sensor.PortName);
    file.Key("Serial", settings.Sensor.Serial);
    file.SensorList(settings.Sensor.SensorList);

    file.Group("WinMain");
    file.Key("d1_Limit", limits.d1_Limit);
    file.Key("d2_Limit", limits.d2_Limit);
    file.Key("d3_Limit", limits.d3_Limit);
    file.Key("d4_Limit", limits.d4_Limit);
    file.Key("d5_LimitMax", limits.d5_LimitMax);
    file.Key("d5_LimitMin", limits.d5_LimitMin);
}

class Reader {
public:
    explicit Reader(std::string_view content) : ini_(content) {}

    void Group(std::string_view name) { group_ = name; }

    // A number is cut to the width of its field; a flag is set by anything but 0.
    template <class Field>
    void Key(std::string_view key, Field& field)
    {
        // A missing key leaves the field alone, but a key whose value has no number sets it to 0.
        // In an unsigned field of 8 bits, 300 would become 300 - 256 = 44.
        const std::optional<std::string_view> text = ini_.Text(group_, key);
        if (!text)
            return;
        if constexpr (std::is_same_v<Field, std::string>)
            field = *text;
        else
            field = static_cast<Field>(IniFile::ToNumber(*text));
    }

    // Goes by the keys that exist, because SensorsCount may be any number.
    void SensorList(std::vector<SensorConf>& list)
    {
        // Stays 0 when SensorsCount is missing, and then no sensor is accepted.
        std::int64_t count = 0;
        Key("SensorsCount", count);

        // Sorted by number, since the keys come in text order, where "id_10" is before "id_2".
        std::map<std::int64_t, SensorConf> byNumber;
        for (const auto& [key, value] : ini_.Keys(group_)) {
            // IniFile stores keys in lower case, hence "id_". Other keys give 0 and are dropped by
            // the range check.
            const std::int64_t number = key.starts_with("id_") ? IniFile::ToNumber(key.substr(3)) : 0;
            if (number < 1 || number > count)
                continue;
            SensorConf sensor;
            Key("ID_" + std::to_string(number), sensor.ID);
            Key("Use_" + std::to_string(number), sensor.Use);
            if (sensor.ID != 0)
                byNumber[number] = sensor;
        }

        // Unlike a plain key, the list is replaced even when the file holds no sensors.
        list.clear();
        for (const auto& [number, sensor] : byNumber)
            list.push_back(sensor);
    }

private:
    IniFile ini_;
    // A view is enough, because ForEachKey passes string literals.
    std::string_view group_;
};

class Writer {
public:
    // Without the mark, IniFile would take the UTF-8 values for ISO 8859-1 when reading them back.
    explicit Writer(FileWriter& out) : out_(out) { out_ << ByteOrderMark << "\n"; }

    void Group(std::string_view name) { out_ << "[" << name << "]\n"; }
    void Key(std::string_view key, const auto& value) { out_ << key << " = " << value << "\n"; }

    void SensorList(const std::vector<SensorConf>& list)
    {
        // Counts the entries without an ID too, because the numbers below keep their gaps. IDs 5,
        // 0, 7 are written as SensorsCount 3 with ID_1 and ID_3; a smaller count would make Reader
        // drop ID_3.
        Key("SensorsCount", std::ssize(list));
        int number = 0;
        for (const SensorConf& sensor : list) {
            ++number;
            if (sensor.ID == 0)
                continue;
            Key(FixedText<15>() << "ID_" << number, sensor.ID);
            Key(FixedText<15>() << "Use_" << number, static_cast<int>(sensor.Use));
        }
    }

private:
    FileWriter& out_;
};

} // namespace

SettingsFile::SettingsFile(const std::string& folder, SettingParam& settings, Limits& limits, Logger& log)
    : path_(folder + "Setting.ini"), draftPath_(path_ + ".new"), settings_(settings), limits_(limits), log_(log)
{}

void SettingsFile::LoadSettings()
{
    ForEachKey(settings_, limits_, Reader(ReadFile(path_).value_or("")));
}

void SettingsFile::SaveSettings()
{
    if (!Write())
        log_.AddLog(SettingsNotSaved, LogLevel::Warning);
}

void SettingsFile::CheckSaveDelay()
{
    // SaveSettingsLater sets the count to 0, and ten calls raise it to 10. The eleventh saves and
    // moves it to 11, which is no longer pending. A further change starts again from 0, so a
    // series of changes is saved once, after it has settled.
    if (SaveDelay == StepsBeforeSave)
        SaveSettings();
    if (IsSavePending())
        ++SaveDelay;
}

// The old file is replaced only by one that is complete and on the disk, so a power cut leaves one or the other.
bool SettingsFile::Write() const
{
    FileWriter draft(draftPath_.c_str());
    ForEachKey(settings_, limits_, Writer(draft));
    draft.Sync();
    // The rename is tried only when Finish succeeds. It replaces the old file in a single step, so
    // a reader finds either the old or the new one.
    if (draft.Finish() && std::rename(draftPath_.c_str(), path_.c_str()) == 0)
        return true;
    unlink(draftPath_.c_str());
    return false;
}

} // namespace kelvara
