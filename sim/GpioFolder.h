#pragma once

#include "Files.h"

#include <filesystem>
#include <functional>
#include <map>

namespace kelvara::sim {

// A temporary folder laid out like /sys/class/gpio on a Pi 4 with a current kernel, the eleven pins in place.
class GpioFolder {
public:
    using OnSwitch = std::function<void(int pin, std::string_view role, bool on)>;

    GpioFolder();
    ~GpioFolder();

    GpioFolder(const GpioFolder&) = delete;
    GpioFolder& operator=(const GpioFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path PinFolder(int pin) const;

    // Becomes readable when a value file has been written.
    int Descriptor() const { return watcher_.Get(); }
    // Reports the pins that have changed since the last call, those that went off first.
    void Poll(const OnSwitch& onSwitch);

private:
    std::filesystem::path path_;
    FileDescriptor watcher_;
    std::map<int, bool> levels_;
};

} // namespace kelvara::sim
