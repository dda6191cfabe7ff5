#include "CrashHandler.h"

#include "Clock.h"
#include "CrashFile.h"
#include "CrashSite.h"
#include "Successor.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace kelvara {
namespace {

using namespace std::chrono_literals;

constexpr int MaxRestarts = 10;
constexpr int MaxCrashTextNumber = 10;
constexpr std::size_t MaxErrLength = 255;
constexpr auto FreezeTimeout = 200ms;
constexpr auto PauseBeforeRestart = 800ms; // lets the sensor thread close the port
constexpr unsigned GiveUpAfterSeconds = 20;

struct FatalSignal {
    int number;
    std::string_view message;
};

constexpr std::array FatalSignals{
    FatalSignal{SIGILL, "Illegal instruction"},
    FatalSignal{SIGTRAP, "Trace trap"},
    FatalSignal{SIGABRT, "Abort signal"},
    FatalSignal{SIGBUS, "BUS Error"},
    FatalSignal{SIGFPE, "Floating-point exception"},
    FatalSignal{SIGSEGV, "Segmentation violation"},
    FatalSignal{SIGSYS, "Bad system call"},
};

CrashHandler* installed = nullptr;

int FreezeSignal()
{
    return SIGRTMIN;
}

// Ends a handler that hangs. A SIGALRM that somebody has sent must not, as the outputs may still be on.
void SetTimeLimit()
{
    struct sigaction action = {};
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    action.sa_sigaction = [](int, siginfo_t* info, void*) {
        if (info->si_code == SI_KERNEL)
            _exit(EXIT_FAILURE);
    };
    sigaction(SIGALRM, &action, nullptr);
    alarm(GiveUpAfterSeconds);
}

} // namespace

ProgramPaths ProgramPaths::OfThisProcess()
{
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    return {.executable = executable, .folder = executable.parent_path() / ""};
}

CrashHandler::CrashHandler(const ProgramPaths& paths, ProgVar& state, const SettingsFile& settings, PinOUT& pins,
                           const Log& log, std::atomic<bool>& quitFlag)
    : state_(state), settings_(settings), pins_(pins), log_(log), quitFlag_(quitFlag), guiThread_(gettid())
{
    executable_ << paths.executable;
    folder_ << paths.folder;
    jsonPath_ << paths.folder << CrashFileName;
    installed = this;

    // Nothing interrupts the handler but a second fatal signal, a request to end, and its own time limit.
    struct sigaction action = {};
    sigfillset(&action.sa_mask);
    for (const int signal : {SIGALRM, SIGTERM, SIGINT})
        sigdelset(&action.sa_mask, signal);
    for (const FatalSignal& fatal : FatalSignals)
        sigdelset(&action.sa_mask, fatal.number);

    action.sa_flags = SA_ONSTACK | SA_RESTART;
    action.sa_handler = OnFreezeSignal;
    sigaction(FreezeSignal(), &action, nullptr);

    action.sa_flags = SA_ONSTACK | SA_SIGINFO | SA_NODEFER;
    action.sa_sigaction = OnFatalSignal;
    for (const FatalSignal& fatal : FatalSignals)
        sigaction(fatal.number, &action, nullptr);
}

void CrashHandler::AllowRestart()
{
    state_.Crash.Err.reserve(MaxErrLength);
    LocalNow(); // learns the time zone while that is still safe
    restartAllowed_ = true;
}

// Everything from here on runs after a crash.

void CrashHandler::OnFatalSignal(int signal, siginfo_t* info, void* /*context*/)
{
    pid_t first = 0;
    if (installed->failedThread_.compare_exchange_strong(first, gettid()))
        _exit(installed->Handle(signal) ? EXIT_SUCCESS : EXIT_FAILURE);

    // A ruined heap fells one thread after the other. That is still the first crash, and must not cost the restart.
    const bool sentFromOutside = info->si_code <= 0 && info->si_pid != getpid();
    if (first != gettid() && !sentFromOutside)
        installed->Freeze();

    std::signal(signal, SIG_DFL);
    installed->FreezeGuiThread();
    installed->pins_.UnexportPins(); // the first call may not have got that far
    raise(signal);
}

void CrashHandler::OnFreezeSignal(int /*signal*/)
{
    if (installed->failedThread_ != 0)
        installed->Freeze();
}

void CrashHandler::Freeze()
{
    if (gettid() == guiThread_)
        guiFrozen_ = true;
    while (true)
        pause();
}

