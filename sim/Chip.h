// A 1-Wire device, time slot by time slot. It shares no code with the bus master that it is there to test.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kelvara::sim {

using Time = std::chrono::milliseconds;

// Family 0x28 behaves as a DS18B20 and 0x10 as a DS18S20; any other only takes part in the search.
class Chip {
public:
    Chip(std::uint8_t family, std::uint64_t serial, double celsius);

    // The family code is in the lowest byte and the CRC in the highest.
    std::uint64_t Rom() const { return rom_; }

    void SetCelsius(double celsius) { celsius_ = celsius; }
    // A chip that is plugged in again starts as after power-on.
    void SetPlugged(bool plugged);
    bool IsPlugged() const { return plugged_; }

    void Reset();
    // The two halves of a slot: whether the chip leaves the bus high, then what the bus really carried.
    bool Drive() const;
    void Sample(bool level, Time now);

private:
    enum class Phase { Deaf, RomCommand, Match, Search, Function, SendScratchpad };

    void Enter(Phase phase);
    void OnCommand(std::uint8_t command, Time now);
    void Store(double celsius);
    bool RomBit(unsigned index) const { return (rom_ >> index & 1) != 0; }
    std::uint8_t Family() const { return static_cast<std::uint8_t>(rom_); }

    std::uint64_t rom_ = 0;
    double celsius_;
    bool plugged_ = true;
    std::array<std::uint8_t, 9> scratchpad_{};

    struct Conversion {
        Time done;
        double celsius;
    };
    std::optional<Conversion> conversion_;

    Phase phase_ = Phase::Deaf;
    unsigned slot_ = 0; // slots since the phase began
    unsigned command_ = 0;
};

} // namespace kelvara::sim
