/*
 * Runs the 1-Wire protocol over a serial port, where each bit is one character sent and the
 * character that comes back shows what happened on the bus. Reset pulses and search steps go out
 * one character at a time, while commands and data go out as blocks of eight characters a byte
 * through ExchangeBlock. Both wait in AwaitEcho. A transaction starts with a reset, then selects a
 * device or searches, and then sends the command. Errors are recorded by Fail in error_, which the
 * next operation clears.
 */
#include "OWire_Module.h"

namespace kelvara {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t ResetPulse = 0xF0;
constexpr std::uint8_t SlotOne = 0xFF; // also the read slot: a device answers 0 by holding the bus low
constexpr std::uint8_t SlotZero = 0x00;

constexpr std::uint8_t SearchROM = 0xF0;
constexpr std::uint8_t MatchROM = 0x55;
constexpr std::uint8_t ConvertT = 0x44;
constexpr std::uint8_t ReadScratchpad = 0xBE;

constexpr auto PowerUpTime = 20ms;
constexpr auto ResetTimeout = 32ms;
constexpr auto SlotTimeout = 36ms;

constexpr std::chrono::milliseconds BlockTimeout(std::size_t bytes)
{
    // Nine bytes get 2 * (9 + 18) = 54 ms, and a single one still gets 38 ms.
    return 2ms * (static_cast<int>(bytes) + 18);
}

} // namespace

std::uint8_t OW_CRC8(std::span<const std::uint8_t> bytes)
{
    unsigned crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        // The lowest bit goes first, as on the bus, hence the shift to the right and the mirrored
        // polynomial 0x8C. The single byte 0x01 gives 0x5E, and an empty span gives 0.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0x8C : crc >> 1;
    }
    return static_cast<std::uint8_t>(crc);
}

std::int32_t OWire::OW_Open(const std::string& path)
{
    // Drops a port left open by an earlier call. With none open this fails, which does not matter,
    // because error_ is set anew below.
    OW_Close();
    if (!port_.Open(path, Baud::Slots)) {
        Fail(OW_ErrPort);
        return 0;
    }
    port_.SetPower(true);
    clock_.Sleep(PowerUpTime);
    OW_ReadByte(); // the first slots after power-up only settle the adapter
    OW_Purge();
    // The trial read may have failed, which says nothing about the port, so its error is wiped.
    error_ = OW_ErrNone;
    return port_.Handle();
}

bool OWire::OW_Close()
{
    if (port_.Handle() == 0)
        return Fail(OW_ErrPort);
    port_.SetPower(false);
    port_.Close();
    error_ = OW_ErrNone;
    return true;
}

bool OWire::OW_Reset()
{
    if (!OW_CheckPort() || !OW_SetBaud(Baud::Reset))
        return false;
    const bool present = SendResetPulse();
    // Done even when no device answered, because all other slots are sent at this speed.
    OW_SetBaud(Baud::Slots);
    return present;
}

bool OWire::OW_MatchROM(const OW_SN& sn)
{
    return OW_Reset() && WriteCommand(MatchROM) && OW_WriteBytes(std::bit_cast<std::array<std::uint8_t, 8>>(sn));
}

bool OWire::OW_ConvertT()
{
    return WriteCommand(ConvertT);
}

std::optional<Scratchpad> OWire::OW_ReadScratchpad()
{
    Scratchpad scratchpad{};
    if (!WriteCommand(ReadScratchpad) || !OW_ReadBytes(scratchpad))
        return std::nullopt;
    return scratchpad;
}

void OWire::OW_SearchReset()
{
    error_ = OW_ErrNone;
    search_ = {};
}

std::optional<OW_SN> OWire::OW_SearchNext()
{
    return OW_CheckPort() ? OW_Search() : std::nullopt;
}

// One walk down the tree of codes: follow the previous path up to its last open fork, take the 1 branch there,
// and the 0 branch at every fork below.
std::optional<OW_SN> OWire::OW_Search()
{
    if (search_.LastDeviceFlag) {
        Fail(OW_ErrLastDevice);
        return std::nullopt;
    }
    if (!OW_Reset() || !WriteCommand(SearchROM))
        return std::nullopt;

    int lastZero = 0;
    for (int position = 1; position <= 64; ++position) {
        // Each remaining device sends its code bit and then the complement. Different answers mean
        // that all agree, two zeros mean a fork, and two ones mean that nobody pulled the bus low.
        const std::optional<bool> bit = OW_ReadBit();
        const std::optional<bool> complement = bit.has_value() ? OW_ReadBit() : std::nullopt;
        if (!complement.has_value())
            return std::nullopt;
        if (*bit && *complement) {
            Fail(OW_ErrNoDevice);
            return std::nullopt;
        }

        const std::uint64_t mask = std::uint64_t{1} << (position - 1);
        bool direction = *bit;
        if (*bit == *complement) {
            // Suppose that the codes fork at positions 3 and 5. The first walk takes 0 at both and
            // leaves LastDiscrepancy at 5. The second repeats the 0 at 3, takes 1 at 5 and leaves
            // 3, so the third turns at 3.
            direction =
                position < search_.LastDiscrepancy ? (search_.ROM_NO & mask) != 0 : position == search_.LastDiscrepancy;
            if (!direction)
                lastZero = position;
        }
        search_.ROM_NO = direction ? search_.ROM_NO | mask : search_.ROM_NO & ~mask;
        // Devices whose bit differs drop out until the next reset, so the following pair comes
        // only from those on the chosen branch.
        OW_WriteBit(direction);
    }

    // Reached only after all 64 positions, so after a failed walk the next call still turns at the
    // same fork. If no 0 branch was taken, no fork is left to turn at.
    search_.LastDiscrepancy = lastZero;
    search_.LastDeviceFlag = lastZero == 0;
    return std::bit_cast<OW_SN>(search_.ROM_NO);
}

