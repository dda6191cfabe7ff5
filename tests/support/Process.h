#pragma once

#include "Files.h"

#include <sys/types.h>

#include <vector>

namespace kelvara::test {

// A child with its standard input and output on pipes, and no terminal. It is asked to end when the object goes.
class Process {
public:
    explicit Process(std::vector<std::string> command);
    ~Process();

    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    void SendLine(const std::string& line) const;
    // Everything that it, and whatever it started, has printed so far.
    const std::string& Output();
    // The exit status, or 128 plus the signal that killed it; nothing when it does not end.
    std::optional<int> WaitForExit();

private:
    pid_t pid_ = 0;
    FileDescriptor input_;
    FileDescriptor output_;
    std::string printed_;
    std::optional<int> status_;
};

// An X server of its own, which DISPLAY names from then on.
class VirtualDisplay {
public:
    VirtualDisplay();

    void Stop();

private:
    Process server_;
};

} // namespace kelvara::test
