/*
 * Checks how numbers, typed input, plural forms and dates are turned into text and back. Most
 * tests run through a table of inputs with their expected results, and the parsers are expected to
 * give a number for any text in it, 0 where none can be read.
 */
#include "Text.h"
#include "Support.h"

#include <gtest/gtest.h>

namespace kelvara::test {
namespace {

TEST(Text, TenthsHaveOneDecimalAndKeepTheirSign)
{
    // -5 shows that the sign must not come from the whole part, which is 0 there.
    const std::pair<int, const char*> cases[] = {{905, "90.5"}, {5, "0.5"},    {0, "0.0"},
                                                 {-5, "-0.5"},  {-10, "-1.0"}, {-32768, "-3276.8"}};
    for (const auto& [tenths, text] : cases)
        EXPECT_EQ(TenthsText(tenths), text);
}

TEST(Text, TypedTemperatures)
{
    // 75.25 rounds up to 753. Neither 75.35 nor 75.55 is exact in binary, and they give 753 and
    // 756. Reading stops at the first character that does not fit, so "75,5" is 750, and results
    // are held within 16 bits.
    const std::pair<const char*, int> cases[] = {
        {"85.5", 855},  {"85.", 850},    {".5", 5},         {" +7", 70},     {"200", 2000}, {"75.35", 753},
        {"75.25", 753}, {"75.55", 756},  {"-0.05", -1},     {"12abc", 120},  {"75,5", 750}, {"", 0},
        {"abc", 0},     {"-", 0},        {".", 0},          {"--5", 0},      {"nan", 0},    {"-inf", 0},
        {"0x10", 0},    {"4000", 32767}, {"-4000", -32768}, {"1e99", 32767}, {"1e-99", 0},
    };
    for (const auto& [text, tenths] : cases)
        EXPECT_EQ(ParseTenths(text), tenths) << text;
}

TEST(Text, TypedWholeNumbers)
{
    // "$" marks hexadecimal and "%" binary, where the 2 ends the number: 101 is 5.
    const std::pair<const char*, int> cases[] = {
        {"10s", 10},
        {" \t-7", -7},
        {"$1F", 31},
        {"%1012", 5},
        {"abc", 0},
        {"", 0},
        {"3000000000", INT32_MAX},
        {"-99999999999999999999999", INT32_MIN},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ParseWholeNumber(text), number) << text;
}

TEST(Text, PluralForms)
{
    // 11 and 111 end in 1 but take the third form, unlike 21.
    const std::pair<unsigned, const char*> cases[] = {{1, "one"},   {21, "one"},   {3, "few"},
                                                      {22, "few"},  {0, "many"},   {11, "many"},
                                                      {14, "many"}, {111, "many"}, {5, "many"}};
    for (const auto& [count, form] : cases)
        EXPECT_EQ(PluralForm(count, "one", "few", "many"), form) << count;
}

TEST(TimeStamp, MasksArePaddedAndWorkBeyond2038)
{
    EXPECT_EQ(FormatDate(FileNameMask, SomeMorning).view(), "07_03_2024__09_05_03");
    // Unknown codes and a lone percent sign pass through unchanged. The date also lies beyond the
    // range of unsigned 32-bit seconds.
    EXPECT_EQ(FormatDate("%yyyy %x 100%", std::chrono::local_days(2106y / 12 / 31)).view(), "2106 %x 100%");
}

} // namespace
} // namespace kelvara::test
