/*
 * Checks that the run state survives the way into a crash file and back, and that nonsense in such
 * a file starts nothing. Written turns a ProgVar into JSON text and ParseRunState turns text back,
 * with no result for broken JSON and initial values for members it can't use. LoadCrashFile takes
 * the file from the command line and, in some cases, deletes it.
 */
#include "CrashFile.h"
#include "Support.h"

#include <gmock/gmock.h>

#include <cmath>

namespace kelvara::test {
namespace {

using testing::HasSubstr;

// ID holds the same eight bytes as SN, the type lowest and the CRC highest; a CRC of 255 sets the
// sign bit, hence the negative number.
constexpr std::string_view RunningJson =
    R"({"LogInfo_FileName":"/л\"\\\n\u001f","LogTermo_FileName":"t","Sensors":{"Sensor":[{"SN":{"Type":40,)"
    R"("Number":[1,2,3,4,5,6],"CRC":255},"ID":-70363229389192920,"Use":3,"Termo":-5,"TermoLog":6,"CountErr":7,)"
    R"("CountNoUpdate":8,"Count85Err":65535,"UpdateCount":4,"Flag":40}],"CurrentSensor":1,"PortID":0,"Flags":0},)"
    R"("Logic":{"Alarm":0,"Col1":{"Status":1,"Mode":4,"ControlValves":0,"PWM":80,"CounterPWM":9,"DelayState":2,)"
    R"("CountDelay":100,"Volume":0.2777777778,"VolumePWM":1e-05,"v0_Volume":0,"v1_Volume":1000,"v2_Volume":2.5,)"
    R"("v2_CloseState":1},"Col2":{"Work":1},"Col3":{"Work":1,"PinMax":0,"PinMin":0,"OldMax":1,"OldMin":0},)"
    R"("d6_Pin":0},"Crash":{"Count":2,"Err":"e"}})";

ProgVar Running()
{
    const auto id = static_cast<SensorID>(0xFF06'0504'0302'0128);
    return {.LogInfo_FileName = "/л\"\\\n\x1F",
            .LogTermo_FileName = "t",
            .Sensors = {.Sensor = {{id, SensorUse::Column, -5, 6, 7, 8, 65535, 4, 40}}, .CurrentSensor = 1},
            .Logic = {.Col1 = {StatusRun, ModeValve2, HandValve::None, 80, 9, DelayStable, 100, 0.2777777778, 1e-5, 0,
                               1000, 2.5, true},
                      .Col2 = {true},
                      .Col3 = {.Work = true, .OldMax = true}},
            .Crash = {2, "e"}};
}

std::string Written(const ProgVar& state)
{
    const TempFolder folder;
    FileWriter file((folder / "state").c_str());
    WriteRunState(file, state);
    EXPECT_TRUE(file.Finish());
    return folder.Read("state");
}

TEST(CrashFile, IsWrittenAndReadMemberForMember)
{
    EXPECT_EQ(Written(Running()), RunningJson);
    EXPECT_EQ(ParseRunState(RunningJson), Running());

    ProgVar odd;
    // The volume is written with ten digits, minus zero as 0, and NaN, which JSON lacks, as null.
    odd.Logic.Col1 = {.Volume = 1000.0 / 3600, .VolumePWM = -0.0, .v0_Volume = NAN};
    EXPECT_THAT(Written(odd), HasSubstr(R"("Volume":0.2777777778,"VolumePWM":0,"v0_Volume":null)"));
}

TEST(CrashFile, CarriesALongListAndAFolderNameThatIsNotUtf8)
{
    ProgVar state = Running();
    state.LogInfo_FileName = "/home/\xEA\xF3\xE1/Log";
    state.Crash.Err = "Билд";
    state.Sensors.Sensor.resize(500, state.Sensors.Sensor[0]);
    EXPECT_EQ(ParseRunState(Written(state)), state);
}

TEST(CrashFile, MembersOfTheWrongKindKeepTheirInitialValue)
{
    const std::optional<ProgVar> state = ParseRunState(
        R"({"LogInfo_FileName":5,"Logic":[1],"Crash":{"Count":258.9,"Err":null},"Sensors":{"CurrentSensor":-1.5,)"
        R"("Sensor":[7,{"SN":{"Type":16,"Number":[1,0,0,0,0,0,9]},"Use":"1"},{"ID":40,"SN":{"Type":16}}]}})");
    // 258.9 loses its fraction and wraps to 2 in eight bits, and -1.5 becomes -1. The 7 still
    // takes a place in the list. Type 16 with Number 1 gives 0x110, the seventh number being
    // ignored; where ID is given, it wins over SN.
    EXPECT_EQ(state, (ProgVar{.Sensors = {{{}, {.ID = 0x110}, {.ID = 40}}, -1}, .Crash = {.Count = 2}}));
}

TEST(CrashFile, NonsenseOpensNoValve)
{
    // These are all valid JSON, so the result is the initial state and not an empty optional. The
    // deep brackets must not use up the stack, and 1e300 fits no integer, so converting it
    // unchecked would be undefined.
    const std::string harmless[] = {
        "17",
        std::string(100000, '[') + std::string(100000, ']'),
        R"({"Logic":{"Col1":{"Status":3,"Mode":2,"PWM":100,"ControlValves":1}}})",
        R"({"Logic":{"Col1":{"Status":1,"Mode":6,"PWM":100}}})",
        R"({"Logic":{"Col1":{"Status":0,"Mode":4,"ControlValves":4,"PWM":-9,"VolumePWM":-1}}})",
        R"({"Logic":{"Col1":{"Status":1e300,"CountDelay":-1e300},"Col2":{"Work":2}},"Sensors":{"PortID":3}})",
    };
    for (const std::string& json : harmless)
        EXPECT_EQ(ParseRunState(json), ProgVar{}) << json.substr(0, 100);

    // Alarm leans the other way: a 2 raises it, while a Work of 2 above starts nothing.
    EXPECT_TRUE(ParseRunState(R"({"Logic":{"Alarm":2}})")->Logic.Alarm);
    EXPECT_FALSE(ParseRunState("[1e999]"));
    // Each prefix lacks at least the last brace, so none is complete JSON.
    for (std::size_t length = 0; length < RunningJson.size(); length += 7)
        EXPECT_FALSE(ParseRunState(RunningJson.substr(0, length))) << length;
}

TEST(CrashFile, OnlyOneThatIsNamedSoAndWasReadIsDeleted)
{
    struct Case {
        const char* option;
        const char* name;
        const char* content;
        bool loaded;
        bool kept;
    };
    // Broken JSON is deleted although it could not be loaded, while an empty file is kept.
    // Other.json is loaded but kept for its name, and the option must have its capitals.
    const Case cases[] = {
        {"/CrashFile", "Crash.json", "{}", true, false}, {"/CrashFile", "Crash.json", "{", false, false},
        {"/CrashFile", "Crash.json", "", false, true},   {"/crashfile", "Crash.json", "{}", false, true},
        {"/CrashFile", "Other.json", "{}", true, true},  {"/CrashFile", "Setting.ini", "[Log]", false, true},
    };
    for (const Case& c : cases) {
        const TempFolder folder;
        folder.Write(c.name, c.content);
        const std::vector<std::string> arguments{c.option, folder / c.name, "ignored"};
        EXPECT_EQ(LoadCrashFile(arguments).has_value(), c.loaded) << c.name << c.content;
        EXPECT_EQ(folder.Has(c.name), c.kept) << c.name << c.content;
    }
}

} // namespace
} // namespace kelvara::test
