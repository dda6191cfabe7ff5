/*
 * Drives single pins by writing short texts to sysfs files, and keeps a second process off them
 * with a lock on the sysfs folder. The constructor finds once what sysfs adds to a pin number, and
 * each later call adds it when building its path or text. Export and unexport go through Announce,
 * which ignores a refused write, whereas direction and value go through WriteAttribute, which
 * reports it. A pin must be exported before its direction or value can be written.
 */
#include "GPIO.h"

#include "Clock.h"
#include "Text.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <filesystem>

namespace kelvara {
namespace {

// Since Linux 6.6 the pins of the header no longer start at 0, and on a Pi 5 their chip is not the first.
int FindHeaderBase(const std::string& folder)
{
    constexpr std::array<std::string_view, 3> HeaderChips{"pinctrl-bcm2835", "pinctrl-bcm2711", "pinctrl-rp1"};

    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.path().filename().string().starts_with("gpiochip"))
            continue;
        const std::string label = ReadFile(entry.path() / "label").value_or("");
        // The kernel ends the label with a line break, which would spoil the comparison; without
        // one, find gives npos and the whole label is kept.
        if (std::ranges::count(HeaderChips, label.substr(0, label.find('\n'))) > 0)
            return ParseWholeNumber(ReadFile(entry.path() / "base").value_or(""));
    }
    return 0;
}

} // namespace

std::optional<FileDescriptor> ClaimPins(std::chrono::milliseconds patience)
{
    FileDescriptor claim = FileDescriptor::Open(SysfsFolder, O_RDONLY);
    SteadyClock clock;
    const auto deadline = clock.Now() + patience;
    // LOCK_NB makes flock return at once, so that the loop can watch the deadline. The lock is
    // tried before the time is checked, so even a patience of zero gets one attempt.
    while (claim && flock(claim.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        if (clock.Now() >= deadline)
            return std::nullopt;
        clock.Sleep(std::chrono::milliseconds{1});
    }
    return claim;
}

GPIO::GPIO(const std::string& folder) : base_(FindHeaderBase(folder))
{
    folder_ << folder << "/";
}

bool GPIO::GPIO_Export(int pin) const
{
    return Announce("export", pin);
}

bool GPIO::GPIO_Unexport(int pin) const
{
    return Announce("unexport", pin);
}

bool GPIO::GPIO_Direction(int pin) const
{
    return WriteAttribute(pin, "direction", "out");
}

bool GPIO::GPIO_Value(int pin, bool on) const
{
    return WriteAttribute(pin, "value", on ? "1" : "0");
}

// The kernel refuses a pin that is already exported, or already released. That is no failure.
bool GPIO::Announce(std::string_view file, int pin) const
{
    const FileDescriptor target = FileDescriptor::Open((FixedPath(folder_) << file).c_str(), O_WRONLY);
    if (!target)
        return false;
    [[maybe_unused]] const bool accepted = target.WriteAll(FixedText<20>() << base_ + pin);
    return true;
}

bool GPIO::WriteAttribute(int pin, std::string_view attribute, std::string_view text) const
{
    FixedPath path = folder_;
    // With a base of 512, the value of pin 4 is at gpio516/value.
    path << "gpio" << base_ + pin << "/" << attribute;
    const FileDescriptor target = FileDescriptor::Open(path.c_str(), O_WRONLY);
    return target && target.WriteAll(text);
}

} // namespace kelvara
