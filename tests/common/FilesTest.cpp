/*
 * Tests appending to a file on disk, both with folders still to be made and with writes that must
 * fail.
 */
#include "DiskQuota.h"
#include "Support.h"

#include <gtest/gtest.h>

namespace kelvara::test {
namespace {

TEST(AppendLineToFile, CreatesPrivateFoldersAndMarksTheFileOnce)
{
    const TempFolder folder;
    // The backslash is part of a folder name, while the double slash counts as one.
    ASSERT_TRUE(AppendLineToFile(folder / "a\\b//c/x.log", "один"));
    ASSERT_TRUE(AppendLineToFile(folder / "a\\b//c/x.log", "два"));
    EXPECT_EQ(folder.Read("a\\b/c/x.log"), "\xEF\xBB\xBFодин\nдва\n");
    EXPECT_EQ(std::filesystem::status(folder / "a\\b").permissions(), std::filesystem::perms::owner_all);
}

TEST(AppendLineToFile, FailsWithoutLeavingHalfALine)
{
    const TempFolder folder;
    folder.Write("x.log", "old\n");
    EXPECT_FALSE(AppendLineToFile(folder / "x.log/y.log", "in a file"));
    EXPECT_FALSE(AppendLineToFile("", "nowhere"));

    // The temporary lives until the end of the full expression, so the quota covers the append but
    // not the checks after it.
    const bool written = (DiskQuota(8), AppendLineToFile(folder / "x.log", "longer than the disk"));
    EXPECT_FALSE(written);
    EXPECT_EQ(folder.Read("x.log"), "old\n");
}

} // namespace
} // namespace kelvara::test
