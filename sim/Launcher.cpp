// kelvara-sim: runs the unchanged program on stand-in hardware and prints its outputs as they switch.
#include "Adapter.h"
#include "GpioFolder.h"
#include "Sandbox.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

namespace kelvara::sim {
namespace {

constexpr std::string_view Usage = "usage: kelvara-sim [--settings FILE] PROGRAM [ARGUMENT...]\n"
                                   "  FILE, unless it exists, is created with the port and the six sensors assigned.";

constexpr std::string_view Commands =
    "Commands (N is a sensor, 1 to 6): set N DEGREES | unplug N | plug N | short | mend";

// Each line is flushed, so a reader at the end of a pipe sees a switch when it happens.
void Print(std::string_view line)
{
    std::cout << line << '\n' << std::flush;
}

// An existing file is left alone, which keeps what the program or the user has changed in it.
void WriteFirstSettings(const std::filesystem::path& file, const Bus& bus)
{
    if (std::filesystem::exists(file))
        return;
    std::ofstream out(file);
    out << "[Sensor]\nPortName = ttyUSB0\nSensorsCount = " << bus.chips.size() << '\n';
    // The ROM is written as a signed number, so one with its top bit set appears as negative.
    // Sensor n is given use n, counted from 1.
    for (std::size_t n = 1; n <= bus.chips.size(); ++n)
        out << fmt::format("ID_{0} = {1}\nUse_{0} = {0}\n", n, static_cast<std::int64_t>(bus.chips[n - 1].Rom()));
}

// False when the line is no command.
bool Obey(const std::string& line, Bus& bus)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    // These two act on the whole wire and take no number, so they are handled before one is asked
    // for.
    if (verb == "short" || verb == "mend") {
        bus.shorted = verb == "short";
        return true;
    }

    std::size_t number = 0;
    // Checked before the subtraction below, which would wrap around for 0.
    if (!(words >> number) || number < 1 || number > bus.chips.size())
        return false;
    Chip& chip = bus.chips[number - 1];
    double celsius = 0;
    if (verb == "plug" || verb == "unplug")
        chip.SetPlugged(verb == "plug");
    else if (verb == "set" && words >> celsius)
        chip.SetCelsius(std::clamp(celsius, -55.0, 125.0));
    else
        return false;
    return true;
}

// Obeys the whole lines that have arrived and keeps the rest. False at the end of the input.
bool ReadCommands(std::string& typed, Bus& bus)
{
    // One read for each wake-up; a second could block and hold up the serial port and the pins.
    std::array<char, 256> chunk{};
    const ssize_t count = read(STDIN_FILENO, chunk.data(), chunk.size());
    if (count <= 0)
        return false;
    typed.append(chunk.data(), static_cast<std::size_t>(count));
    // From "set 1 30\nplu" the first command is obeyed and "plu" waits for the rest of its line.
    for (std::size_t end = 0; (end = typed.find('\n')) != std::string::npos; typed.erase(0, end + 1)) {
        if (!Obey(typed.substr(0, end), bus))
            Print(Commands);
    }
    return true;
}

FileDescriptor CatchSignals()
{
    std::signal(SIGPIPE, SIG_IGN); // the hardware stays up when nobody reads its output
    sigset_t caught;
    sigemptyset(&caught);
    for (const int signal : {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGCHLD})
        sigaddset(&caught, signal);
    // Blocked signals stay pending for the descriptor instead of ending the process. The mask is
    // inherited over fork, so the child has to clear it before it runs the program.
    sigprocmask(SIG_BLOCK, &caught, nullptr);
    return FileDescriptor(signalfd(-1, &caught, SFD_CLOEXEC));
}

int Run(const std::vector<std::string>& command, Bus& bus)
{
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] { return std::chrono::steady_clock::now() - start; };
    const auto printSwitch = [&](int pin, std::string_view role, bool on) {
        const std::chrono::duration<double> time = elapsed();
        Print(fmt::format("{:10.4f} s  GPIO{:<2} {:3}  {}", time.count(), pin, on ? "on" : "off", role));
    };

    Adapter adapter(bus);
    GpioFolder gpio;
    // Signals are blocked before the sandbox starts. Otherwise the SIGCHLD of a command that ends
    // at once could be lost and the loop would wait for ever.
    const FileDescriptor signals = CatchSignals();
    Sandbox sandbox(command, gpio.Path(), adapter.DevicePath());
    Print(Commands);

    const auto watch = [](int descriptor) { return pollfd{.fd = descriptor, .events = POLLIN, .revents = 0}; };
    std::array sources{watch(adapter.Descriptor()), watch(gpio.Descriptor()), watch(STDIN_FILENO),
                       watch(signals.Get())};
    // These names refer to the array's own elements, so a change to input.fd is seen by the next
    // poll.
    auto& [port, pins, input, signalled] = sources;
    std::string typed;
    while (true) {
        if (poll(sources.data(), sources.size(), -1) < 0)
            continue;
        if (input.revents != 0 && !ReadCommands(typed, bus))
            input.fd = -1;
        if (port.revents != 0)
            adapter.Serve(std::chrono::floor<Time>(elapsed()));
        if (pins.revents != 0)
            gpio.Poll(printSwitch);

        signalfd_siginfo signal{};
        // One signal is taken in each round. If more are pending, the descriptor stays readable
        // and the next poll returns at once.
        if (signalled.revents == 0 || read(signals.Get(), &signal, sizeof signal) != sizeof signal)
            continue;
        if (signal.ssi_signo != SIGCHLD) {
            Sandbox::Forward(static_cast<int>(signal.ssi_signo));
        } else if (const std::optional<int> status = sandbox.Reap()) {
            // The last process may have switched pins after the poll above, so they are read once
            // more before the end.
            gpio.Poll(printSwitch);
            return *status;
        }
    }
}

} // namespace
} // namespace kelvara::sim

int main(int argc, char** argv)
{
    using namespace kelvara::sim;
    try {
        std::vector<std::string> command(argv + 1, argv + argc);
        Bus bus = Bus::WithSixSensors();
        // Needs a program after the file name; otherwise the option itself stands first and the
        // usage is printed.
        if (command.size() > 2 && command[0] == "--settings") {
            WriteFirstSettings(command[1], bus);
            command.erase(command.begin(), command.begin() + 2);
        }
        if (!command.empty() && !command[0].starts_with('-'))
            return Run(command, bus);
        std::cerr << Usage << '\n';
    } catch (const std::exception& error) {
        std::cerr << "kelvara-sim: " << error.what() << '\n';
    }
    // Reached after a usage message or an error; a command that ran gives its own status.
    return 2;
}
