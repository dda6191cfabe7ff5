#pragma once

#include "Files.h"

#include <chrono>
#include <string>

namespace kelvara {

inline constexpr const char* SysfsFolder = "/sys/class/gpio";

// Keeps other copies of the program off the pins until the descriptor is closed or the process ends, in whatever way.
// Nothing when another copy still has them after the given time. A missing folder is left for the pins to report.
std::optional<FileDescriptor> ClaimPins(std::chrono::milliseconds patience);

// Single pins through sysfs, named by their BCM numbers. Each call opens, writes and closes one file
// and is safe after a crash. False means that the pin has failed.
class GPIO {
public:
    explicit GPIO(const std::string& folder = SysfsFolder);

    bool GPIO_Export(int pin) const;
    bool GPIO_Unexport(int pin) const;
    bool GPIO_Direction(int pin) const;
    bool GPIO_Value(int pin, bool on) const;

private:
    bool Announce(std::string_view file, int pin) const;
    bool WriteAttribute(int pin, std::string_view attribute, std::string_view text) const;

    FixedPath folder_; // not on the heap, which a crash may have ruined
    int base_;         // what sysfs adds to a BCM number
};

} // namespace kelvara
