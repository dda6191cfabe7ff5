/*
 * Opens the settings and sensor windows without the rest of the program and works their widgets
 * directly. Each fixture owns the data that its window edits, so a test can compare it before and
 * after a button is pressed. Widgets are found by label or by their order in the window, which
 * ties the expected lists to the layout. Where a box will ask something, its answer has to be
 * arranged before the action that opens it.
 */
#include "Icons.h"
#include "Setting_Form.h"
#include "Support.h"
#include "Widgets.h"
#include "sForm_Sensors.h"

#include <gtk/gtk.h>
#include <gtkmm/dialog.h>

namespace kelvara::test {
namespace {

using testing::ElementsAre;

struct SettingsWindow : testing::Test {
    void Open()
    {
        // Replaces a form opened earlier, so the new one starts from the settings as they are now.
        // The callback only counts how often they were applied.
        form.emplace(mainWindow, icons, settings, [this] { ++applied; });
        Show(*form);
    }

    Gtk::Window mainWindow;
    Icons icons;
    SettingParam settings;
    int applied = 0;
    std::optional<Setting_Form> form;
};

TEST_F(SettingsWindow, EveryTabFits)
{
    Open();
    for (const auto tab : {Setting_Form::Tab::Plant, Setting_Form::Tab::Log, Setting_Form::Tab::Graph}) {
        form->SelectTab(tab);
        // Shown again after the change of tab, so that the new page is laid out before it is
        // measured.
        Show(*form);
        ExpectNothingClipped(*form);
    }
}

TEST_F(SettingsWindow, OkAloneChangesOnlyWhatIsOutOfRange)
{
    settings.TimeStable = -3;
    settings.Col1_MinTermo = -5;
    settings.WarnFile = settings.Check_d6 = false;
    // Copied after the odd values that OK must leave alone, and before the two that it must
    // correct. So a negative TimeStable has to survive.
    SettingParam expected = settings;
    settings.MaxTermo = 2000;
    expected.MaxTermo = 1250;
    settings.MaxVolume = 123456789;
    // The first seven digits remain, whereas MaxTermo above is cut to the highest value allowed.
    expected.MaxVolume = 1234567;

    Open();
    ButtonNamed(*form, "ОК").clicked();
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(form->get_visible());
}

TEST_F(SettingsWindow, ApplyTakesEachFieldToItsSettingAndCancelNone)
{
    // Cancel goes first. The check at the start of the second turn then shows that none of its
    // edits got through.
    for (const char* button : {"Отмена", "Применить"}) {
        EXPECT_EQ(settings, SettingParam{});
        Open();
        int number = 0;
        // Every entry gets its own number, so two fields that were mixed up would show.
        for (Gtk::Entry* entry : All<Gtk::Entry>(*form))
            Type(*entry, std::to_string(++number));
        All<Gtk::ComboBoxText>(*form).at(0)->set_active(5);
        // The colour goes to the item chosen just before, number 5, so the order of these two
        // lines matters.
        All<ColourSample>(*form).at(0)->chosen(0x123456);
        ButtonNamed(*form, button).clicked();
    }
    const SettingParam& s = settings;
    const std::vector<int> inWindowOrder{
        s.Performance,   s.TimeStable,      s.DelayMode,     s.TermoNextMode, s.Col1_MinTermo, s.MaxVolume_v0,
        s.MaxVolume,     s.Valve1_PWM,      s.Valve2_Stable, s.Valve3_PWM,    s.Valve3_Termo,  s.Termo_d6,
        s.Hysteresis_d6, s.Hysteresis_Col3, s.SavesSec,      s.Modify,        s.MaxTermo};
    // Fields for tenths hold ten times what was typed: the fourth entry got 4 and gives 40.
    EXPECT_EQ(inWindowOrder, (std::vector{1, 2, 3, 40, 50, 6, 7, 8, 9, 10, 110, 120, 130, 140, 15, 160, 170}));
    EXPECT_EQ(s.Color[5], 0x123456);
    EXPECT_TRUE(form->get_visible());
}

TEST_F(SettingsWindow, EachCheckBoxChangesItsOwnSetting)
{
    using S = SettingParam;
    const std::array inWindowOrder{&S::Check_d6,       &S::Col1_Auto,     &S::CheckStopColumn, &S::InfoShow,
                                   &S::InfoFile,       &S::WarnShow,      &S::WarnFile,        &S::ErrShow,
                                   &S::ErrFile,        &S::CheckSavesSec, &S::CheckModify,     &S::CheckMaxTermo,
                                   &S::CheckSensorErr, &S::LogAutoScroll, &S::NewDay,          &S::GraphAutoScroll};
    Open();
    const auto boxes = All<Gtk::CheckButton>(*form);
    // A missing or added box must end the test here, before the loop pairs boxes with the wrong
    // settings or runs past the list.
    ASSERT_EQ(boxes.size(), inWindowOrder.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Starts from the current settings, since the changes of earlier turns stay applied. Only
        // the one member may differ.
        SettingParam expected = settings;
        expected.*inWindowOrder[i] = !(expected.*inWindowOrder[i]);
        boxes[i]->clicked();
        ButtonNamed(*form, "Применить").clicked();
        EXPECT_TRUE(settings == expected) << boxes[i]->get_label().raw();
    }
}

TEST_F(SettingsWindow, FieldsFollowTheirCheckBox)
{
    const auto disabled = [this] {
        return std::ranges::count(All<Gtk::Entry>(*form), false, &Gtk::Entry::is_sensitive);
    };
    settings.Check_d6 = false;
    Open();
    // With sensor 6 off its two fields are disabled. Switching it on frees both, and switching off
    // the periodic saving disables one, which makes 1.
    EXPECT_EQ(disabled(), 2);
    ButtonNamed(*form, "Датчик №6").clicked();
    ButtonNamed(*form, "Сохранять каждые").clicked();
    EXPECT_EQ(disabled(), 1);
}

// Also plays the store to which the window turns for saving, and counts the calls.
struct SensorsWindow : testing::Test, SettingsStore {
    SensorsWindow()
    {
        const SensorID unsupported = 0x22;
        sensors.PortID = 1;
        // One row for each state: working, not found, failing to read, and of an unsupported kind.
        // The fixture shows the window in its constructor, so the sensors and the saved list must
        // be filled before that.
        sensors.Sensor = {{.ID = std::bit_cast<SensorID>(OW_SN{0x28, {0x1C, 0x7B, 0x4A, 0x05, 0, 0}, 0xE3}),
                           .Use = SensorUse::Vent,
                           .Termo = -55,
                           .Flag = FlagSupported},
                          {.ID = 0x128, .Use = SensorUse::Condenser, .Flag = FlagSupported | FlagNotFound},
                          {.ID = 0x210, .Use = SensorUse::Column, .Flag = FlagSupported | FlagFault},
                          {.ID = unsupported}};
        for (const SensorParam& sensor : sensors.Sensor)
            saved.SensorList.push_back({sensor.ID, sensor.Use});
        form.emplace(mainWindow, sensors, saved, exchange, *this, log);
        Show(*form);
    }

