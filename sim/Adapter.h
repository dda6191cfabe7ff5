#pragma once

#include "Bus.h"
#include "Files.h"

namespace kelvara::sim {

// The serial adapter: a pseudo-terminal with the bus behind it.
class Adapter {
public:
    // Throws std::system_error when there is no pseudo-terminal to be had.
    explicit Adapter(Bus& bus);

    const std::string& DevicePath() const { return devicePath_; }

    // Becomes readable when there is something to Serve.
    int Descriptor() const { return master_.Get(); }
    void Serve(Time now);

private:
    Bus& bus_;
    FileDescriptor master_;
    FileDescriptor device_; // held open, or the master would hang up whenever the program closes its port
    std::string devicePath_;
};

} // namespace kelvara::sim
