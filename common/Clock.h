#pragma once

#include <chrono>
#include <thread>

namespace kelvara {

// A millisecond clock that only goes forward.
class Clock {
public:
    virtual ~Clock() = default;

    virtual std::chrono::milliseconds Now() = 0;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// The real one. Any thread may use it, also after a crash.
class SteadyClock final : public Clock {
public:
    std::chrono::milliseconds Now() override
    {
        return std::chrono::floor<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    }
    void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

} // namespace kelvara
