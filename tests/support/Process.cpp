/*
 * Starts children with pipes on their standard input and output, gathers what they print, and
 * collects their exit status once. VirtualDisplay uses such a child to run Xvfb, reads the display
 * number from its output and puts it in the environment, so programs started later draw there.
 */
#include "Process.h"

#include "Support.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace kelvara::test {
namespace {

// Gives a child the same surroundings however the tests were started.
void Isolate()
{
    ioctl(FileDescriptor::Open("/dev/tty", O_RDWR).Get(), TIOCNOTTY); // or the person's terminal is a port in the list
    setpgid(0, 0); // the kernel drops SIGTSTP in a group that has no parent in its session

    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across exec, as does the signal mask, so both are reset here.
    for (int signal = 1; signal <= SIGRTMAX; ++signal)
        std::signal(signal, SIG_DFL);
}

} // namespace

Process::Process(std::vector<std::string> command)
{
    // The extra element stays null and ends the list for execvp.
    std::vector<char*> arguments(command.size() + 1);
    std::ranges::transform(command, arguments.begin(), [](std::string& word) { return word.data(); });
    Pipe toChild = Pipe::Create().value();
    Pipe fromChild = Pipe::Create().value();

    pid_ = fork();
    if (pid_ < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ == 0) {
        Isolate();
        // Set in the child, because fork does not pass this setting on.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(toChild.input.Get(), STDIN_FILENO);
        dup2(fromChild.output.Get(), STDOUT_FILENO);
        execvp(arguments[0], arguments.data());
        // Reached only if execvp failed. Unlike exit, it does not flush the buffers copied from
        // the parent or run its exit handlers.
        _exit(127);
    }
    input_ = std::move(toChild.output);
    output_ = std::move(fromChild.input);
    // Lets Output return with what is there instead of waiting for more.
    fcntl(output_.Get(), F_SETFL, O_NONBLOCK);
}

Process::~Process()
{
    if (!status_ && kill(pid_, SIGTERM) == 0 && !WaitForExit())
        kill(pid_, SIGKILL);
}

void Process::SendLine(const std::string& line) const
{
    if (!input_.WriteAll(line + "\n"))
        throw std::runtime_error("the child does not take its input");
}

const std::string& Process::Output()
{
    std::array<char, 4096> chunk{};
    // Zero at the end of the output and -1 when nothing is waiting both end the loop.
    for (ssize_t count = 0; (count = read(output_.Get(), chunk.data(), chunk.size())) > 0;)
        printed_.append(chunk.data(), static_cast<std::size_t>(count));
    return printed_;
}

std::optional<int> Process::WaitForExit()
{
    int status = 0;
    // A child can be collected only once, so the status is kept for later calls. 128 + 15 = 143
    // stands for an end by SIGTERM.
    if (!status_ && WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }))
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

// The exec makes the server take the shell's place, so that Stop signals Xvfb itself. Its output
// "7\n" becomes the display ":7".
VirtualDisplay::VirtualDisplay()
    : server_({"sh", "-c", "exec Xvfb -displayfd 1 -screen 0 1280x800x24 -noreset 2>/dev/null"})
{
    if (!WaitUntil([this] { return server_.Output().ends_with('\n'); }))
        throw std::runtime_error("Xvfb did not start");
    setenv("DISPLAY", (":" + std::to_string(std::stoi(server_.Output()))).c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1); // titles that xdotool can read, and the same Yes and No for everyone
    unsetenv("LANGUAGE");
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
}

void VirtualDisplay::Stop()
{
    kill(server_.Pid(), SIGTERM);
    server_.WaitForExit();
}

} // namespace kelvara::test
