/*
 * Drives the 1-Wire layer over the simulated port and checks what it returns, the error it leaves
 * and the bytes it sends. The fixture opens the port and then empties the record of writes, so
 * each test sees only its own traffic. Faults come in through the port's disturb hook, which runs
 * during each write.
 */
#include "FakePort.h"
#include "OWire_Module.h"

#include <gmock/gmock.h>

#include <random>

namespace kelvara::test {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

// Read from real chips.
constexpr OW_SN RealRom{0x28, {0x13, 0x9B, 0xBB, 0x0B, 0x00, 0x00}, 0x1F};
constexpr Scratchpad RealPowerOnScratchpad{0x50, 0x05, 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10, 0x1C};

struct OWireTest : testing::Test {
    OWireTest()
    {
        wire.OW_Open("/dev/ttyBus");
        port.sent.clear();
    }

    FakePort port;
    OWire wire{port, port.clock};
};

TEST_F(OWireTest, ReadsWhatARealChipHoldsAtPowerOn)
{
    ASSERT_TRUE(wire.OW_MatchROM(RealRom));
    EXPECT_EQ(wire.OW_ReadScratchpad(), RealPowerOnScratchpad);
    EXPECT_EQ(OW_CRC8(std::span(RealPowerOnScratchpad).first(8)), 0x1C);

    // Each byte on the port carries one bit, lowest bit first, 0xFF for a one and 0 for a zero. So
    // a command takes 8 bytes, the ROM code 64 and the nine scratchpad bytes 72, sent as ones so
    // that the chip can answer.
    const Bytes matchRom{0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    const Bytes readScratchpad{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF};
    EXPECT_THAT(port.sent, ElementsAre(Bytes{0xF0}, matchRom, SizeIs(64), readScratchpad, Bytes(72, 0xFF)));
}

TEST_F(OWireTest, SearchFindsEveryDeviceOnce)
{
    std::mt19937_64 random(1);
    // Adding i to a multiple of 20 keeps the new numbers distinct, as the remainder by 20 is i.
    for (int i = 0; i < 20; ++i)
        port.bus.chips.emplace_back(i % 2 == 0 ? 0x28 : 0x01, random() % 64 * 20 + static_cast<unsigned>(i), 0);
    std::vector<std::uint64_t> present;
    for (const sim::Chip& chip : port.bus.chips)
        present.push_back(chip.Rom());

    std::vector<std::uint64_t> found;
    wire.OW_SearchReset();
    while (const std::optional<OW_SN> code = wire.OW_SearchNext())
        found.push_back(std::bit_cast<std::uint64_t>(*code));
    EXPECT_THAT(found, testing::UnorderedElementsAreArray(present));
    EXPECT_EQ(wire.OW_Error(), OW_ErrLastDevice);
}

TEST_F(OWireTest, SearchFailsWhenTheDeviceLeaves)
{
    port.disturb = [this](Bytes&) {
        // The echo of the 20th write is already made, so the chips are gone from the next write
        // on.
        if (port.sent.size() == 20)
            port.bus.chips.clear();
    };
    EXPECT_FALSE(wire.OW_SearchNext());
    EXPECT_EQ(wire.OW_Error(), OW_ErrNoDevice);
}

TEST_F(OWireTest, ABadEchoFailsAndLeavesThePortReady)
{
    const std::tuple<const char*, std::function<void(Bytes&)>, OW_ErrorCode> cases[] = {
        {"nobody there", [](Bytes& echo) { echo[0] = 0xF0; }, OW_ErrPresence},
        {"no echo", [](Bytes& echo) { echo.clear(); }, OW_ErrIO},
        {"one too many", [](Bytes& echo) { echo.push_back(0); }, OW_ErrIO},
        {"a block one short", [](Bytes& echo) { echo.resize(std::min<std::size_t>(echo.size(), 63)); }, OW_ErrIO},
    };
    wire.OW_Flags = OW_FlagYield;
    // The cases share one wire, so each also starts from what the failure before it left. The
    // limit of 63 spares the reset and the command and cuts only the 64 byte code.
    for (const auto& [name, disturb, error] : cases) {
        SCOPED_TRACE(name);
        port.disturb = disturb;
        EXPECT_FALSE(wire.OW_MatchROM(RealRom));
        EXPECT_EQ(wire.OW_Error(), error);
        EXPECT_EQ(port.baud, Baud::Slots);
        // A leftover byte would be taken for the echo of the next write.
        EXPECT_TRUE(port.received.empty());
    }
}

TEST_F(OWireTest, AFailedOpenLeavesThePortClosedAndUnpowered)
{
    EXPECT_TRUE(port.powered);
    EXPECT_EQ(wire.OW_Open("/dev/ttyOther"), 0);
    EXPECT_FALSE(port.powered);
    EXPECT_FALSE(wire.OW_ConvertT());
    EXPECT_EQ(wire.OW_Error(), OW_ErrPort);
    EXPECT_TRUE(port.sent.empty());
}

} // namespace
} // namespace kelvara::test
