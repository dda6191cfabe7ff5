// The executable that ships, on the stand-in hardware, used as an operator would.
#include "CrashFile.h"
#include "GpioFolder.h"
#include "Rig.h"

#include <gmock/gmock.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <csignal>

namespace kelvara::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

enum Pin {
    Col1 = 17,
    Valve0 = 27,
    Valve1 = 22,
    Valve2 = 10,
    Valve3 = 9,
    Col2 = 11,
    TooWarm = 25,
    TooCold = 8,
    Alarm = 23
};

constexpr const char* SettingsTitle = "Основные настройки";
constexpr const char* SensorsTitle = "Настройки датчиков";

// Places to click in the main window, in pixels. The menu bar's y is negative because the origin
// lies below it.
constexpr Spot MenuBar{40, -14};
constexpr Spot VentLimit{410, 18};
constexpr Spot VentLimitStart{379, 18};
constexpr Spot VentLimitUp{460, 11};
constexpr Spot CondenserLimit{410, 58};
constexpr Spot StillLimit{410, 438};
constexpr Spot TailsToggle{424, 334};
constexpr Spot StartCol1{64, 372};
constexpr Spot StopCol1{320, 372};
constexpr Spot SkipCol1{448, 372};
constexpr Spot StartCol2{120, 484};
constexpr Spot StartCol3{120, 632};
constexpr Spot StopCol3{364, 632};
constexpr Spot OnGraph{700, 200};
constexpr Spot OnLog{700, 600};

// Looks through the process's tasks, whose folders are named by thread id. The kernel ends the
// name in comm with a newline, so the comparison needs one too. A missing thread throws, so that
// no signal goes to a made-up id.
pid_t ThreadNamed(pid_t process, const std::string& name)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task")) {
        if (ReadFile(task.path() / "comm") == name + "\n")
            return std::stoi(task.path().filename());
    }
    throw std::runtime_error("no thread named " + name);
}

struct Program : testing::Test, Rig {
    // The sensor-6 output is left out, so that only the columns' pins switch.
    void StartWith(const std::string& logicSettings)
    {
        // The caller's lines land in the [Logic] section, so they need no heading, but each must
        // end with a newline.
        Preset("[Logic]\nCheck_d6 = 0\nCol1_MinTermo = 0\n" + logicSettings);
        Start();
        AwaitTemperatures();
    }

    // Three skips take column 1 from its start to the drawing through valve 1. Waiting for the
    // pins makes sure that the last click has been handled before a test goes on.
    void SkipToValve1()
    {
        ClickDesk(StartCol1);
        for (int mode = 0; mode < 3; ++mode)
            ClickDesk(SkipCol1);
        AwaitPins({Col1, Valve1});
    }

    // The command that runs the program without the launcher: on these pins, and with no sensors.
    static std::vector<std::string> OnPins(const sim::GpioFolder& gpio, const std::vector<std::string>& command)
    {
        std::vector<std::string> words{"bwrap", "--dev-bind", "/", "/", "--tmpfs", "/sys/class"};
        words.insert(words.end(), {"--bind", gpio.Path(), "/sys/class/gpio"});
        words.insert(words.end(), command.begin(), command.end());
        return words;
    }

    // The pins in the order in which they went on, repeats included. Pin 4 is left out because it
    // keeps pulsing through a run.
    std::vector<int> SwitchedOn()
    {
        std::vector<int> pins;
        for (const Switch& change : Switches()) {
            if (change.on && change.pin != 4)
                pins.push_back(change.pin);
        }
        return pins;
    }

    // For a run that is drawing through valve 1.
    void ExpectRestartAfter(const std::function<void()>& fault)
    {
        // Counted before the fault, since the pins alone prove nothing: column 1 and valve 1 are
        // on before the crash as well as after the restart.
        const std::size_t switches = SwitchedOn().size();
        fault();
        ASSERT_TRUE(WaitUntil([&] { return SwitchedOn().size() == switches + 3; })); // the alarm pulse, then the two
        AwaitPins({Col1, Valve1});
    }
};

