/*
 * Models a 1-Wire chip as a state machine that moves on by one time slot with each Sample. Reset
 * makes a plugged chip listen for a ROM command, which leads to a match or a search, and a match
 * leads to a function command. Drive looks at the same phase and slot without changing them, so it
 * has to be called before Sample in each slot.
 */
#include "Chip.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kelvara::sim {
namespace {

constexpr Time ConversionTime{750};
constexpr double PowerOnCelsius = 85;

// The shift register of the chips: x^8 + x^5 + x^4 + 1.
std::uint8_t Checksum(std::uint64_t bits, unsigned count)
{
    // The bits go in lowest first, as they travel on the wire.
    unsigned state = 0;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned feedback = (state ^ static_cast<unsigned>(bits >> i)) & 1;
        state = (state >> 1) ^ (feedback << 7) ^ (feedback << 3) ^ (feedback << 2);
    }
    return static_cast<std::uint8_t>(state);
}

} // namespace

Chip::Chip(std::uint8_t family, std::uint64_t serial, double celsius) : celsius_(celsius)
{
    // Family 0x28 and serial 0x0BBB9B13 give the body 0x0BBB9B1328; the checksum of its 56 bits
    // goes on top.
    const std::uint64_t body = family | (serial & 0xFFFF'FFFF'FFFF) << 8;
    rom_ = body | std::uint64_t{Checksum(body, 56)} << 56;
    // Store reads the family from rom_, so rom_ has to be complete by now.
    Store(PowerOnCelsius);
}

void Chip::SetPlugged(bool plugged)
{
    plugged_ = plugged;
    if (plugged)
        return;
    conversion_.reset();
    Store(PowerOnCelsius);
    Enter(Phase::Deaf);
}

void Chip::Reset()
{
    Enter(plugged_ ? Phase::RomCommand : Phase::Deaf);
}

bool Chip::Drive() const
{
    // A search takes three slots a bit: the bit, its complement, and the master's choice.
    if (phase_ == Phase::Search)
        return slot_ % 3 == 2 || RomBit(slot_ / 3) == (slot_ % 3 == 0);
    // Bytes go out in order and lowest bit first: slot 17 is bit 1 of byte 2.
    if (phase_ == Phase::SendScratchpad)
        return (scratchpad_[slot_ / 8] >> slot_ % 8 & 1) != 0;
    return true;
}

void Chip::Sample(bool level, Time now)
{
    // Counted before the switch, because Enter sets the slot back to 0 for the phase that follows.
    const unsigned slot = slot_++;
    switch (phase_) {
    case Phase::Deaf:
        break;
    case Phase::RomCommand:
    case Phase::Function:
        // Commands arrive lowest bit first, so 0x44 has its ones in slots 2 and 6.
        command_ |= (level ? 1U : 0U) << slot;
        if (slot == 7)
            OnCommand(static_cast<std::uint8_t>(command_), now);
        break;
    case Phase::Match:
        // The first bit that differs silences the chip until the next reset; only a full match of
        // 64 bits gets to the function command.
        if (level != RomBit(slot))
            Enter(Phase::Deaf);
        else if (slot == 63)
            Enter(Phase::Function);
        break;
    case Phase::Search:
        // Slot 191, the choice for bit 63, is the last of a search.
        if (slot % 3 == 2 && (level != RomBit(slot / 3) || slot / 3 == 63))
            Enter(Phase::Deaf);
        break;
    case Phase::SendScratchpad:
        if (slot == 71)
            Enter(Phase::Deaf);
        break;
    }
}

void Chip::Enter(Phase phase)
{
    phase_ = phase;
    slot_ = 0;
    command_ = 0;
}

void Chip::OnCommand(std::uint8_t command, Time now)
{
    // A finished conversion reaches the scratchpad only when the next command arrives. A read that
    // starts within the 750 ms still gets the old value.
    if (conversion_ && now >= conversion_->done) {
        Store(conversion_->celsius);
        conversion_.reset();
    }

    if (phase_ == Phase::RomCommand) {
        Enter(command == 0x55 ? Phase::Match : command == 0xF0 ? Phase::Search : Phase::Deaf);
        return;
    }
    const bool thermometer = Family() == 0x28 || Family() == 0x10;
    if (thermometer && command == 0x44)
        conversion_ = {now + ConversionTime, celsius_};
    Enter(thermometer && command == 0xBE ? Phase::SendScratchpad : Phase::Deaf);
}

void Chip::Store(double celsius)
{
    const bool fine = Family() == 0x28;
    // 24.5 degrees become 392 in sixteenths or 49 in halves. Negative values wrap to two's
    // complement: -0.5 in sixteenths is 0xFFF8.
    const auto raw = static_cast<std::uint16_t>(std::lround(celsius * (fine ? 16 : 2)));
    const std::array<std::uint8_t, 8> data{static_cast<std::uint8_t>(raw),
                                           static_cast<std::uint8_t>(raw >> 8),
                                           0x4B, // the two alarm thresholds
                                           0x46,
                                           static_cast<std::uint8_t>(fine ? 0x7F : 0xFF), // 12 bits of resolution
                                           0xFF,
                                           0x0C,
                                           0x10};
    std::ranges::copy(data, scratchpad_.begin());
    scratchpad_.back() = Checksum(std::bit_cast<std::uint64_t>(data), 64);
}

} // namespace kelvara::sim