bool CrashHandler::Handle(int signal)
{
    SetTimeLimit();
    for (const int endRequest : {SIGTERM, SIGINT})
        std::signal(endRequest, [](int) { installed->ForbidRestart(); });

    quitFlag_ = true;
    FreezeGuiThread();
    pins_.UnexportPins();
    if (!restartAllowed_) {
        SavePendingSettings();
        return false;
    }

    state_.Sensors.PortID = 0;
    state_.Logic.Col3.PinMax = state_.Logic.Col3.PinMin = false;
    state_.Logic.d6_Pin = false;
    if (state_.Crash.Count >= MaxRestarts) {
        LogError("Превышено число перезапусков. Программа не была перезапущена!");
        return false;
    }
    ++state_.Crash.Count;
    DescribeError(signal);
    LogError("В программе обнаружена ошибка и она будет перезапущена. Подробности - ", state_.Crash.Err);

    const bool saved = SaveRunState();
    SaveCrashText();
    SavePendingSettings();
    SteadyClock().Sleep(PauseBeforeRestart);

    if (!restartAllowed_) { // the operator has ended the program meanwhile
        unlink(jsonPath_.c_str());
        return false;
    }
    if (!saved) {
        LogError("Не удалось сохранить файл ", CrashFileName, "  Программа не была перезапущена!");
        return false;
    }
    const std::array<const char*, 4> arguments{executable_.c_str(), CrashFileSwitch, jsonPath_.c_str(), nullptr};
    const bool started = StartSuccessor(arguments.data(), folder_.c_str());
    if (!started)
        LogError("Не удалось перезапуcтить программу!");
    return started;
}

// Only the GUI thread switches pins and changes the run state. Once it is frozen, its timers and events are gone,
// the outputs stay off, and the state can be read without a lock.
void CrashHandler::FreezeGuiThread()
{
    if (gettid() == guiThread_ || failedThread_ == guiThread_)
        return;
    tgkill(getpid(), guiThread_, FreezeSignal());
    SteadyClock clock;
    for (const auto deadline = clock.Now() + FreezeTimeout; !guiFrozen_ && clock.Now() < deadline;)
        clock.Sleep(1ms);
}

void CrashHandler::DescribeError(int signal)
{
    const CrashSite site = FindCrashSite();
    FixedText<MaxErrLength> err;
    err << "Билд: " << BuildNumber << "; Строка: " << site.line << "; Файл '" << site.file
        << "'; Ошибка: " << std::ranges::find(FatalSignals, signal, &FatalSignal::number)->message;
    state_.Crash.Err = err.view(); // fits the room that AllowRestart reserved
}

// Half a file would make the successor start afresh, as if nothing had been running.
bool CrashHandler::SaveRunState() const
{
    FileWriter file(jsonPath_.c_str());
    WriteRunState(file, state_);
    if (file.Finish())
        return true;
    unlink(jsonPath_.c_str());
    return false;
}

void CrashHandler::SaveCrashText() const
{
    const auto stamp = FormatDate(FileNameMask, LocalNowAfterCrash());
    FixedPath path;
    for (int number = 0; number <= MaxCrashTextNumber; ++number) {
        path = folder_;
        path << "Crash";
        if (number > 0)
            path << "_" << number;
        path << "__" << stamp << ".txt";
        if (access(path.c_str(), F_OK) != 0)
            break;
    }

    FileWriter file(path.c_str());
    file << ByteOrderMark << state_.Crash.Err << "\n\r\n\r\n";
    WriteRunState(file, state_);
    if (!file.Finish())
        LogError("Не удалось сохранить файл ", path.view().substr(folder_.view().size()));
}

void CrashHandler::SavePendingSettings() const
{
    if (settings_.IsSavePending() && !settings_.Write())
        log_.AddLogAfterCrash(SettingsNotSaved, LogLevel::Warning);
}

void CrashHandler::LogError(std::string_view text, std::string_view more, std::string_view last) const
{
    log_.AddLogAfterCrash(FixedText<511>() << text << more << last, LogLevel::Error);
}

} // namespace kelvara

// Takes the place of the C library's function for every library in the process. GLib starts a thread with all signals
// blocked, and a fault whose signal is blocked ends the process without the handler.
extern "C" int pthread_sigmask(int how, const sigset_t* newmask, sigset_t* oldmask) noexcept
{
    sigset_t harmless;
    if (newmask != nullptr && how != SIG_UNBLOCK) {
        harmless = *newmask;
        for (const kelvara::FatalSignal& fatal : kelvara::FatalSignals)
            sigdelset(&harmless, fatal.number);
        newmask = &harmless;
    }
    return sigprocmask(how, newmask, oldmask) == 0 ? 0 : errno; // on Linux the same call, for this thread only
}
