/*
 * Runs SettingsFile on real files in a temporary folder: what it writes by default, how it reads
 * edited or damaged text, and how it replaces the old file. Load writes Setting.ini, resets the
 * two structures that the object fills, and has it read the text into them. The wrapped fsync lets
 * a test look into the folder in the middle of a save.
 */
#include "SettingsFile.h"
#include "DiskQuota.h"
#include "Support.h"

#include <gmock/gmock.h>

#include <functional>
#include <random>

namespace {
std::function<void()> onSync;
}

// The linker's --wrap sends the program's fsync here.
extern "C" int __wrap_fsync(int /*file*/)
{
    // The hook is empty outside one test, and calling an empty std::function would throw.
    if (onSync)
        onSync();
    return 0;
}

namespace kelvara::test {
namespace {

using testing::ElementsAre;

constexpr std::string_view DefaultFile =
    "\xEF\xBB\xBF\n[Logic]\nPerformance = 1000\nTimeStable = 2\nDelayMode = 10\nTermoNextMode = 740\n"
    "Col1_MinTermo = 500\nMaxVolume_v0 = 10\nMaxVolume = 1000\nValve1_PWM = 100\nValve2_Stable = 4\nValve3_PWM = 50\n"
    "Valve3_Termo = 900\nHysteresis_Col3 = 5\nCheck_d6 = 1\nTermo_d6 = 500\nHysteresis_d6 = 20\nCol1_Auto = 0\n"
    "CheckStopColumn = 0\n[Log]\nInfoShow = 1\nInfoFile = 1\nWarnShow = 1\nWarnFile = 1\nErrShow = 1\nErrFile = 1\n"
    "AutoScroll = 1\nCheckSavesSec = 1\nCheckModify = 1\nCheckMaxTermo = 1\nCheckSensorErr = 1\nSavesSec = 10\n"
    "Modify = 50\nMaxTermo = 1000\n[Graph]\nColor0 = 16777215\nColor1 = 12632256\nColor2 = 32768\nColor3 = 6881490\n"
    "Color4 = 255\nColor5 = 4227072\nColor6 = 16744448\nColor7 = 12615680\nColor8 = -15540206\nNewDay = 1\n"
    "AutoScroll = 1\n[Sensor]\nPortName = \nSerial = 0\nSensorsCount = 0\n[WinMain]\nd1_Limit = 900\nd2_Limit = 900\n"
    "d3_Limit = 800\nd4_Limit = 752\nd5_LimitMax = 900\nd5_LimitMin = 800\n";

struct SettingsFileTest : testing::Test {
    void Load(std::string_view content)
    {
        folder.Write("Setting.ini", content);
        // Otherwise a key missing from the new text would keep its value from an earlier Load.
        settings = {};
        limits = {};
        file.LoadSettings();
    }

