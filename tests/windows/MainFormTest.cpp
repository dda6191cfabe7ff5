/*
 * Puts a real main window on the test display and checks what it shows and what it reports. The
 * fixture builds a new window for each test, and the tests reach its widgets through All, mostly
 * by type and position. The expected strings and indexes therefore follow the order in which the
 * window adds its widgets, and adding one elsewhere shifts them. Signals are connected before the
 * calls whose reports, or silence, are being checked.
 */
#include "MainForm.h"
#include "Widgets.h"

namespace kelvara::test {
namespace {

using testing::ElementsAre;

struct MainFormTest : testing::Test {
    // Must stay above the form: members are constructed in this order, and the form is built from
    // the icons.
    Icons icons;
    MainForm form{icons};
};

TEST_F(MainFormTest, EverythingFitsEvenTheLongestStatusLine)
{
    form.SetField(Field::StatusLine, "Текущий режим - 'Работа клапана 0 (Головная фракция 1)'. Осталось 2147483.647 "
                                     "литров. Будет завершено через 23 ч. 59 мин. 59 сек.");
    Show(form);
    EXPECT_EQ(form.get_allocated_width(), 1004);
    EXPECT_EQ(form.get_allocated_height(), 684);
    EXPECT_EQ(form.get_focus(), nullptr);
    EXPECT_EQ(icons.ForLamp(IndicatorOn)->get_width(), 24);
    EXPECT_EQ(icons.ForLevel(LogLevel::Error)->get_width(), 16);
    ExpectNothingClipped(form);
}

TEST_F(MainFormTest, EachReadOutLampAndLimitIsInItsPlace)
{
    // Each read-out gets its own enumerator's number as text, so two swapped places show up in the
    // string below.
    for (const SensorUse use : SensorUses)
        form.SetReadOut(use, "d" + std::to_string(static_cast<int>(use)));
    form.SetField(Field::Duty, "duty");
    form.SetField(Field::HeadsVolume, "heads");
    form.SetField(Field::SpiritVolume, "spirit");
    form.InitLimitSpins({10, 20, 30, 40, 50, 60});
    std::string texts;
    for (const Gtk::Entry* entry : All<Gtk::Entry>(form))
        texts += entry->get_text() + " ";
    // A limit's entry sits inside its spin field, and All descends into that, so read-outs and
    // limits come out interleaved. The limits are in tenths: 10 reads 1.0.
    EXPECT_EQ(texts, "d1 1.0 d2 2.0 d6 d3 3.0 duty heads spirit d4 4.0 d5 5.0 6.0 ");

    Limits limits;
    form.limitEdited.connect([&](MainForm::Limit limit, Tenths value) { limits.*limit = value; });
    // One step adds a tenth, 10 becoming 11, and reports it with the member it belongs to. A field
    // wired to the wrong limit would put its number in the wrong place.
    for (TenthsField* spin : All<TenthsField>(form))
        spin->Step(+1);
    EXPECT_EQ(limits, (Limits{11, 21, 31, 41, 51, 61}));

    const auto lamps = All<Gtk::Image>(form); // in the order of Lamp
    ASSERT_EQ(lamps.size(), 9);
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        for (const Indicator state : {IndicatorAlarm, IndicatorOn, IndicatorOff}) {
            form.SetIndicator(static_cast<Lamp>(i), state);
            // Compares pointers, not pixels: the lamp has to show the very picture that the icons
            // hold.
            EXPECT_TRUE(lamps[i]->get_pixbuf() == icons.ForLamp(state)) << i;
        }
    }
}

TEST_F(MainFormTest, AColumnsStateDecidesWhichControlsWork)
{
    const auto usable = [this] {
        std::string marks;
        for (const TenthsField* spin : All<TenthsField>(form))
            marks += spin->get_sensitive() ? '+' : '-';
        marks += ' ';
        for (const Gtk::Button* button : All<Gtk::Button>(form)) {
            // The arrows of the spin fields are buttons too, but without a caption, and are left
            // out of the marks.
            if (!button->get_label().empty())
                marks += button->get_visible() && button->get_sensitive() ? '+' : '-';
        }
        return marks;
    };
    // The six limits; then three toggles, the four buttons of column 1, and two each for columns 2 and 3.
    const std::pair<Buttons, const char*> cases[] = {{Buttons::Running, "++---- ----+++-+-+"},
                                                     {Buttons::Locked, "++--++ -----------"},
                                                     {Buttons::Stopped, "++++++ ++++---+-+-"}};
    // For Running, the second group splits into --- for the toggles, -+++ for column 1 and -+ each
    // for columns 2 and 3.
    for (const auto& [state, marks] : cases) {
        for (const Column column : {Column::Rectification, Column::Distillation, Column::Mash})
            form.SetColumnButtons(column, state);
        EXPECT_EQ(usable(), marks);
    }
    // Only column 1 changes here. The other two are still Stopped from the last round, hence their
    // +- at the end.
    form.SetColumnButtons(Column::Rectification, Buttons::Paused);
    EXPECT_EQ(usable(), "++++++ ++++-+++-+-");
}

TEST_F(MainFormTest, OnlyTheOperatorsOwnActionsAreReported)
{
    std::vector<HandValve> chosen;
    form.valveChosen.connect([&](HandValve valve) {
        chosen.push_back(valve);
        // Sets the toggles from within the report, which must not cause another one: four clicks
        // below, four entries in the list.
        form.SetValveToggles(valve);
    });
    form.limitEdited.connect([](MainForm::Limit, Tenths) { ADD_FAILURE() << "nobody has typed"; });
    form.Canvas().scrolled.connect([](int) { ADD_FAILURE() << "nobody has scrolled"; });
    form.InitLimitSpins({});
    // 413 is 500 - 87, the last position that still shows a full page.
    form.Canvas().SetScrollBar(500, 87, 413);

    const auto toggles = All<Gtk::ToggleButton>(form);
    toggles[0]->clicked();
    toggles[1]->clicked();
    EXPECT_FALSE(toggles[0]->get_active());
    // ButtonNamed returns the first match, so toggle 0, which comes earlier, does not carry this
    // caption now.
    EXPECT_EQ(&ButtonNamed(form, "Откр."), toggles[1]);
    // A second click on the pressed toggle releases it and reports None.
    toggles[1]->clicked();
    toggles[2]->clicked();
    EXPECT_THAT(chosen, ElementsAre(HandValve::Heads, HandValve::Spirit, HandValve::None, HandValve::Tails));
}

TEST_F(MainFormTest, TheLogTakesAnyBytes)
{
    form.Log().AddRow("first", LogLevel::Info);
    // The byte FF cannot occur in UTF-8, so the log has to replace it before the text reaches GTK.
    form.Log().AddRow("port tty\xFF", LogLevel::Error);
    form.Log().SelectLastRow();
    Glib::ustring text;
    form.Log().Rows().get_selection()->get_selected()->get_value(1, text);
    EXPECT_EQ(text.raw(), "port tty\uFFFD");
}

} // namespace
} // namespace kelvara::test
