#pragma once

#include <csignal>

namespace kelvara {

// Gives the calling thread a spare stack, on which the crash handler can run when the thread's own is used up.
// Every thread of the program begins by making one.
class SignalStack {
public:
    SignalStack();
    ~SignalStack();

    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

private:
    void* memory_;
    stack_t previous_{};
};

} // namespace kelvara