    TempFolder folder;
    SettingParam settings;
    Limits limits;
    RecordingLog log;
    SettingsFile file{folder.Path(), settings, limits, log};
};

TEST_F(SettingsFileTest, WithoutAFileTheDefaultsHoldAndAreSavedByteForByte)
{
    file.LoadSettings();
    EXPECT_FALSE(folder.Has("Setting.ini"));
    file.SaveSettings();
    EXPECT_EQ(folder.Read("Setting.ini"), DefaultFile);
}

TEST_F(SettingsFileTest, ReadsAFileEditedByHand)
{
    // The first of two equal keys wins, so Performance is 7, and the second [Logic] is ignored, or
    // MaxVolume would be 1. 300 wraps in eight bits to 300 - 256 = 44 and -1 in sixteen to 65535,
    // but 256 as a switch is true. A bare \r ends a line too.
    Load("stray = 1\r[LOGIC]\r\nperformance=7 ml\n;TimeStable = 9\n\tValve1_PWM\t= 300 \nPerformance = 8\nCheck_d6 =\n"
         "Col1_Auto = 256\nnonsense\n[Log]\nDelayMode = 1\nModify = -1\nAutoScroll = 0\n[Logic]\nMaxVolume = 1\n"
         "[Sensor]\nPortName = tty\xE9\n[WinMain]\nd2_Limit = 2\nd1_Limit = 1\nd3_Limit = 3\n"
         "d5_LimitMin = 6\nd5_LimitMax = 7\nd4_Limit = -5");

    SettingParam expected;
    expected.Performance = 7;
    expected.Valve1_PWM = 44;
    expected.Check_d6 = false;
    expected.Col1_Auto = true;
    expected.Modify = 65535;
    expected.LogAutoScroll = false;
    expected.Sensor.PortName = "ttyé";
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(limits, (Limits{1, 2, 3, -5, 7, 6}));
}

TEST_F(SettingsFileTest, SensorsGoByTheirNumbersWhateverTheCount)
{
    // With a count of 9 only ID_2 is left: 10 is beyond it, ID_3 is zero, and ID_01 and ID_0 do
    // not count. The huge count lets 10 in, after 2 although it comes first in the file, and
    // saving renumbers them 1 and 2.
    const std::string keys = "ID_10 = -9223372036854775767\nUse_10 = 6\nID_3 = 0\nID_2 = 40\nID_01 = 41\nID_0 = 42\n";
    Load("[Sensor]\nSensorsCount = 9\n" + keys);
    EXPECT_THAT(settings.Sensor.SensorList, ElementsAre(SensorConf{40}));

    Load("[Sensor]\nSensorsCount = 2147483647\n" + keys);
    file.SaveSettings();
    EXPECT_THAT(
        folder.Read("Setting.ini"),
        testing::HasSubstr("SensorsCount = 2\nID_1 = 40\nUse_1 = 0\nID_2 = -9223372036854775767\nUse_2 = 6\n["));
}

TEST_F(SettingsFileTest, WhateverADamagedFileGivesSurvivesASave)
{
    std::mt19937 random(1);
    constexpr std::string_view Junk = "[]=;-\r\n 99999999\xFF";
    for (int round = 0; round < 100; ++round) {
        std::string damaged(DefaultFile);
        for (int i = 0; i < 20; ++i)
            damaged.insert(random() % damaged.size(), random() % 30, Junk[random() % Junk.size()]);
        Load(damaged);
        // A copy, since the next Load resets both structures.
        const std::pair loaded{settings, limits};
        file.SaveSettings();
        Load(folder.Read("Setting.ini"));
        ASSERT_EQ(std::pair(settings, limits), loaded) << damaged;
    }
}

TEST_F(SettingsFileTest, TheNewFileIsOnTheDiskBeforeItReplacesTheOld)
{
    Load("[Logic]\n");
    std::vector<std::string> atSync;
    // At the last sync the old file must still be in place and the new one complete. Renaming
    // before that sync, or writing after it, would change one of the two texts.
    onSync = [&] { atSync = {folder.Read("Setting.ini"), folder.Read("Setting.ini.new")}; };
    file.SaveSettings();
    // The hook refers to locals of this test, and the global would outlive them.
    onSync = {};
    EXPECT_THAT(atSync, ElementsAre("[Logic]\n", DefaultFile));
}

TEST_F(SettingsFileTest, AFailedSaveKeepsTheOldFile)
{
    Load("[Logic]\n");
    {
        // The defaults need far more than 100 bytes, so the write breaks off. The block lifts the
        // limit again before the checks.
        const DiskQuota quota(100);
        file.SaveSettings();
    }
    EXPECT_EQ(folder.Read("Setting.ini"), "[Logic]\n");
    EXPECT_THAT(folder.Find(""), ElementsAre("Setting.ini"));
    EXPECT_THAT(log.Take(), ElementsAre("W Не удалось сохранить настройки в файле"));
}

TEST_F(SettingsFileTest, AChangeIsSavedOnceAtTheEleventhStepAfterTheLast)
{
    std::vector<int> savedAt;
    for (int step = 1; step <= 200; ++step) {
        file.CheckSaveDelay();
        // Removing the file each time makes every further save show up as a new one.
        if (std::filesystem::remove(folder / "Setting.ini"))
            savedAt.push_back(step);
        // The request at 20 alone would be served at 31. The one at 28 starts the count again, and
        // as it comes after that step's check, the eleventh check is at 28 + 11 = 39.
        if (step == 20 || step == 28)
            file.SaveSettingsLater();
        EXPECT_EQ(file.IsSavePending(), step >= 20 && step < 39) << step;
    }
    EXPECT_THAT(savedAt, ElementsAre(39));
}

} // namespace
} // namespace kelvara::test
