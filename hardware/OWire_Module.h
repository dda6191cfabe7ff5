// The 1-Wire bus master. The adapter joins a serial port's transmit and receive lines to the bus, so every
// character sent makes one time slot, and its echo tells what the bus carried meanwhile.
#pragma once

#include "Clock.h"
#include "ConstStruct.h"
#include "SerialPort.h"

#include <optional>

namespace kelvara {

enum OW_ErrorCode : std::uint8_t {
    OW_ErrNone,
    OW_ErrPort,       // the port is not open
    OW_ErrPresence,   // no device answered the reset
    OW_ErrIO,         // a write was refused, or the echo is missing or too long
    OW_ErrBaud,       // the speed could not be changed
    OW_ErrNoDevice,   // no device answered a search step
    OW_ErrParam,      // nothing to transfer
    OW_ErrLastDevice, // the search has already returned the last device
};

// Bit of OW_Flags: sleep while waiting for an echo instead of spinning.
inline constexpr unsigned OW_FlagYield = 1;

// Temperature low and high, six bytes of no interest here, CRC.
using Scratchpad = std::array<std::uint8_t, 9>;

// The Dallas CRC-8.
std::uint8_t OW_CRC8(std::span<const std::uint8_t> bytes);

// Used by one thread. It neither logs nor retries: a failed operation returns false or nothing,
// and OW_Error says why. Every wait is bounded.
class OWire {
public:
    OWire(SerialPort& port, Clock& clock) : port_(port), clock_(clock) {}

    // The port's handle, or 0. Succeeds whether or not anything answers.
    std::int32_t OW_Open(const std::string& path);
    bool OW_Close();

    // True when at least one device is present.
    bool OW_Reset();
    // Resets the bus and selects one device for the next command.
    bool OW_MatchROM(const OW_SN& sn);
    // Starts a conversion and does not wait for it.
    bool OW_ConvertT();
    // The CRC is left to the caller.
    std::optional<Scratchpad> OW_ReadScratchpad();

    void OW_SearchReset();
    // The next code on the bus, unchecked.
    std::optional<OW_SN> OW_SearchNext();

    OW_ErrorCode OW_Error() const { return error_; }

    unsigned OW_Flags = 0;

private:
    struct SearchState {
        int LastDiscrepancy = 0; // the last position, 1 to 64, where the path took the 0 branch of a fork
        bool LastDeviceFlag = false;
        std::uint64_t ROM_NO = 0;
    };

    bool OW_CheckPort();
    void OW_Purge();
    bool OW_SetBaud(Baud baud);
    void OW_WriteBit(bool bit);
    std::optional<bool> OW_ReadBit();
    std::optional<std::uint8_t> OW_ReadByte();
    bool OW_WriteBytes(std::span<const std::uint8_t> bytes);
    bool OW_ReadBytes(std::span<std::uint8_t> bytes);
    std::optional<OW_SN> OW_Search();

    bool WriteCommand(std::uint8_t command);
    bool SendResetPulse();
    bool Send(std::uint8_t slot);
    bool ExchangeBlock(std::span<std::uint8_t> slots);
    void AwaitEcho(std::size_t count, std::chrono::milliseconds timeout, std::chrono::milliseconds pause);
    bool TakeEcho(std::span<std::uint8_t> echo);
    std::chrono::milliseconds IfYielding(std::chrono::milliseconds pause) const;
    bool Fail(OW_ErrorCode error);

    SerialPort& port_;
    Clock& clock_;
    OW_ErrorCode error_ = OW_ErrNone;
    SearchState search_;
};

} // namespace kelvara
