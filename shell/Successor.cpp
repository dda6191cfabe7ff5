#include "Successor.h"

#include "Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace kelvara {
namespace {

// Writes to `failure` only when the program could not be run; a successful exec closes it.
[[noreturn]] void BecomeSuccessor(const char* const* arguments, const char* folder, int failure)
{
    constexpr int FirstPrivate = STDERR_FILENO + 1;
    if (failure != FirstPrivate)
        dup3(failure, FirstPrivate, O_CLOEXEC);
    closefrom(FirstPrivate + 1);
    setsid();

    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    if (chdir(folder) == 0)
        execv(arguments[0], const_cast<char* const*>(arguments));
    _exit(write(FirstPrivate, "!", 1) == 1 ? 1 : 2);
}

} // namespace

bool StartSuccessor(const char* const* arguments, const char* folder)
{
    std::optional<Pipe> failure = Pipe::Create();
    const pid_t child = failure ? _Fork() : -1; // fork would take the allocator's locks
    if (child == 0)
        BecomeSuccessor(arguments, folder, failure->output.Get());
    if (child < 0)
        return false;
    failure->output.Close();

    char mark = 0;
    return read(failure->input.Get(), &mark, 1) == 0;
}

} // namespace kelvara
