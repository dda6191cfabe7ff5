/*
 * Starts the command under bubblewrap with the GPIO folder and the terminal mounted in place of
 * the devices, passes signals on to its processes and collects their ends. As a subreaper this
 * process inherits orphans among its descendants, so both Forward and Reap work on the whole
 * family and not just on the first child. The exit status handed out is that of the process
 * collected last.
 */
#include "Sandbox.h"

#include "Files.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace kelvara::sim {
namespace {

// 0 for a process that has gone.
pid_t ParentOf(pid_t process)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(process) + "/stat").value_or("");
    // The name in brackets may itself hold spaces and brackets, so parsing starts after the last
    // one: "412 (a) b) S 77" gives parent 77. Empty text leaves the parent at 0.
    std::istringstream afterName(stat.substr(stat.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0;
    afterName >> state >> parent;
    return parent;
}

bool IsDescendant(pid_t process)
{
    const pid_t parent = ParentOf(process);
    // Climbs from parent to parent until it meets this process, or gives up at process 1 or 0.
    return parent == getpid() || (parent > 1 && IsDescendant(parent));
}

[[noreturn]] void Execute(std::vector<std::string> command)
{
    // bubblewrap has to outlast these in order to report the status. The program installs its own handlers.
    for (const int signal : {SIGTERM, SIGINT, SIGQUIT, SIGHUP})
        std::signal(signal, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    // The mask blocked by the launcher would survive execvp and keep these signals from the
    // program.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Standard input carries the launcher's commands, so the program must not read from it.
    dup2(FileDescriptor::Open("/dev/null", O_RDONLY).Get(), STDIN_FILENO);

    // The extra element stays null and ends the list, as execvp requires.
    std::vector<char*> arguments(command.size() + 1);
    std::ranges::transform(command, arguments.begin(), [](std::string& word) { return word.data(); });
    execvp(arguments[0], arguments.data());
    std::perror(arguments[0]);
    // _exit leaves out the exit handlers and stream buffers copied from the parent.
    _exit(127);
}

} // namespace

Sandbox::Sandbox(const std::vector<std::string>& command, const std::string& gpioFolder, const std::string& terminal)
{
    // bubblewrap mounts in the order given, so /dev and the empty /sys/class come before what is
    // placed inside them.
    std::vector<std::string> wrapped{"bwrap", "--bind", "/", "/", "--dev", "/dev", "--tmpfs", "/sys/class"};
    wrapped.insert(wrapped.end(), {"--bind", gpioFolder, "/sys/class/gpio"});
    wrapped.insert(wrapped.end(), {"--dev-bind", terminal, "/dev/ttyUSB0", "--"});
    wrapped.insert(wrapped.end(), command.begin(), command.end());

    prctl(PR_SET_CHILD_SUBREAPER, 1); // the successor of a crashed program becomes our child
    const pid_t child = fork();
    if (child == 0)
        Execute(std::move(wrapped));
    if (child < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
}

void Sandbox::Forward(int signal)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // Names that are not numbers give 0 and are passed over.
        const pid_t process = std::atoi(entry.path().filename().c_str());
        if (process > 0 && IsDescendant(process) && (signal != SIGHUP || getsid(process) == getsid(0)))
            kill(process, signal);
    }
}

std::optional<int> Sandbox::Reap()
{
    while (true) {
        int status = 0;
        // 0 means that children are left but none has ended; a negative result means that there
        // are none left.
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended == 0)
            return std::nullopt;
        if (ended < 0)
            return lastStatus_;
        // An end by signal is reported as a shell does: SIGTERM, 15, gives 143.
        lastStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

} // namespace kelvara::sim
