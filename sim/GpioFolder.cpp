/*
 * Builds a folder of GPIO files for the program to write to and reports how the pin levels change.
 * An inotify descriptor tells the caller when to poll; the levels themselves are read from the
 * value files and compared with those last seen. The folder is removed with the object.
 */
#include "GpioFolder.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>

namespace kelvara::sim {
namespace {

// Added to each pin number in the folder names, so pin 17 is gpio529.
constexpr int Base = 512;

struct Pin {
    int number;
    std::string_view role;
};

constexpr std::array Pins{Pin{4, "pulse"},         Pin{17, "column 1"}, Pin{27, "valve 0"},  Pin{22, "valve 1"},
                          Pin{10, "valve 2"},      Pin{9, "valve 3"},   Pin{11, "column 2"}, Pin{25, "mash too warm"},
                          Pin{8, "mash too cold"}, Pin{24, "sensor 6"}, Pin{23, "alarm"}};

void Create(const std::filesystem::path& file, const std::string& content)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << content;
}

} // namespace

GpioFolder::GpioFolder() : watcher_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // mkdtemp replaces the six X in place, so the name has to be a writable string.
    std::string name = std::filesystem::temp_directory_path() / "kelvara-gpio-XXXXXX";
    if (!watcher_ || mkdtemp(name.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "GPIO folder");
    path_ = name;

    Create(path_ / "export", "");
    Create(path_ / "unexport", "");
    const std::filesystem::path chip = path_ / ("gpiochip" + std::to_string(Base));
    Create(chip / "label", "pinctrl-bcm2711\n");
    Create(chip / "base", std::to_string(Base) + "\n");
    for (const Pin& pin : Pins) {
        Create(PinFolder(pin.number) / "direction", "in");
        Create(PinFolder(pin.number) / "value", "0");
        // Watched only once the files are there, so that creating them does not count as a change.
        inotify_add_watch(watcher_.Get(), PinFolder(pin.number).c_str(), IN_MODIFY);
    }
}

GpioFolder::~GpioFolder()
{
    // With an error code remove_all does not throw for a file that it cannot remove.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path GpioFolder::PinFolder(int pin) const
{
    return path_ / ("gpio" + std::to_string(Base + pin));
}

void GpioFolder::Poll(const OnSwitch& onSwitch)
{
    // The events only wake the caller, so their content is dropped. They are drained before the
    // files are read: a write that comes later makes the descriptor readable again and is not
    // missed.
    std::array<char, 4096> events{};
    while (read(watcher_.Get(), events.data(), events.size()) > 0) {
    }

    for (const bool level : {false, true}) {
        for (const Pin& pin : Pins) {
            // Anything but "1" counts as off.
            const bool on = ReadFile(PinFolder(pin.number) / "value") == "1";
            // A pin not seen before starts as off in the map, so its first "0" is not reported.
            if (on == level && std::exchange(levels_[pin.number], on) != on)
                onSwitch(pin.number, pin.role, on);
        }
    }
}

} // namespace kelvara::sim
