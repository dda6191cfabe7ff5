// The real crash handler in a small program that fails on request: crasher GPIO-FOLDER FAULT.
// Restarted, it prints what it has inherited, and fails again if its folder holds a file named "again".
#include "CrashFile.h"
#include "CrashHandler.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

namespace kelvara::test {
namespace {

void WriteThroughNull()
{
    // The outer volatile hides from the compiler that the pointer is null, and the inner one keeps
    // the store from being dropped.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1; // the failing line
}

int Recurse(const volatile char* caller)
{
    volatile char frame[256] = {*caller};
    // The caller's byte is copied from frame to frame and stays 0, so the recursion has no end.
    // Adding frame[1] after the call keeps it from becoming a loop that needs no stack.
    return *caller == 0 ? Recurse(frame) + frame[1] : 0;
}

void OverflowStack()
{
    const volatile char start = 0;
    Recurse(&start);
}

// With a second thread about, the allocator holds its lock when it trips over the ruined block.
void RuinHeap()
{
    std::thread(pause).detach();
    void* volatile block = std::malloc(4000);
    volatile std::size_t* words = static_cast<std::size_t*>(block);
    // The index is that of the first word past the usable bytes: with 4008 of them and words of 8
    // bytes it is 501.
    words[malloc_usable_size(block) / sizeof(std::size_t)] = 1; // the size of the next block
    std::free(block);
}

void SmashStack()
{
    std::uintptr_t local = 0;
    // The volatile pointer hides from the compiler how small its target is. The loop overwrites
    // the words above it, and abort ends the function before it could return through them.
    volatile std::uintptr_t* volatile above = &local;
    for (int i = 0; i < 16; ++i)
        above[i] = 1;
    std::abort();
}

void PrintInheritance(const ProgVar& state)
{
    sigset_t blocked;
    // With no new set this only reads the mask, which a program inherits from the one that started
    // it.
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    int descriptors = 0;
    for (int fd = 0; fd < 100; ++fd)
        descriptors += fcntl(fd, F_GETFD) >= 0 ? 1 : 0;
    std::cout << "restart " << int{state.Crash.Count} << ": volume " << state.Logic.Col1.v1_Volume << ", "
              << descriptors << " descriptors, " << (sigisemptyset(&blocked) != 0 ? "nothing" : "signals")
              << " blocked, " << (getsid(0) == getpid() ? "own" : "old") << " session" << std::endl;
}

int Run(const std::vector<std::string>& arguments)
{
    const ProgramPaths paths = ProgramPaths::OfThisProcess();
    const std::optional<ProgVar> inherited = LoadCrashFile(arguments);
    if (inherited)
        PrintInheritance(*inherited);
    if (inherited && !std::filesystem::exists("again"))
        return 0;
    // A restarted run gets this far only with "again" in its folder, and its arguments name no
    // fault.
    const std::string fault = inherited ? "null" : arguments.at(1);

    ProgVar state = inherited.value_or(ProgVar{.LogInfo_FileName = paths.folder + "events.log"});
    state.Logic.Col1.v1_Volume = 12.5;
    state.Logic.d6_Pin = state.Logic.Col3.PinMax = true;
    SettingParam settings;
    Limits limits;
    Log log(state, settings, [] {});
    SettingsFile settingsFile(paths.folder, settings, limits, log);
    PinOUT pins{GPIO(inherited ? paths.folder : arguments[0])};
    std::atomic<bool> quit{false};
    CrashHandler handler(paths, state, settingsFile, pins, log, quit);
    // "starting" and "null" fail alike, but "starting" does so before a restart is allowed.
    if (fault != "starting") {
        handler.AllowRestart();
        settingsFile.SaveSettingsLater();
    }
    dup(STDIN_FILENO); // something for the successor not to inherit
    pins.SetOutputs(AllOutputs, AllOutputs);

    const auto inWorker = [&](void (*fail)()) {
        std::thread([fail] {
            // An alternate signal stack belongs to one thread, so the worker needs its own for its
            // overflow to be handled.
            const SignalStack signalStack;
            fail();
        }).detach();
        while (true)
            pins.SetOutputs(AllOutputs, AllOutputs);
    };
    const auto thenMeanwhile = [&](int signal) {
        // Nothing here sets quit, so this thread waits for the handler to do it. Its signal then
        // comes on top of the main thread's failure.
        std::thread([&quit, signal] {
            while (!quit)
                std::this_thread::yield();
            raise(signal);
        }).detach();
        WriteThroughNull();
    };
    const std::map<std::string, std::function<void()>> faults{
        {"null", WriteThroughNull},
        {"starting", WriteThroughNull},
        {"stopping", [&] { handler.ForbidRestart(), WriteThroughNull(); }},
        {"deleted", [&] { unlink(paths.executable.c_str()), WriteThroughNull(); }},
        {"stack", OverflowStack},
        {"heap", RuinHeap},
        {"smashed", SmashStack},
        {"worker", [&] { inWorker(WriteThroughNull); }},
        {"worker_stack", [&] { inWorker(OverflowStack); }},
        {"worker_heap", [&] { inWorker(RuinHeap); }},
        {"two_threads", [&] { thenMeanwhile(SIGABRT); }},
        {"stray_alarm", [&] { thenMeanwhile(SIGALRM); }},
        {"terminated", [&] { thenMeanwhile(SIGTERM); }},
        {"signalled", [] { std::cout << "ready" << std::endl, pause(); }},
    };
    faults.at(fault)();
    // Reached when a fault returns, as "signalled" does once a signal has been handled and pause
    // comes back.
    return 99;
}

} // namespace
} // namespace kelvara::test

int main(int argc, char** argv)
{
    return kelvara::test::Run({argv + 1, argv + argc});
}