    void SaveSettings() override { ++saves; }
    void SaveSettingsLater() override {}

    Gtk::TreeView& Table() { return *All<Gtk::TreeView>(*form).at(0); }

    std::vector<std::string> Cells(int column)
    {
        std::vector<std::string> cells;
        for (const Gtk::TreeRow& row : Table().get_model()->children()) {
            Glib::ustring text;
            row.get_value(column, text);
            cells.push_back(text);
        }
        return cells;
    }

    void RightClick(int row)
    {
        Gdk::Rectangle cell;
        Table().get_cell_area(Gtk::TreePath(std::to_string(row)), *Table().get_column(0), cell);
        GdkEvent* click = gdk_event_new(GDK_BUTTON_PRESS);
        // The event takes over a reference to its window and gives it up when freed, so it needs
        // one of its own.
        click->button.window = Table().get_bin_window()->gobj_copy();
        click->button.button = GDK_BUTTON_SECONDARY;
        click->button.y = cell.get_y() + 2;
        // An event made by hand has no device, and GTK wants one for a pointer event.
        gdk_event_set_device(click, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
        Table().event(click);
        gdk_event_free(click);
    }

    void Assign(int row, SensorUse use)
    {
        RightClick(row);
        // An open menu lives in a top-level window of its own, so it is looked for there. Hidden
        // windows are skipped because earlier menus may still exist. The item's place in the menu
        // equals the number of the function.
        for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
            for (PopupMenu* menu : window->get_visible() ? All<PopupMenu>(*window) : std::vector<PopupMenu*>{})
                menu->activate_item(*All<Gtk::CheckMenuItem>(*menu).at(static_cast<std::size_t>(use)), true);
        }
    }

