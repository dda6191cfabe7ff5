/*
 * Types into the number fields as a user would and compares the value each one holds with the text
 * it shows. The two may differ: a tenths field keeps the text as typed and limits only its value.
 */
#include "Fields.h"
#include "Widgets.h"

namespace kelvara::test {
namespace {

using testing::ElementsAre;

TEST(TenthsField, ReportsEachKeystrokeAndLeavesTheTextAsTyped)
{
    TenthsField field;
    std::vector<int> edits;
    field.edited.connect([&](Tenths value) { edits.push_back(value); });
    field.SetTenthsGadget(900);
    Type(field.Text(), "85.5");
    // The text is emptied first, hence the 0. The point alone changes nothing, so 850 comes twice.
    EXPECT_THAT(std::exchange(edits, {}), ElementsAre(0, 80, 850, 850, 855));

    Type(field.Text(), "200");
    field.Step(+1);
    EXPECT_EQ(field.Text().get_text(), "200");
    // The step starts from the highest value, 125.0, and not from the 200 in the text.
    field.Step(-1);
    EXPECT_EQ(field.Text().get_text(), "124.9");
    EXPECT_THAT(edits, ElementsAre(0, 20, 200, 2000, 1249));

    Type(field.Text(), "4000");
    EXPECT_EQ(field.Value(), 1250);
}

TEST(PercentField, AlwaysShowsItsValueUnlessEmptied)
{
    const std::tuple<const char*, int, const char*> cases[] = {
        {"42", 42, "42"}, {"250", 100, "100"}, {"7x", 7, "7"}, {"x5", 5, "5"}, {"", 33, ""}};
    for (const auto& [keys, value, text] : cases) {
        PercentField field;
        field.SetPercent(33);
        Type(field.Text(), keys);
        EXPECT_EQ(field.Value(), value) << keys;
        EXPECT_EQ(field.Text().get_text(), text);
    }
}

TEST(NumberField, DropsWhatIsNoDigitUnlessItTakesAnyText)
{
    NumberField digits;
    Type(digits, "-1a2");
    EXPECT_EQ(digits.get_text(), "12");

    NumberField anyText(NumberField::Accepts::AnyText);
    Type(anyText, "-10s");
    EXPECT_EQ(anyText.Number(), -10);
}

} // namespace
} // namespace kelvara::test
