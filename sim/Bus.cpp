/*
 * Works out the echo of one character from the state of all the chips, either as a reset or as one
 * time slot.
 */
#include "Bus.h"

#include <algorithm>

namespace kelvara::sim {

std::uint8_t Bus::Echo(std::uint8_t sent, bool at9600, Time now)
{
    if (shorted) {
        std::ranges::for_each(chips, &Chip::Reset);
        return 0x00;
    }
    if (at9600) {
        std::ranges::for_each(chips, &Chip::Reset);
        const bool presence = std::ranges::any_of(chips, &Chip::IsPlugged);
        // With a chip present, 0xF0 comes back as 0xE0, and the difference is the presence pulse.
        return presence ? sent & 0xE0 : sent;
    }

    // All chips are asked before one is sampled, since Sample moves a chip to its next slot.
    const bool chipsLetGo = std::ranges::all_of(chips, &Chip::Drive);
    for (Chip& chip : chips)
        chip.Sample(sent == 0xFF && chipsLetGo, now);
    return chipsLetGo ? sent : sent & 0xF8; // a chip holds the bus low for the first bits only
}

Bus Bus::WithSixSensors()
{
    return {.chips = {{0x28, 0x0BBB9B13, 24.5},
                      {0x28, 0x0BBB9C52, 19.0},
                      {0x28, 0x0A41F6D7, 26.0},
                      {0x28, 0x0C0277E8, 31.5},
                      {0x10, 0x080338A1, 28.0},
                      {0x28, 0x0B9D1045, 22.0}}};
}

} // namespace kelvara::sim
