#pragma once

#include "Chip.h"

#include <vector>

namespace kelvara::sim {

// The wire with its chips, as seen through an adapter that joins transmit and receive.
struct Bus {
    std::vector<Chip> chips;
    bool shorted = false; // to ground

    // What comes back for one character. Only at 9600 baud is it long enough to be a reset.
    std::uint8_t Echo(std::uint8_t sent, bool at9600, Time now);

    // Five DS18B20 and, as the fifth sensor, one DS18S20, all at room temperature.
    static Bus WithSixSensors();
};

} // namespace kelvara::sim
