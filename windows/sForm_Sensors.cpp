/*
 * Lets the operator pick the port, search for sensors and give each one a function. The sensor
 * list, the pending choices and the table rows run in parallel by index, and RefreshSensorList and
 * DeleteMissing keep them in step. Functions chosen in the menu stay pending until OnApply hands
 * them to the exchange and saves, while a port choice, a search and a deletion act at once.
 */
#include "sForm_Sensors.h"

#include "MessageBox.h"
#include "SerialPort.h"
#include "Text.h"
#include "UseTitles.h"

#include <fmt/format.h>
#include <gtkmm/scrolledwindow.h>

namespace kelvara {
namespace {

constexpr const char* NoUse = "Не используется";

// In the order of SensorUse.
constexpr std::array MenuCaptions{NoUse, "ав. ТСА", "ав. Конденсатор", "д. Колонна", "д. Куб", "д. Брага", "Датчик 6"};

// Titles start at use 1: use 3 gives UseTitles[2], while 0 or a value above 6 gives the unused
// text.
const char* UseText(SensorUse use)
{
    const auto number = static_cast<std::size_t>(use);
    return number >= 1 && number <= UseTitles.size() ? UseTitles[number - 1] : NoUse;
}

bool IsMissing(const SensorParam& sensor)
{
    return sensor.Has(FlagNotFound);
}

// The order matters: a closed port or a missing sensor hides the other flags, and a temperature is
// shown only when no check before it applies.
std::string StateText(const SensorParam& sensor, bool portOpen)
{
    if (!portOpen || IsMissing(sensor))
        return "Датчик не найден";
    if (!sensor.Has(FlagSupported))
        return "Не является датчиком температуры или несовместим с DS18B20";
    if (sensor.Has(FlagFault))
        return "Ошибка чтения данных";
    return CelsiusText(sensor.Termo);
}

// GTK lets the wheel and the arrow keys step through a closed list, and each step would switch the live port.
void ChooseOnlyFromOpenedList(Gtk::ComboBox& box)
{
    box.signal_scroll_event().connect([](GdkEventScroll*) { return true; }, false);
    // The signal is stopped before GTK's own handler can move the choice. The plus sign turns the
    // lambda into the plain function pointer that the C call needs.
    const auto refuse =
        +[](GtkComboBox* self, GtkScrollType, gpointer) { g_signal_stop_emission_by_name(self, "move-active"); };
    g_signal_connect(box.gobj(), "move-active", G_CALLBACK(refuse), nullptr);
}

} // namespace

std::string FormatSensorID(const OW_SN& sn)
{
    // The shift drops the family byte and the mask drops the CRC, leaving 48 bits:
    // 0xE30000054A7B1C28 gives 0000054A7B1C.
    const auto serial = std::bit_cast<std::uint64_t>(sn) >> 8 & 0xFFFF'FFFF'FFFF;
    return fmt::format("{:02X}-{:012X}-{:02X}", sn.Type, serial, sn.CRC);
}

sForm_Sensors::sForm_Sensors(Gtk::Window& mainWindow, Sensors& sensors, const SettingSensor& saved,
                             SensorExchange& exchange, SettingsStore& store, Logger& log)
    : Form(mainWindow, "Настройки датчиков температуры", 560, 288), sensors_(sensors), saved_(saved),
      exchange_(exchange), store_(store), log_(log), rows_(Gtk::ListStore::create(columns_))
{
    OpenSensorsWindow();
    // The list must be filled before FillSensorsForm, which can only select a port that is already
    // in it.
    FillPortList();
    // OnClosing sets this back to false.
    exchange_.SetSensorsWinOpen(true);
    FillSensorsForm();
    UpdateDeleteButton();
    SensorsWindowEvents(); // last, so that showing the saved port does not count as choosing it
}

void sForm_Sensors::OpenSensorsWindow()
{
    board_.Label({8, 16, 52, 20}, "Порт:");
    board_.Place(port_, {64, 8, 144, 28});
    ChooseOnlyFromOpenedList(port_);
    board_.Place(search_, {224, 8, 144, 28});
    search_.set_tooltip_text("Поиск датчиков температуры на выбранном COM порте");
    board_.Place(deleteMissing_, {380, 8, 176, 28});
    deleteMissing_.set_tooltip_text("Удалить все не найденные датчики из таблицы");

    BuildTable();

    board_.Place(serial_, {4, 252, 260, 20});
    serial_.set_tooltip_text("Последовательный опрос позволяет снизить энергопотребление датчиков,"
                             " но время опроса увеличится");
    AddButtons({272, 248, 76, 28}, {352, 248, 84, 28}, {440, 248, 116, 28});
}

void sForm_Sensors::BuildTable()
{
    const auto addColumn = [this](const char* title, const Gtk::TreeModelColumn<Glib::ustring>& content, int width) {
        // append_column returns the new number of columns, so the added one is at that number
        // minus 1.
        Gtk::TreeViewColumn& column = *table_.get_column(table_.append_column(title, content) - 1);
        column.set_fixed_width(width);
        auto& cell = dynamic_cast<Gtk::CellRendererText&>(*column.get_first_cell());
        cell.property_wrap_mode() = Pango::WRAP_WORD;
        // Text wraps 8 pixels short of the column width: at 142 for a column of 150.
        cell.property_wrap_width() = width - 8;
    };
    addColumn("Идентификатор", columns_.id, 150);
    addColumn("Назначение", columns_.use, 170);
    addColumn("Текущая температура", columns_.state, 170);
    table_.set_model(rows_);
    table_.set_grid_lines(Gtk::TREE_VIEW_GRID_LINES_BOTH);
    // Otherwise typing over the table would open GTK's search box.
    table_.set_enable_search(false);
    table_.show();

    auto& scroller = board_.Make<Gtk::ScrolledWindow>({4, 44, 552, 196});
    scroller.set_shadow_type(Gtk::SHADOW_IN);
    scroller.set_overlay_scrolling(false);
    scroller.add(table_);
}

void sForm_Sensors::FillPortList()
{
    for (const std::string& name : ListSerialPorts("/dev/", exchange_.OpenPortName()))
        port_.append(name, name);
}

void sForm_Sensors::FillSensorsForm()
{
    // A saved port that is not in the list leaves nothing selected, and the active id is then
    // empty.
    port_.set_active_id(saved_.PortName);
    RefreshSensorList();
    serial_.set_active(saved_.Serial);
}

void sForm_Sensors::SensorsWindowEvents()
{
    // Takes effect before OK; OnCancel asks the exchange to revert.
    port_.signal_changed().connect([this] { exchange_.RequestPort(port_.get_active_id()); });
    search_.signal_clicked().connect([this] { Search(); });
    deleteMissing_.signal_clicked().connect([this] { DeleteMissing(); });
    OnRightClick(table_, [this](const GdkEventButton& click) { OpenFunctionMenu(click); });

    for (std::size_t number = 0; number < MenuCaptions.size(); ++number) {
        const auto use = static_cast<SensorUse>(number);
        // Looks up the row when called, so one menu serves the whole table, provided
        // SelectedSensorRow is set before it opens.
        const auto isChosen = [this, use] { return pending_.at(SelectedSensorRow) == use; };
        MenuSensorFunc.AddCheckItem(MenuCaptions[number], isChosen, [this, use] { Assign(use); });
    }
}

// Adds a choice and a row for each new sensor, starting from its current use; earlier choices
// stay. With 2 rows and 4 sensors, only sensors 2 and 3 are added. It never removes rows: whoever
// erases a sensor must erase its choice and row too.
void sForm_Sensors::RefreshSensorList()
{
    while (pending_.size() < sensors_.Sensor.size()) {
        pending_.push_back(sensors_.Sensor[pending_.size()].Use);
        rows_->append();
    }

    auto row = rows_->children().begin();
    const auto show = [&row](const Gtk::TreeModelColumn<Glib::ustring>& column, const std::string& text) {
        // Unchanged cells are skipped, which spares the table needless change signals and redraws.
        if (row->get_value(column).raw() != text)
            row->set_value(column, Glib::ustring(text));
    };
    for (std::size_t i = 0; i < sensors_.Sensor.size(); ++i, ++row) {
        show(columns_.id, FormatSensorID(sensors_.Sensor[i].SN()));
        show(columns_.use, UseText(pending_[i]));
        show(columns_.state, StateText(sensors_.Sensor[i], sensors_.PortID != 0));
    }
}

void sForm_Sensors::UpdateDeleteButton()
{
    deleteMissing_.set_sensitive(std::ranges::any_of(sensors_.Sensor, IsMissing));
}

// Only posts the request; sensors that turn up get their rows at the next RefreshSensorList.
void sForm_Sensors::Search()
{
    log_.AddLog("Начат поиск датчиков. На это потребуется некоторое время.", LogLevel::Info);
    exchange_.RequestSearch();
}

void sForm_Sensors::DeleteMissing()
{
    if (!Confirm(*this, "Удалить не найденные датчики?"))
        return;

    RefreshSensorList(); // a search may have ended while the box was open
    // Goes backwards so that an erasure does not shift the indices still to be visited: with 1 and
    // 3 missing, 3 goes first and 1 stays valid. The index is signed because the loop ends at -1.
    for (auto i = std::ssize(sensors_.Sensor) - 1; i >= 0; --i) {
        if (IsMissing(sensors_.Sensor[static_cast<std::size_t>(i)])) {
            sensors_.Sensor.erase(sensors_.Sensor.begin() + i);
            pending_.erase(pending_.begin() + i);
            rows_->erase(rows_->children()[static_cast<unsigned>(i)]);
        }
    }
    UpdateDeleteButton();
}

// GTK has not moved the selection yet, so the row is found by the pointer.
void sForm_Sensors::OpenFunctionMenu(const GdkEventButton& click)
{
    Gtk::TreePath path;
    // Path lookup expects coordinates of the window that holds the rows, so clicks on the headers
    // are ignored, as are those on empty space.
    if (click.window != table_.get_bin_window()->gobj() ||
        !table_.get_path_at_pos(static_cast<int>(click.x), static_cast<int>(click.y), path))
        return;
    table_.set_cursor(path);

    // The list is flat, so the first path index is the row and also the sensor.
    const auto row = static_cast<std::size_t>(path.front());
    if (!sensors_.Sensor.at(row).Has(FlagSupported)) {
        ShowMessage(*this, "Это 1-Wire устройсво не является датчиком, совместимым с DS18B20.", BoxIcon::Warning);
        return;
    }
    // Must come before the menu opens, as its check marks and Assign use this row.
    SelectedSensorRow = row;
    MenuSensorFunc.Open(click);
}

void sForm_Sensors::Assign(SensorUse use)
{
    // The row's own use is no conflict: choosing it again counts 1, which is not above 1. If
    // another row has it, 1 is above 0 and the question is asked. None may be shared freely.
    const auto ownRow = pending_.at(SelectedSensorRow) == use ? 1 : 0;
    if (use != SensorUse::None && std::ranges::count(pending_, use) > ownRow) {
        if (!Confirm(*this, "Эта функция назначена другому датчику.\r\nПереназначить?"))
            return;
        // Clears the function from every row, so the assignment below must come after it.
        std::ranges::replace(pending_, use, SensorUse::None);
    }
    pending_.at(SelectedSensorRow) = use;
    RefreshSensorList();
}

void sForm_Sensors::OnApply()
{
    exchange_.ApplySensorSettings(port_.get_active_id(), serial_.get_active(), pending_);
    store_.SaveSettings();
}

} // namespace kelvara
