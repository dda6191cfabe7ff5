/*
 * Runs the real terminal port against a simulated adapter that has a device path, and against
 * plain files that must be refused. The adapter handles bytes when the test calls Serve, so the
 * first test does that in a loop until the whole echo has arrived.
 */
#include "SerialPort.h"
#include "Adapter.h"
#include "Support.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <termios.h>

namespace kelvara::test {
namespace {

struct SerialPortTest : testing::Test {
    sim::Bus bus = sim::Bus::WithSixSensors();
    sim::Adapter adapter{bus};
    TermiosPort port;
    TempFolder folder;
};

TEST_F(SerialPortTest, CarriesEveryByteUnchangedOverAPortWithoutModemLines)
{
    ASSERT_TRUE(port.Open(adapter.DevicePath(), Baud::Slots));
    port.SetPower(true);
    // A terminal in its usual mode would change or swallow some of these: 0x03 interrupts, 0x11
    // and 0x13 control the flow, and line ends are translated.
    const std::array<std::uint8_t, 7> sent{0x00, 0x03, '\n', '\r', 0x11, 0x13, 0xFF};
    ASSERT_EQ(port.Write(sent), sent.size());
    ASSERT_TRUE(WaitUntil([&] {
        adapter.Serve({});
        return port.Pending() == sent.size();
    }));

    std::array<std::uint8_t, 7> echo{};
    port.Read(echo);
    EXPECT_EQ(echo, sent);
    // The handle is the descriptor plus one, which leaves 0 to mean closed.
    EXPECT_EQ(fcntl(port.Handle() - 1, F_GETFD), FD_CLOEXEC);
}

TEST_F(SerialPortTest, OnlyATerminalOpens)
{
    folder.Write("file", "precious");
    EXPECT_FALSE(port.Open(folder / "file", Baud::Slots));
    EXPECT_FALSE(port.Open(folder / "missing", Baud::Slots));
    EXPECT_EQ(port.Handle(), 0);
    EXPECT_EQ(folder.Read("file"), "precious");
}

TEST_F(SerialPortTest, ListingLeavesTerminalsAsTheyWere)
{
    // The link named console leads to a terminal too, but must be left out for its name.
    for (const char* name : {"ttyUSB0", "TTY1", "console"})
        std::filesystem::create_symlink(adapter.DevicePath(), folder / name);
    folder.Write("ttyFolder/file", "");
    folder.Write("ttyFile", "");
    folder.Write("ttyInUse", ""); // would not pass the probe

    const FileDescriptor terminal = FileDescriptor::Open(adapter.DevicePath().c_str(), O_RDWR);
    const auto modes = [&] {
        termios attributes{};
        tcgetattr(terminal.Get(), &attributes);
        return std::tuple(attributes.c_iflag, attributes.c_oflag, attributes.c_cflag, attributes.c_lflag);
    };
    const auto before = modes();
    EXPECT_THAT(ListSerialPorts(folder.Path(), "ttyInUse"),
                testing::UnorderedElementsAre("ttyUSB0", "TTY1", "ttyInUse"));
    EXPECT_EQ(modes(), before);
}

} // namespace
} // namespace kelvara::test
