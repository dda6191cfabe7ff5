/*
 * Answers serial port calls from a simulated bus. Write passes each byte to the bus at the current
 * speed and time and queues the echoes, Pending tells how many wait and Read takes them in order.
 * The public members let a test watch the traffic, or alter an echo through disturb.
 */
#pragma once

#include "Bus.h"
#include "SerialPort.h"
#include "Support.h"

#include <deque>
#include <functional>

namespace kelvara::test {

using Bytes = std::vector<std::uint8_t>;

// A serial port wired straight to the simulated bus. Only /dev/ttyBus opens.
struct FakePort : SerialPort {
    bool Open(const std::string& path, Baud speed) override
    {
        baud = speed;
        open = path == "/dev/ttyBus";
        return open;
    }
    void Close() override { open = false; }
    std::int32_t Handle() const override { return open ? 7 : 0; }
    bool SetBaud(Baud speed) override
    {
        baud = speed;
        return true;
    }
    void SetPower(bool on) override { powered = on; }

    std::size_t Pending() override
    {
        if (received.empty())
            clock.now += 1ms; // so that a wait which spins runs out
        return received.size();
    }
    std::size_t Read(std::span<std::uint8_t> bytes) override
    {
        const std::size_t count = std::min(bytes.size(), received.size());
        for (std::uint8_t& byte : bytes.first(count)) {
            byte = received.front();
            received.pop_front();
        }
        return count;
    }
    std::size_t Write(std::span<const std::uint8_t> bytes) override
    {
        sent.emplace_back(bytes.begin(), bytes.end());
        Bytes echo;
        for (const std::uint8_t byte : bytes)
            echo.push_back(bus.Echo(byte, baud == Baud::Reset, clock.now));
        // The bus has already answered and the write is already in sent, so a change that disturb
        // makes to the bus shows from the next write on, while a change to echo shows at once.
        if (disturb)
            disturb(echo);
        received.insert(received.end(), echo.begin(), echo.end());
        return bytes.size();
    }

    sim::Bus bus = sim::Bus::WithSixSensors();
    FakeClock clock;
    std::function<void(Bytes& echo)> disturb;

    bool open = false;
    bool powered = false;
    Baud baud{};
    std::vector<Bytes> sent; // write by write
    std::deque<std::uint8_t> received;
};

} // namespace kelvara::test
