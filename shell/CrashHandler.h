// What happens on a fatal signal: outputs off, run state saved, a successor started.
#pragma once

#include "Log.h"
#include "PinOUT.h"
#include "SettingsFile.h"
#include "SignalStack.h"

#include <atomic>

namespace kelvara {

// Where the running program lives, with links resolved.
struct ProgramPaths {
    std::string executable;
    std::string folder; // ends with "/"

    static ProgramPaths OfThisProcess();
};

// One per process, made by the GUI thread and kept until the process ends. The handler runs in whichever thread
// failed, and counts on neither the heap nor that thread's stack nor any lock.
class CrashHandler {
public:
    // Until AllowRestart, a fatal error only switches the outputs off and ends the process with status 1.
    CrashHandler(const ProgramPaths& paths, ProgVar& state, const SettingsFile& settings, PinOUT& pins, const Log& log,
                 std::atomic<bool>& quitFlag);

    // The run state is complete and worth handing over.
    void AllowRestart();
    // The operator has closed the program, so the columns must not come back.
    void ForbidRestart() { restartAllowed_ = false; }

private:
    static void OnFatalSignal(int signal, siginfo_t* info, void* context);
    static void OnFreezeSignal(int signal);
    [[noreturn]] void Freeze();

    // True when a successor has been started.
    bool Handle(int signal);
    void FreezeGuiThread();
    void DescribeError(int signal);
    bool SaveRunState() const;
    void SaveCrashText() const;
    void SavePendingSettings() const;
    void LogError(std::string_view text, std::string_view more = {}, std::string_view last = {}) const;

    FixedPath executable_;
    FixedPath folder_;
    FixedPath jsonPath_;
    ProgVar& state_;
    const SettingsFile& settings_;
    PinOUT& pins_;
    const Log& log_;
    std::atomic<bool>& quitFlag_;

    SignalStack guiSignalStack_;
    pid_t guiThread_;
    std::atomic<pid_t> failedThread_{0};
    std::atomic<bool> guiFrozen_{false};
    std::atomic<bool> restartAllowed_{false};
};

} // namespace kelvara