TEST_F(Program, LogsTemperaturesAndClosesCleanly)
{
    Start();
    AwaitTemperatures();
    // Here the sensor-6 output is not switched off in the settings, and so pin 24 comes on.
    AwaitPins({24});
    PressCloseBox();
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_THAT(PinsOn(), IsEmpty());
    EXPECT_EQ(EventLog(), "");
}

TEST_F(Program, PulsesDrawsTheGraphShowsTheLogAndSavesByItself)
{
    constexpr std::uint32_t VentCurve = 0xD20069;
    constexpr std::uint32_t InfoIcon = 0x1F74D0;
    StartWith("");
    // One click raises the limit by a tenth of a degree, from 900 to the 901 expected in the file.
    // Nothing presses OK or closes the program, so it must have saved this unasked.
    ClickDesk(VentLimitUp);
    ClickDesk(StartCol2);
    AwaitColour(VentCurve, {900, 300}, {974, 450});
    AwaitColour(InfoIcon, {516, 520}, {546, 560});
    EXPECT_TRUE(WaitUntil([&] { return Contains(folder.Read("Setting.ini"), "d1_Limit = 901\n"); }));

    // A busy machine may distort some pulses, but not all of them.
    const auto isHalfSecondPulse = [](const Switch& rise, const Switch& fall) {
        // The pulse may be off by less than 0.05 s: a rise at 3.00 and a fall at 3.52 pass, a fall
        // at 3.60 does not.
        return rise.pin == 4 && rise.on && fall.pin == 4 && std::abs(fall.seconds - rise.seconds - 0.5) < 0.05;
    };
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<Switch> switches = Switches();
        return std::ranges::adjacent_find(switches, isHalfSecondPulse) != switches.end();
    }));
}

TEST_F(Program, OkSavesTheSettingsAndThenOnlyYesStopsAColumn)
{
    StartWith("");
    ClickDesk(StartCol3);
    ClickDesk(MenuBar);
    ChooseFromMenu(1);
    const std::string settings = AwaitWindow(SettingsTitle);
    Click(settings, {100, 536}); // ask before a stop
    Click(settings, {260, 582});
    // Zero windows of this title means that it has closed. The file is read only after that.
    AwaitWindow(SettingsTitle, 0);
    ASSERT_THAT(folder.Read("Setting.ini"), HasSubstr("CheckStopColumn = 1\n"));

    // No comes first. The second turn then starts by checking that the column is still running,
    // and its Yes must stop it.
    for (const char* answer : {"alt+n", "alt+y"}) {
        AwaitPins({TooCold});
        ClickDesk(StopCol3); // after a stop it would be disabled, and no box would open
        // The box bears the main window's title, so it is there when two such windows are.
        Keys(AwaitWindow(MainTitle, 2), {answer});
    }
    AwaitPins({});
}

TEST_F(Program, RunsAllThreeColumns)
{
    // Tiny volumes and no settling time let the column pass through its valves in seconds. Valve 1
    // is finished at a MaxVolume of 2, which the event log gives as 0.002 litres.
    StartWith("Performance = 3600\nTimeStable = 0\nDelayMode = 1\nMaxVolume_v0 = 1\nMaxVolume = 2\n"
              "Valve2_Stable = 0\nValve3_PWM = 100\n");
    ClickDesk(StartCol3);
    AwaitPins({TooCold});
    ClickDesk(StartCol2);
    AwaitPins({TooCold, Col2});
    ClickDesk(StartCol1);
    AwaitPins({TooCold, Col2, Col1});

    // The new reading of sensor 3 moves column 1 on to valve 2, and the next one to valve 3.
    Tell("set 3 78");
    AwaitPins({TooCold, Col2, Col1, Valve2});
    Tell("set 3 81");
    AwaitPins({TooCold, Col2, Col1, Valve3});
    Tell("set 3 90\nset 4 75.2\nset 5 91");
    AwaitPins({TooWarm});

    // The history also shows valves 0 and 1, which open and shut between two of the awaited
    // states.
    EXPECT_EQ(SwitchedOn(), (std::vector<int>{TooCold, Col2, Col1, Valve0, Valve1, Valve2, Valve3, TooWarm}));
    EXPECT_THAT(EventLog(), HasSubstr("Работа клапана 1 завершена. Отобрано 0.002 литров."));
}

