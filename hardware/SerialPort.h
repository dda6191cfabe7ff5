#pragma once

#include "Files.h"

#include <span>
#include <vector>

namespace kelvara {

enum class Baud { Reset = 9600, Slots = 115200 };

// Raw bytes to and from the bus adapter, 8N1. No call waits.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual bool Open(const std::string& path, Baud baud) = 0;
    virtual void Close() = 0;
    // Not 0 while the port is open.
    virtual std::int32_t Handle() const = 0;

    virtual bool SetBaud(Baud baud) = 0;
    // DTR and RTS, from which the adapter takes its power.
    virtual void SetPower(bool on) = 0;

    virtual std::size_t Pending() = 0;
    // Both return how many bytes they have moved.
    virtual std::size_t Read(std::span<std::uint8_t> bytes) = 0;
    virtual std::size_t Write(std::span<const std::uint8_t> bytes) = 0;
};

class TermiosPort final : public SerialPort {
public:
    bool Open(const std::string& path, Baud baud) override;
    void Close() override { file_.Close(); }
    std::int32_t Handle() const override { return file_.Get() + 1; }
    bool SetBaud(Baud baud) override;
    void SetPower(bool on) override;
    std::size_t Pending() override;
    std::size_t Read(std::span<std::uint8_t> bytes) override;
    std::size_t Write(std::span<const std::uint8_t> bytes) override;

private:
    FileDescriptor file_;
};

// The names of the folder's "tty" entries that open as terminals, in the folder's order. No terminal's settings
// are changed, and the port in use is listed without being opened.
std::vector<std::string> ListSerialPorts(const std::string& folder, std::string_view portInUse);

} // namespace kelvara
