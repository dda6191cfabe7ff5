/*
 * Tests the event log and the temperature log with files in a temporary folder. LogTest is itself
 * the view that the log shows its rows in, and passes them to rows for the checks. TermoLogTest
 * takes one step at a time and gets back only the text which that step added.
 */
#include "Log.h"
#include "Support.h"
#include "TermoLog.h"

#include <gmock/gmock.h>

namespace kelvara::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::MatchesRegex;

struct LogTest : testing::Test, LogView {
    LogTest()
    {
        state.LogInfo_FileName = folder / "Log/events.log";
        log.ShowIn(this);
    }

    void AddRow(std::string_view text, LogLevel icon) override { rows.AddLog(text, icon); }
    void SelectLastRow() override { ++selections; }

    TempFolder folder;
    ProgVar state;
    SettingParam settings;
    RecordingLog rows;
    int selections = 0;
    int wakeUps = 0;
    Log log{state, settings, [this] { ++wakeUps; }};
};

TEST_F(LogTest, EachLevelGoesWhereItsSettingsSay)
{
    // This leaves info to be shown only and a warning to be written only, while an error goes
    // nowhere.
    settings.InfoFile = settings.WarnShow = settings.ErrShow = settings.ErrFile = false;
    log.AddLog("info", LogLevel::Info);
    log.AddLog("warning", LogLevel::Warning);
    log.AddLog("error", LogLevel::Error);
    log.AddLog("", LogLevel::Info);
    EXPECT_THAT(rows.Take(), ElementsAre(MatchesRegex(R"(I \[..:..:..\]  info)")));
    // The three bytes skipped are the byte order mark.
    EXPECT_THAT(folder.Read("Log/events.log").substr(3), MatchesRegex("\\[../../20.. ..:..:..\\]  warning\n"));
    EXPECT_EQ(selections, 1);
}

TEST_F(LogTest, AFullDiskShowsEvenWhenWarningsAreHidden)
{
    settings.WarnShow = settings.LogAutoScroll = false;
    // /dev/full opens but refuses each write; the warning about it follows the row of the entry
    // that failed.
    for (const char* file : {"/dev/full", ""}) {
        state.LogInfo_FileName = file;
        log.AddLog("text", LogLevel::Error);
    }
    EXPECT_THAT(rows.Take(),
                ElementsAre(EndsWith("text"), MatchesRegex("W .*]  Ошибка записи в лог-файл"), EndsWith("text")));
    EXPECT_EQ(selections, 0);
}

TEST_F(LogTest, PostedEntriesWaitForTheGuiThreadAndKeepTheirOrder)
{
    // Joining at once makes the entries and the plain wakeUps counter safe to look at from this
    // thread.
    std::jthread([this] {
        log.PostLogEvent("first", LogLevel::Error);
        log.PostLogEvent("second", LogLevel::Info);
    }).join();
    EXPECT_EQ(wakeUps, 2);
    EXPECT_TRUE(rows.Take().empty());
    log.OnLogEvent();
    log.OnLogEvent();
    EXPECT_THAT(rows.Take(), ElementsAre(MatchesRegex("E .*first"), MatchesRegex("I .*second")));
}

struct TermoLogTest : testing::Test {
    TermoLogTest() { state.LogTermo_FileName = folder / "termo.log"; }

    // The line of this step, if it has one.
    std::string Step()
    {
        // The first line brings the byte order mark with it, so at least that length is skipped.
        // The min below keeps substr in range while the file is still empty.
        const std::size_t before = std::max(folder.Read("termo.log").size(), ByteOrderMark.size());
        log.WriteTermoLog(SomeMorning);
        const std::string after = folder.Read("termo.log");
        return after.substr(std::min(before, after.size()));
    }

    TempFolder folder;
    ProgVar state;
    SettingParam settings;
    TermoLog log{state, settings};
};

TEST_F(TermoLogTest, EveryTenthStepHasALineOfAlignedFields)
{
    // Otherwise the faulty d3 would call for a line at each step.
    settings.CheckSensorErr = false;
    state.Sensors.Sensor = {{.ID = 0x28, .Use = SensorUse::Vent, .Termo = 253},
                            {.ID = 0x28, .Use = SensorUse::Column, .Flag = FlagFault},
                            {.ID = 0x10, .Use = SensorUse::Free, .Termo = -5}};
    // Fields are padded by characters, not bytes: the degree sign and the Cyrillic letters take
    // two bytes each in UTF-8.
    const std::string line = "[07/03/2024 09:05:03]  d1 25.3 °C      d2 не назначен  d3 ошибка       "
                             "d4 не назначен  d5 не назначен  d6 -0.5 °C\n";
    for (int step = 1; step <= 20; ++step)
        EXPECT_EQ(Step(), step % 10 == 0 ? line : "") << step;
}

TEST_F(TermoLogTest, WhatElseCallsForALine)
{
    // With this off, the interval of 1 below must have no effect.
    settings.CheckSavesSec = false;
    settings.SavesSec = 1;
    // A change of 50 tenths calls for one line, after which the new value is the one compared
    // with. A value above the maximum or a fault calls for a line at each step. The fall of 65535
    // does not fit in sixteen bits, so the difference needs a wider type.
    const std::tuple<const char*, SensorParam, int> cases[] = {
        {"small change", {.Termo = 749, .TermoLog = 700, .UpdateCount = 1}, 0},
        {"rise", {.Termo = 750, .TermoLog = 700, .UpdateCount = 1}, 1},
        {"fall", {.Termo = -32768, .TermoLog = 32767, .UpdateCount = 1}, 1},
        {"at the maximum", {.Termo = 1000, .TermoLog = 1000, .UpdateCount = 1}, 0},
        {"above it", {.Termo = 1001, .TermoLog = 1000, .UpdateCount = 1}, 3},
        {"stale", {.Termo = 1200}, 0},
        {"faulty", {.Flag = FlagFault}, 3},
    };
    for (auto [name, sensor, linesInThreeSteps] : cases) {
        sensor.ID = 0x28;
        sensor.Use = SensorUse::Mash;
        state.Sensors.Sensor = {sensor};
        // The order in which the three steps run is not fixed, but only line ends are counted.
        EXPECT_EQ(std::ranges::count(Step() + Step() + Step(), '\n'), linesInThreeSteps) << name;
    }
}

} // namespace
} // namespace kelvara::test