TEST_F(Program, AnOpenBoxDoesNotBlindTheEmergencyCheck)
{
    StartWith("CheckStopColumn = 1\n");
    ClickDesk(StartCol2);
    ClickDesk(StartCol1);
    AwaitPins({Col1, Col2});
    ClickDesk(StopCol1);
    const std::string box = AwaitWindow(MainTitle, 2);
    // The box is still unanswered here, so the alarm must come from a check that goes on behind
    // it.
    Tell("set 1 95");
    AwaitPins({Alarm});

    Keys(box, {"alt+y"});
    ClickDesk(StartCol1); // if Yes had unlocked the button, its refusal would be logged and block the next click
    ClickDesk(StartCol3);
    // Column 3 starting shows that the click before it has been dealt with too, so the log can be
    // read now.
    AwaitPins({Alarm, TooCold});
    EXPECT_THAT(EventLog(), testing::Not(HasSubstr("Для запуска")));
}

struct EndedBy : Program, testing::WithParamInterface<int> {};

// Valve 3 is opened by hand and a limit is typed but not saved, then a refused start puts up a
// box. The signal must end all that as a normal close would, with exit code 0. The typed 21.5 is
// stored in tenths, as 215.
TEST_P(EndedBy, ASignalShutsTheValveAndSavesTheLimitEvenUnderABox)
{
    StartWith("");
    ClickDesk(TailsToggle);
    AwaitPins({Valve3});
    Keys(AwaitWindow(MainTitle), {"shift"}); // with no window manager, a click does not make it the active window
    ClickDesk(StillLimit);
    Keys(AwaitWindow(MainTitle), {"ctrl+a", "2", "1", "period", "5"});
    ClickDesk(StartCol2); // refused: the still is above that
    const pid_t program = ProgramPid(2);

    kill(program, GetParam());
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_THAT(PinsOn(), IsEmpty());
    EXPECT_THAT(folder.Read("Setting.ini"), HasSubstr("d4_Limit = 215\n"));
}

// The signal's short name, such as TERM, becomes part of the test's name, which may hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(Program, EndedBy, testing::Values(SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGXCPU, SIGPWR),
                         [](const auto& signal) { return sigabbrev_np(signal.param); });

TEST_F(Program, NoOtherSignalEndsOrSuspendsARun)
{
    // Left out are the six that end a run properly, the two that no program can catch, and those
    // that report a crash.
    const std::set<int> others{SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGXCPU, SIGPWR,  SIGKILL, SIGSTOP,
                               SIGSEGV, SIGFPE, SIGBUS,  SIGILL, SIGABRT, SIGTRAP, SIGSYS};
    StartWith("");
    SkipToValve1();
    const pid_t program = ProgramPid();
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        const bool reserved = signal > SIGSYS && signal < SIGRTMIN; // the C library lets nobody catch these
        if (!others.contains(signal) && !reserved)
            kill(program, signal);
    }
    // The skip shows that the program still responds and was not suspended. The same process id
    // shows that it was not restarted either.
    ClickDesk(SkipCol1);
    AwaitPins({Col1, Valve2});
    EXPECT_EQ(ProgramPid(), program);
}

