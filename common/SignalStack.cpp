#include "SignalStack.h"

#include <sys/mman.h>

namespace kelvara {
namespace {

// Room for reading the debugging information. The pages cost nothing until they are used.
constexpr std::size_t StackSize = std::size_t{512} * 1024;

} // namespace

SignalStack::SignalStack()
    : memory_(mmap(nullptr, StackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0))
{
    if (memory_ == MAP_FAILED)
        return;
    const stack_t stack{.ss_sp = memory_, .ss_flags = 0, .ss_size = StackSize};
    sigaltstack(&stack, &previous_);
}

SignalStack::~SignalStack()
{
    if (memory_ == MAP_FAILED)
        return;
    sigaltstack(&previous_, nullptr);
    munmap(memory_, StackSize);
}

} // namespace kelvara
