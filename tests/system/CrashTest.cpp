// Real child processes, really crashing.
#include "GpioFolder.h"
#include "Process.h"
#include "Support.h"

#include <gmock/gmock.h>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace kelvara::test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::IsEmpty;

// What the successor has to report: the volume was carried over, and no open files or blocked
// signals were inherited from the crashed process.
constexpr const char* FirstRestart = "restart 1: volume 12.5, 3 descriptors, nothing blocked, own session\n";

struct Crash : testing::Test {
    Crash()
    {
        // Successors whose parent has ended become children of the test, so that Statuses can wait
        // for them.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        std::filesystem::copy_file(KELVARA_CRASHER, folder / "crasher");
    }

    void Start(const std::string& fault)
    {
        crasher.emplace(std::vector{folder / "crasher", gpio.Path().string(), fault});
    }

    // The exit statuses of the process and its successors. However it ends, the outputs have to be off.
    std::vector<int> Statuses()
    {
        // The first process has to be collected by its pid before the loop, because wait takes any
        // child and would swallow its status. It stands first in the result, and -1 means that it
        // did not end in time.
        std::vector<int> statuses{crasher->WaitForExit().value_or(-1)};
        // Ends when no child is left, so the outputs are checked only after the whole chain is
        // over.
        for (int status = 0; wait(&status) > 0;) {
            if (WIFEXITED(status)) // the others are the short-lived copies that read the stack
                statuses.push_back(WEXITSTATUS(status));
        }
        gpio.Poll([](int pin, std::string_view, bool) { ADD_FAILURE() << "GPIO" << pin << " is on"; });
        EXPECT_EQ(ReadFile(gpio.Path() / "unexport"), "535");
        return statuses;
    }

    int Run(const std::string& fault)
    {
        Start(fault);
        return Statuses().front();
    }

    // Quotes, a dollar sign, a space and a tab make a restart fail if the path goes through a
    // shell unquoted.
    TempFolder folder{"a 'folder\" with $odd\tnames"};
    sim::GpioFolder gpio;
    std::optional<Process> crasher;
};

struct AnyFault : Crash, testing::WithParamInterface<const char*> {};

TEST_P(AnyFault, EndsInARestart)
{
    // Status 0 means that the crashed process has started a successor, and 1 that it has not.
    EXPECT_EQ(Run(GetParam()), 0);
    // Successors inherit the pipe, so their lines arrive here too. The exact match also rules out
    // a second restart.
    EXPECT_EQ(crasher->Output(), FirstRestart);
    EXPECT_THAT(folder.Read("events.log"), HasSubstr("Файл 'Crasher.cpp'"));
    EXPECT_TRUE(folder.Has("Setting.ini"));
}

INSTANTIATE_TEST_SUITE_P(Crash, AnyFault,
                         testing::Values("stack", "heap", "smashed", "worker", "worker_stack", "worker_heap",
                                         "two_threads", "stray_alarm"),
                         [](const auto& fault) { return fault.param; });

TEST_F(Crash, TheReportNamesTheFailingLine)
{
    const std::string source = ReadFile(std::filesystem::path(__FILE__).replace_filename("Crasher.cpp")).value();
    const auto line = 1 + std::ranges::count(source.substr(0, source.find("// the failing line")), '\n');
    const std::string err =
        "Билд: 98; Строка: " + std::to_string(line) + "; Файл 'Crasher.cpp'; Ошибка: Segmentation violation";

    // The steps below need a report, so the test stops here without one.
    ASSERT_EQ(Run("null"), 0);
    EXPECT_THAT(folder.Read("events.log"),
                HasSubstr("]  В программе обнаружена ошибка и она будет перезапущена. Подробности - " + err + "\n"));
    // "." sorts before "_", so a Crash.json left behind would come first and fail the match below.
    const std::string name = folder.Find("Crash").at(0);
    EXPECT_THAT(name, testing::MatchesRegex(R"(Crash__.._.._20..__.._.._..\.txt)"));
    EXPECT_THAT(folder.Read(name), testing::StartsWith("\xEF\xBB\xBF" + err + "\n\r\n\r\n{\"LogInfo_FileName\""));
    EXPECT_THAT(folder.Read(name), ContainsRegex(R"("PinMax":0.*"d6_Pin":0.*"Count":1,"Err":"Билд.*"\}\}$)"));
}

TEST_F(Crash, AChainEndsAfterTenRestartsAndOverwritesNoReport)
{
    // With this file in the folder the successors crash as well.
    folder.Write("again", "");
    Start("null");
    const std::vector<int> statuses = Statuses();
    // Ten restarts make eleven processes, of which only the last has no successor and gives 1.
    // Each restart prints one line.
    EXPECT_EQ(std::ranges::count(statuses, 1), 1);
    EXPECT_EQ(std::ranges::count(crasher->Output(), '\n'), 10);
    // Two reports with the same name would bring this below ten.
    EXPECT_EQ(folder.Find("Crash").size(), 10);
    EXPECT_THAT(folder.Read("events.log"),
                testing::EndsWith("]  Превышено число перезапусков. Программа не была перезапущена!\n"));
}

TEST_F(Crash, ThereIsNoRestartBeforeTheStateIsCompleteOrAfterClosing)
{
    EXPECT_EQ(Run("starting"), 1);
    EXPECT_FALSE(folder.Has("Setting.ini"));
    EXPECT_EQ(Run("stopping"), 1);
    EXPECT_THAT(folder.Find("Crash"), IsEmpty());
    EXPECT_EQ(Run("terminated"), 1);
    EXPECT_FALSE(folder.Has("Crash.json"));
}

TEST_F(Crash, AFailedRestartIsLoggedAndGivesStatus1)
{
    // A directory in its place keeps the file from being written. It has to go before the next
    // run, which is meant to get past this step and fail at the restart itself.
    std::filesystem::create_directory(folder / "Crash.json");
    EXPECT_EQ(Run("null"), 1);
    std::filesystem::remove(folder / "Crash.json");
    EXPECT_EQ(Run("deleted"), 1);
    EXPECT_THAT(folder.Read("events.log"),
                ContainsRegex("Не удалось сохранить файл Crash.json  Программа не была перезапущена!\n.*"
                              "Не удалось перезапуcтить программу!\n$"));
}

TEST_F(Crash, EveryFatalSignalIsNamed)
{
    // SIGSEGV is not here because the test of the failing line checks its message.
    const std::pair<int, std::string> cases[] = {
        {SIGILL, "Illegal instruction"}, {SIGTRAP, "Trace trap"},     {SIGABRT, "Abort signal"},
        {SIGBUS, "BUS Error"},           {SIGSYS, "Bad system call"}, {SIGFPE, "Floating-point exception"},
    };
    for (const auto& [signal, message] : cases) {
        Start("signalled");
        // A signal sent before the program is ready could kill it by default, giving 128 plus its
        // number instead of 0.
        ASSERT_TRUE(WaitUntil([this] { return crasher->Output() == "ready\n"; }));
        kill(crasher->Pid(), signal);
        EXPECT_EQ(Statuses().front(), 0);
        // The log grows with every case, so only its end belongs to this signal.
        EXPECT_THAT(folder.Read("events.log"), testing::EndsWith("; Ошибка: " + message + "\n"));
    }
}

} // namespace
} // namespace kelvara::test