// Each key that got through would leave a trace in the pins or in the limits saved at the end. So
// the test sends them all first and checks once.
TEST_F(Program, KeysWorkNoButtonAndALimitOnlyAfterAClickIntoItsText)
{
    StartWith("");
    const std::string window = AwaitWindow(MainTitle);
    // Nothing has been clicked yet, so neither the digit nor the space bar may reach a field or a
    // button.
    Keys(window, {"1", "Tab", "space", "Down", "space", "shift+Tab", "space"});
    // A click elsewhere must take the keyboard away from the limit. These clicks also do their own
    // work, once each: the limit goes up a step, valve 3 opens and column 2 starts.
    for (const Spot elsewhere : {VentLimitUp, TailsToggle, StartCol2, OnGraph, OnLog}) {
        ClickDesk(VentLimit);
        ClickDesk(elsewhere);
        Keys(window, {"1", "Return", "Tab", "1"});
    }
    // Either Enter key must end the editing, so that the 1 after it is not typed.
    for (const char* enter : {"Return", "KP_Enter"}) {
        ClickDesk(VentLimit);
        Keys(window, {enter, "Home", "1"});
    }

    ClickDesk(CondenserLimit);
    Keys(window, {"Home", "shift+Right"});
    // Under X11 a middle click pastes the selected text, which would put the condenser's digit
    // into the vent limit.
    ClickDesk(VentLimitStart, 2); // the wheel, with that digit selected

    ClickDesk(MenuBar);
    ChooseFromMenu(2);
    const std::string sensors = AwaitWindow(SensorsTitle);
    Keys(sensors, {"shift"}); // makes it the active window
    ClickDesk(CondenserLimit);
    // The last digit becomes 5 and Up adds a tenth, so 90.0 turns into 90.5 and then 90.6. The Up
    // after Tab must do nothing.
    Keys(window, {"End", "BackSpace", "5", "Up", "Tab", "Up"}); // never low enough to lock the run
    ClickDesk(VentLimit);
    // Activating the other window must end the editing in this one, although the click had just
    // begun it.
    Keys(sensors, {"shift"});
    Keys(window, {"Home", "1"});

    ClickDesk(StartCol3);
    AwaitPins({Valve3, Col2, TooCold});

    PressCloseBox();
    WaitForExit();
    // The 901 comes from the one click on the arrow and the 906 from the typing above. The other
    // limits must be as they were.
    EXPECT_THAT(folder.Read("Setting.ini"),
                testing::EndsWith("d1_Limit = 901\nd2_Limit = 906\nd3_Limit = 800\n"
                                  "d4_Limit = 752\nd5_LimitMax = 900\nd5_LimitMin = 800\n"));
}

