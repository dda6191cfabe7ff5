/*
 * Checks the output pins against a folder laid out like the kernel's GPIO tree. Tests swap single
 * files for a pipe or /dev/full, call the pin methods, then look at the files or at the returned
 * mask of failed pins, where 0 means that none failed.
 */
#include "GpioFolder.h"
#include "PinOUT.h"
#include "Support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvara::test {
namespace {

struct PinsTest : testing::Test {
    void Replace(const std::filesystem::path& file, const std::filesystem::path& target)
    {
        // A symlink can't be created over an existing file, so the file goes first.
        std::filesystem::remove(file);
        std::filesystem::create_symlink(target, file);
    }

    sim::GpioFolder sysfs;
    PinOUT pins{GPIO(sysfs.Path())};
};

TEST_F(PinsTest, WritesOnlyThePinsOfTheMask)
{
    // Bits 0 and 2 are pins 4 and 27; bits 11 to 15 belong to no pin and must change nothing.
    EXPECT_EQ(pins.SetOutputs(0xFFFF, 0xF805), 0);
    std::vector<int> on;
    sysfs.Poll([&](int pin, std::string_view, bool) { on.push_back(pin); });
    EXPECT_EQ(on, (std::vector{4, 27}));
}

TEST_F(PinsTest, EveryOutputIsOffBeforeTheFirstIsReleased)
{
    // With all the files leading to one pipe, the order of the writes can be read off it.
    const std::filesystem::path trace = sysfs.Path() / "trace";
    mkfifo(trace.c_str(), 0600);
    const FileDescriptor reader = FileDescriptor::Open(trace.c_str(), O_RDONLY);
    Replace(sysfs.Path() / "unexport", trace);
    for (const int pin : GPIO_Pins)
        Replace(sysfs.PinFolder(pin) / "value", trace);

    pins.UnexportPins();
    // Zero filled and read one byte short, the array ends in a null for the string comparison.
    std::array<char, 100> written{};
    ASSERT_GT(read(reader.Get(), written.data(), written.size() - 1), 0);
    // First a 0 for each pin, then the numbers to release: 516 is 512 + 4, 539 is 512 + 27.
    EXPECT_STREQ(written.data(), "00000000000516529539534522521523537520536535");
}

TEST_F(PinsTest, ARefusedWriteFailsThePinExceptInAnExport)
{
    // /dev/full opens but refuses the write. An export has to put up with that, since the kernel
    // also refuses a pin that is already exported.
    Replace(sysfs.Path() / "export", "/dev/full");
    Replace(sysfs.PinFolder(9) / "direction", "/dev/full");
    Replace(sysfs.PinFolder(27) / "value", "/dev/full");
    std::filesystem::remove(sysfs.PinFolder(23) / "value");

    EXPECT_EQ(pins.ExportPins(), 0);
    EXPECT_EQ(FailedPinText(pins.SetPinsDirection()), "GPIO9");
    EXPECT_EQ(ReadFile(sysfs.PinFolder(23) / "direction"), "out");
    EXPECT_EQ(FailedPinText(pins.SetOutputs(0, AllOutputs)), "GPIO27, GPIO23");
}

// The kernel lets nobody but root read the export file.
TEST_F(PinsTest, TheExportFileIsOpenedForWritingOnly)
{
    // A pipe that nobody reads refuses just that kind of open, whoever runs the test.
    std::filesystem::remove(sysfs.Path() / "export");
    ASSERT_EQ(mkfifo((sysfs.Path() / "export").c_str(), 0600), 0);
    EXPECT_EQ(pins.ExportPins(), AllOutputs);
}

TEST(GPIO, NumbersPinsFromTheBaseOfTheHeaderChip)
{
    // For the known labels the chip's base is added, 571 + 4 = 575; with any other label here the
    // pin keeps its own number. The chip at 512 must not be chosen for coming first.
    const std::pair<const char*, const char*> cases[] = {
        {"pinctrl-bcm2835\n", "575"}, {"pinctrl-bcm2711\n", "575"}, {"pinctrl-rp1\n", "575"}, {"other\n", "4"}};
    for (const auto& [label, number] : cases) {
        const TempFolder sysfs;
        sysfs.Write("export", "");
        sysfs.Write("gpiochip512/label", "gpio-brcmstb@107d508500\n");
        sysfs.Write("gpiochip512/base", "512\n");
        sysfs.Write("gpiochip571/label", label);
        sysfs.Write("gpiochip571/base", "571\n");
        EXPECT_TRUE(GPIO(sysfs.Path()).GPIO_Export(4));
        EXPECT_EQ(sysfs.Read("export"), number) << label;
    }
}

} // namespace
} // namespace kelvara::test
