// The eleven outputs, handled together.
#pragma once

#include "GPIO.h"

namespace kelvara {

// Bit i belongs to GPIO_Pins[i].
using OutputMask = std::uint16_t;

inline constexpr std::array<std::uint16_t, 11> GPIO_Pins{4, 17, 27, 22, 10, 9, 11, 25, 8, 24, 23};
inline constexpr OutputMask AllOutputs = (1U << GPIO_Pins.size()) - 1;

// "GPIO4, GPIO17"
std::string FailedPinText(OutputMask failed);

class OutputPins {
public:
    virtual ~OutputPins() = default;

    // Gives the pins of the mask their values and returns those that could not be written.
    virtual OutputMask SetOutputs(OutputMask values, OutputMask mask) = 0;
};

// Every operation tries all its pins in table order and returns the ones that failed.
class PinOUT final : public OutputPins {
public:
    explicit PinOUT(const GPIO& gpio = GPIO()) : gpio_(gpio) {}

    OutputMask ExportPins();
    OutputMask SetPinsDirection();
    OutputMask SetOutputs(OutputMask values, OutputMask mask) override;

    // Switches everything off first, because a released pin keeps its level. Safe after a crash.
    void UnexportPins();

private:
    GPIO gpio_;
};

} // namespace kelvara