bool OWire::OW_CheckPort()
{
    if (port_.Handle() == 0)
        return Fail(OW_ErrPort);
    error_ = OW_ErrNone;
    // Stale characters would be counted as part of the next echo, and TakeEcho would then refuse
    // it.
    OW_Purge();
    return true;
}

// Drops only what is pending now, so a line that never stops talking cannot hold the thread.
void OWire::OW_Purge()
{
    std::vector<std::uint8_t> dropped(port_.Pending());
    if (!dropped.empty())
        port_.Read(dropped);
}

bool OWire::OW_SetBaud(Baud baud)
{
    return port_.SetBaud(baud) || Fail(OW_ErrBaud);
}

void OWire::OW_WriteBit(bool bit)
{
    Send(bit ? SlotOne : SlotZero);
    // The echo is not examined, but it has to arrive before the purge can drop it.
    AwaitEcho(1, SlotTimeout, IfYielding(1ms));
    OW_Purge();
}

std::optional<bool> OWire::OW_ReadBit()
{
    error_ = OW_ErrNone;
    OW_Purge();
    if (!Send(SlotOne)) {
        Fail(OW_ErrIO);
        return std::nullopt;
    }
    AwaitEcho(1, SlotTimeout, IfYielding(1ms));
    std::uint8_t echo = 0;
    if (!TakeEcho({&echo, 1}))
        return std::nullopt;
    // Any altered character is a 0: a device that holds the bus low clears bits of the 0xFF that
    // was sent.
    return echo == SlotOne;
}

std::optional<std::uint8_t> OWire::OW_ReadByte()
{
    if (!OW_CheckPort())
        return std::nullopt;
    unsigned byte = 0;
    for (int position = 0; position < 8; ++position) {
        const std::optional<bool> bit = OW_ReadBit();
        if (!bit.has_value())
            return std::nullopt;
        byte |= (*bit ? 1U : 0U) << position;
    }
    return static_cast<std::uint8_t>(byte);
}

bool OWire::OW_WriteBytes(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> slots;
    for (const std::uint8_t byte : bytes) {
        // Lowest bit first: 0x44 becomes eight slots of which the third and the seventh are
        // SlotOne.
        for (int bit = 0; bit < 8; ++bit)
            slots.push_back((byte >> bit & 1) != 0 ? SlotOne : SlotZero);
    }
    return ExchangeBlock(slots);
}

bool OWire::OW_ReadBytes(std::span<std::uint8_t> bytes)
{
    std::vector<std::uint8_t> slots(bytes.size() * 8, SlotOne);
    if (!ExchangeBlock(slots))
        return false;
    // The loop only sets bits, so old contents of the buffer would otherwise show through.
    std::ranges::fill(bytes, 0);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] == SlotOne)
            bytes[i / 8] |= static_cast<std::uint8_t>(1U << i % 8);
    }
    return true;
}

bool OWire::WriteCommand(std::uint8_t command)
{
    return OW_WriteBytes({&command, 1});
}

// At the low speed the character's low bits are long enough for a reset, and a presence pulse alters its high bits.
bool OWire::SendResetPulse()
{
    OW_Purge();
    if (!Send(ResetPulse))
        return Fail(OW_ErrIO);
    AwaitEcho(1, ResetTimeout, 2ms);
    std::uint8_t echo = 0;
    // A missing echo keeps the OW_ErrIO set by TakeEcho. An echo that came back unchanged means
    // that no device pulled the bus low, and gives OW_ErrPresence.
    return TakeEcho({&echo, 1}) && (echo != ResetPulse || Fail(OW_ErrPresence));
}

bool OWire::Send(std::uint8_t slot)
{
    return port_.Write({&slot, 1}) == 1;
}

// Sends the slots in one write and replaces them with their echo.
bool OWire::ExchangeBlock(std::span<std::uint8_t> slots)
{
    if (slots.empty())
        return Fail(OW_ErrParam);
    if (!OW_CheckPort())
        return false;
    if (port_.Write(slots) != slots.size()) {
        OW_Purge();
        return Fail(OW_ErrIO);
    }
    AwaitEcho(slots.size(), BlockTimeout(slots.size() / 8), IfYielding(2ms));
    return TakeEcho(slots);
}

void OWire::AwaitEcho(std::size_t count, std::chrono::milliseconds timeout, std::chrono::milliseconds pause)
{
    // A nonzero pause is slept at least once before the first look, and a zero pause spins.
    // Running out of time is not reported here: TakeEcho finds out by the count.
    const auto deadline = clock_.Now() + timeout;
    do {
        if (pause > 0ms)
            clock_.Sleep(pause);
    } while (port_.Pending() < count && clock_.Now() < deadline);
}

// An echo of any other length means that slots and answers no longer line up.
bool OWire::TakeEcho(std::span<std::uint8_t> echo)
{
    if (port_.Pending() == echo.size() && port_.Read(echo) == echo.size())
        return true;
    OW_Purge();
    return Fail(OW_ErrIO);
}

std::chrono::milliseconds OWire::IfYielding(std::chrono::milliseconds pause) const
{
    return (OW_Flags & OW_FlagYield) != 0 ? pause : 0ms;
}

bool OWire::Fail(OW_ErrorCode error)
{
    error_ = error;
    return false;
}

} // namespace kelvara
