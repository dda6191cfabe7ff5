#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvara::sim {

// Runs a command under bubblewrap with the stand-ins where the real hardware would be, and follows it and every
// process that it leaves behind.
class Sandbox {
public:
    Sandbox(const std::vector<std::string>& command, const std::string& gpioFolder, const std::string& terminal);

    // A hang-up goes only to the processes that still belong to this terminal session.
    static void Forward(int signal);

    // Collects the processes that have ended. Once none is left, gives the exit status of the last.
    std::optional<int> Reap();

private:
    int lastStatus_ = 0;
};

} // namespace kelvara::sim
