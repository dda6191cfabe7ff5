#pragma once

#include "FixedText.h"

#include <string>

namespace kelvara {

// Single pins through sysfs, named by their BCM numbers. Each call opens, writes and closes one file
// and is safe after a crash. False means that the pin has failed.
class GPIO {
public:
    explicit GPIO(const std::string& folder = "/sys/class/gpio");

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