TEST_F(Program, ASecondCopyTouchesNothingAndASuccessorWaitsForTheFirstToGo)
{
    const sim::GpioFolder gpio;
    const auto alarmIsOn = [&] { return ReadFile(gpio.PinFolder(Alarm) / "value") == "1"; };
    const auto byHand = OnPins(gpio, {folder / "kelvara"});
    const auto asSuccessor = OnPins(gpio, {folder / "kelvara", CrashFileSwitch, folder / "Crash.json"});
    const Process first(byHand);
    ASSERT_TRUE(WaitUntil(alarmIsOn));
    const pid_t firstPid = ProgramPid();
    folder.Write("Crash.json", "{}");
    // Taken with the run state already written, so the comparison below also notices if a refused
    // copy deletes it.
    const std::vector<std::string> files = folder.Find("");

    // Both ways of starting must give up while the first copy runs: exit with 1, leave the alarm
    // on, release no pin and change no file.
    for (const auto& command : {byHand, asSuccessor}) {
        Process second(command);
        Keys(AwaitWindow(MainTitle, 2), {"Return"});
        ASSERT_EQ(second.WaitForExit(), 1);
        EXPECT_TRUE(alarmIsOn());
        EXPECT_EQ(ReadFile(gpio.Path() / "unexport"), "");
        EXPECT_EQ(folder.Find(""), files);
    }

    // Reports when a file in the pins' folder is opened. Being non-blocking, a read without an
    // event fails at once, and WaitUntil can try again.
    const FileDescriptor opened(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    inotify_add_watch(opened.Get(), gpio.Path().c_str(), IN_OPEN);
    const Process successor(asSuccessor);
    std::array<char, 4096> events{};
    // The first copy may die only after the successor has begun to reach for the pins, or there
    // would be no waiting to test. SIGKILL leaves it no chance to clean up.
    ASSERT_TRUE(WaitUntil([&] { return read(opened.Get(), events.data(), events.size()) > 0; }));
    kill(firstPid, SIGKILL);
    // The run state goes once the successor has read it, so its absence shows the takeover.
    EXPECT_TRUE(WaitUntil([&] { return !folder.Has("Crash.json"); }));
    AwaitWindow(MainTitle);
}

TEST_F(Program, LosingTheDisplaySwitchesTheOutputsOff)
{
    StartWith("");
    SkipToValve1();
    display.Stop();
    EXPECT_EQ(WaitForExit(), 1);
    EXPECT_THAT(PinsOn(), IsEmpty());
}

TEST_F(Program, WithoutGpioItSaysSoAndFails)
{
    // The empty /sys/class has no gpio folder at all, so not one of the pins can be set up.
    Process program({"bwrap", "--dev-bind", "/", "/", "--tmpfs", "/sys/class", folder / "kelvara"});
    Keys(AwaitWindow(MainTitle), {"Return"});
    EXPECT_EQ(program.WaitForExit(), 1);
    EXPECT_THAT(EventLog(), HasSubstr("]  Ошибка конфигурации GPIO4, GPIO17, GPIO27, GPIO22, GPIO10, GPIO9, GPIO11, "
                                      "GPIO25, GPIO8, GPIO24, GPIO23\n"));
}

TEST_F(Program, WithoutItsSensorThreadItReleasesThePinsAndFails)
{
    const sim::GpioFolder gpio;
    std::ofstream(gpio.PinFolder(Valve1) / "value") << "1"; // left open by an earlier run
    // The library is preloaded inside the sandbox, for the program alone. With it, starting a
    // thread through the C++ library fails.
    Process program(OnPins(gpio, {"--setenv", "LD_PRELOAD", KELVARA_NO_THREADS, folder / "kelvara"}));
    const std::string box = AwaitWindow(MainTitle);
    // The valve must already be shut while the box waits for an answer, for nobody may be there to
    // give one.
    EXPECT_EQ(ReadFile(gpio.PinFolder(Valve1) / "value"), "0");
    EXPECT_EQ(ReadFile(gpio.Path() / "export"), "535");
    EXPECT_EQ(ReadFile(gpio.Path() / "unexport"), "535");
    Keys(box, {"Return"});
    EXPECT_EQ(program.WaitForExit(), 1);
    EXPECT_THAT(EventLog(), HasSubstr("]  Не удалось создать поток чтения данных из датчиков.\n"));
}

TEST_F(Program, ANewUserSetsUpTheSensors)
{
    Start(Sensors::Unknown);
    // With no sensor assigned there are no temperatures to go by, and the alarm stays on.
    AwaitPins({Alarm});
    ClickDesk(MenuBar);
    ChooseFromMenu(2);
    const std::string window = AwaitWindow(SensorsTitle);
    Click(window, {130, 22});
    ChooseFromMenu(1); // the only port
    Click(window, {290, 22});
    AwaitLog("Найдено 6  '1-Wire' устройств");

    // The search finds the stand-in's sensors in this order.
    int rowY = 77;
    for (const int sensor : {5, 4, 2, 6, 1, 3}) {
        // The click is repeated at every attempt until a menu is open, because the table may not
        // be ready for the first one.
        ASSERT_TRUE(WaitUntil([&] { return Click(window, {200, rowY}, 3), IsMenuOpen(); }));
        ChooseFromMenu(1 + sensor);
        rowY += 21;
    }
    Click(window, {310, 262});
    AwaitTemperatures();
    PressCloseBox();
    ASSERT_EQ(WaitForExit(), 0);

    // Without the old logs, an empty event log speaks for the second run alone. That run must find
    // port and sensors in the settings saved by the first.
    std::filesystem::remove_all(folder / "Log");
    Start(Sensors::Unknown);
    AwaitTemperatures();
    EXPECT_EQ(EventLog(), "");
}

TEST_F(Program, ComesBackFromACrashInTheSameModeWithItsVolume)
{
    StartWith("Performance = 3600\n");
    SkipToValve1();
    // Kills one thread by name, waits for the restart and returns the state from the crash report.
    // Reports are counted from 1. The state is the JSON text from the first brace on, and value()
    // throws if it can't be parsed.
    const auto crash = [this](std::size_t number, const char* thread) {
        const pid_t program = ProgramPid();
        ExpectRestartAfter([&] { tgkill(program, ThreadNamed(program, thread), SIGSEGV); });
        const std::string report = folder.Read(folder.Find("Crash_").at(number - 1));
        return ParseRunState(report.substr(report.find('{'))).value();
    };

    const ProgVar first = crash(1, "gmain"); // GLib asks for every signal to be blocked there
    const std::size_t lines = TermoLog().size();
    ASSERT_TRUE(WaitUntil([&] { return TermoLog().size() > lines; })); // ten steps on, well past the wait for the port
    // The second crash strikes the restarted program, so its report shows what that run inherited
    // and added.
    const ProgVar second = crash(2, "kelvara");

    EXPECT_EQ(second.Logic.Col1.Mode, ModeValve1);
    EXPECT_GE(second.Logic.Col1.v1_Volume, first.Logic.Col1.v1_Volume + 10);
    EXPECT_EQ(second.Crash.Count, 2);
    // Three runs have written to the same two log files, so a restart begins no new ones.
    EXPECT_EQ(folder.Find("Log/").size(), 2);
    EXPECT_THAT(EventLog(), HasSubstr("]  Программа была перезапущена. Подробности ошибки; Билд: 98; Строка: "));
    EXPECT_FALSE(folder.Has("Crash.json"));
}

struct WithFaults : Program {
    void SetUp() override
    {
        // Must come before the start, since a library is preloaded only when a program is loaded.
        Preload(KELVARA_FAULTS);
        StartWith("");
        SkipToValve1();
    }

    // For a crash that must be the end: exit code 1, all pins off and the given number of crash
    // reports.
    void ExpectNoRestart(std::size_t reports)
    {
        EXPECT_EQ(WaitForExit(), 1);
        EXPECT_THAT(PinsOn(), IsEmpty());
        EXPECT_EQ(folder.Find("Crash_").size(), reports);
    }
};

TEST_F(WithFaults, AnOverflowInTheSensorThreadAndAnXErrorEachEndInARestart)
{
    // Creating the file sets off the fault. The program deletes it before failing, so the
    // restarted one doesn't fail in turn.
    ExpectRestartAfter([this] { folder.Write("sensor-stack", ""); });
    EXPECT_THAT(EventLog(), HasSubstr("Segmentation violation"));
    ExpectRestartAfter([this] { folder.Write("x-error", ""); });
    EXPECT_THAT(EventLog(), HasSubstr("Abort signal"));
}

TEST_F(WithFaults, ThereIsNoRestartBeforeTheStateIsComplete)
{
    // The first crash is reported and starts a successor, which fails on deleting the run state.
    // That second crash must add neither a report nor another restart.
    folder.Write("takeover", "");
    kill(ProgramPid(), SIGSEGV);
    ExpectNoRestart(1);
}

TEST_F(WithFaults, ThereIsNoRestartAfterClosing)
{
    folder.Write("closing", "");
    PressCloseBox();
    // Once the program is closing, a crash leaves no report either.
    ExpectNoRestart(0);
}

} // namespace
} // namespace kelvara::test
