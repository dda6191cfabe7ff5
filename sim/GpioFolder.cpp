#include "GpioFolder.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>

namespace kelvara::sim {
namespace {

constexpr int Base = 512;

void Create(const std::filesystem::path& file, const std::string& content)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << content;
}

} // namespace

GpioFolder::GpioFolder()
    : watcher_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), pins_{{4, "pulse"},         {17, "column 1"},
                                                               {27, "valve 0"},      {22, "valve 1"},
                                                               {10, "valve 2"},      {9, "valve 3"},
                                                               {11, "column 2"},     {25, "mash too warm"},
                                                               {8, "mash too cold"}, {24, "sensor 6"},
                                                               {23, "alarm"}}
{
    std::string name = std::filesystem::temp_directory_path() / "kelvara-gpio-XXXXXX";
    if (!watcher_ || mkdtemp(name.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "GPIO folder");
    path_ = name;

    Create(path_ / "export", "");
    Create(path_ / "unexport", "");
    const std::filesystem::path chip = path_ / ("gpiochip" + std::to_string(Base));
    Create(chip / "label", "pinctrl-bcm2711\n");
    Create(chip / "base", std::to_string(Base) + "\n");
    for (const Pin& pin : pins_) {
        Create(PinFolder(pin.number) / "direction", "in");
        Create(PinFolder(pin.number) / "value", "0");
        inotify_add_watch(watcher_.Get(), PinFolder(pin.number).c_str(), IN_MODIFY);
    }
}

GpioFolder::~GpioFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path GpioFolder::PinFolder(int pin) const
{
    return path_ / ("gpio" + std::to_string(Base + pin));
}

void GpioFolder::Poll(const OnSwitch& onSwitch)
{
    std::array<char, 4096> events{};
    while (read(watcher_.Get(), events.data(), events.size()) > 0) {
    }

    for (const bool level : {false, true}) {
        for (Pin& pin : pins_) {
            const bool on = ReadFile(PinFolder(pin.number) / "value") == "1";
            if (on == level && std::exchange(pin.on, on) != on)
                onSwitch(pin.number, pin.role, on);
        }
    }
}

} // namespace kelvara::sim
