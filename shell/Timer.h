#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace kelvara {

// Calls back from the main loop at a fixed rate, also while a message box is open. Volumes are metered by counting
// these calls, so each deadline follows from the one before and lateness does not add up. Ticks missed in a stall
// are skipped.
class Timer {
public:
    Timer(std::chrono::milliseconds period, std::function<void()> callback);
    ~Timer();

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // The first deadline of the series that lies after `now`.
    static std::chrono::microseconds NextDeadline(std::chrono::microseconds deadline, std::chrono::microseconds period,
                                                  std::chrono::microseconds now);

private:
    void Fire();
    void Schedule();

    std::chrono::microseconds period_;
    std::chrono::microseconds deadline_;
    std::function<void()> callback_;
    GSource* source_;
};

} // namespace kelvara