    Gtk::Window mainWindow;
    Sensors sensors;
    SettingSensor saved{.PortName = "ttyUnplugged"};
    SensorExchange exchange{sensors, saved};
    RecordingLog log;
    int saves = 0;
    std::optional<sForm_Sensors> form;
};

TEST_F(SensorsWindow, ShowsEachSensorsStateAndAsksOnlyForPolling)
{
    // The serial number is shown with its last byte first, between the family code and the
    // checksum.
    EXPECT_EQ(Cells(0).at(0), "28-0000054A7B1C-E3");
    EXPECT_THAT(Cells(2), ElementsAre("-5.5 °C", "Датчик не найден", "Ошибка чтения данных",
                                      "Не является датчиком температуры или несовместим с DS18B20"));
    // Opening the window must ask for temperatures only, and not start a search by itself.
    EXPECT_EQ(exchange.Record().SyncFlags, ReqPollAll);
    ExpectNothingClipped(*form);

    const auto box = AnswerNextBox(Gtk::RESPONSE_OK);
    // This row can't be given a function, so the click brings up a message in place of the menu.
    RightClick(3);
    EXPECT_EQ(*box, "Это 1-Wire устройсво не является датчиком, совместимым с DS18B20.");
}

TEST_F(SensorsWindow, APortIsChosenOnlyFromTheOpenedList)
{
    Gtk::ComboBoxText& ports = *All<Gtk::ComboBoxText>(*form).at(0);
    ports.remove_all();
    for (const char* name : {"ttyA", "ttyB", "ttyC"})
        ports.append(name, name);
    ports.set_active_id("ttyB");
    // Connected after the port is set, so that only a later change counts as a failure.
    ports.signal_changed().connect([&] { ADD_FAILURE() << "switched to " << ports.get_active_id().raw(); });

    // Runs the key bindings of the closed list directly, without needing the keyboard focus.
    for (const unsigned key : {GDK_KEY_Up, GDK_KEY_Down, GDK_KEY_Home, GDK_KEY_Page_Down})
        gtk_bindings_activate(G_OBJECT(ports.gobj()), key, GdkModifierType{});
    GdkEvent* notch = gdk_event_new(GDK_SCROLL);
    notch->scroll.window = ports.get_window()->gobj_copy();
    ports.event(notch);
    gdk_event_free(notch);
}

TEST_F(SensorsWindow, AFunctionMovesOnlyAfterYes)
{
    const std::vector<std::string> before = Cells(1);
    AnswerNextBox(Gtk::RESPONSE_NO);
    Assign(2, SensorUse::Vent);
    EXPECT_EQ(Cells(1), before);

    AnswerNextBox(Gtk::RESPONSE_YES);
    Assign(2, SensorUse::Vent);
    // Row 2 takes over the function of row 0, which is left unused. Its own former function goes
    // to nobody.
    EXPECT_THAT(Cells(1), ElementsAre("Не используется", before[1], before[0], "Не используется"));
    // The table holds the choice until OK, and the sensors themselves are still unchanged.
    EXPECT_EQ(sensors.Sensor[2].Use, SensorUse::Column);
}

TEST_F(SensorsWindow, DeletingKeepsEveryOtherRowWithItsChoice)
{
    // No sensor has this function yet, so there is nothing to ask and the prepared Yes is left for
    // the deletion.
    Assign(2, SensorUse::Mash);
    AnswerNextBox(Gtk::RESPONSE_YES);
    ButtonNamed(*form, "Удалить не найденные").clicked();
    EXPECT_THAT(Cells(1), ElementsAre("Датчик 1 (ав. ТСА)", "Датчик 5 (д. Брага)", "Не используется"));
    EXPECT_FALSE(ButtonNamed(*form, "Удалить не найденные").get_sensitive());

    sensors.Sensor.push_back(SensorParam::Create(0x328)); // found by a search, and not in the table yet
    ButtonNamed(*form, "ОК").clicked();
    // The deleted 0x128 is gone, the choice for 0x210 is kept, and the sensor that the table never
    // showed is saved without a function.
    EXPECT_THAT(saved.SensorList,
                ElementsAre(testing::_, SensorConf{0x210, SensorUse::Mash}, SensorConf{0x22}, SensorConf{0x328}));
    // A port that is not plugged in at the moment must not be lost on saving.
    EXPECT_EQ(saved.PortName, "ttyUnplugged");
    EXPECT_FALSE(saved.SensorsWinOpen);
    EXPECT_EQ(saves, 1);
}

TEST_F(SensorsWindow, CancelBringsDeletedSensorsBack)
{
    AnswerNextBox(Gtk::RESPONSE_YES);
    ButtonNamed(*form, "Удалить не найденные").clicked();
    ButtonNamed(*form, "Отмена").clicked();
    // The sensor returns at the end of the list and not in its old place, with its function but as
    // newly created.
    EXPECT_EQ(sensors.Sensor.back(), SensorParam::Create(0x128, SensorUse::Condenser));
    EXPECT_EQ(saves, 0);
}

} // namespace
} // namespace kelvara::test
