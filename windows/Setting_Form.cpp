/*
 * Builds the tabbed settings window and ties its fields to the settings through a list of
 * bindings. Each binding is a pair of functions: fill copies a setting into its widget and read
 * copies it back. The constructor creates the widgets, connects the colour events and only then
 * runs every fill. The settings stay untouched while the operator edits; OnApply runs every read
 * and then calls the applied callback.
 */
#include "Setting_Form.h"

#include "Icons.h"
#include "UseTitles.h"

#include <gtkmm/frame.h>
#include <gtkmm/image.h>

namespace kelvara {
namespace {

constexpr Pango::Alignment Right = Pango::ALIGN_RIGHT;

// Greys the field while the box is unticked. The direct call at the end is needed because a new
// check box is already unticked: filling it with false changes nothing, emits no toggled and would
// leave the field enabled.
void EnabledBy(Gtk::CheckButton& check, Gtk::Widget& field)
{
    const auto follow = [&check, &field] { field.set_sensitive(check.get_active()); };
    check.signal_toggled().connect(follow);
    follow();
}

} // namespace

Setting_Form::Setting_Form(Gtk::Window& mainWindow, const Icons& icons, SettingParam& settings,
                           std::function<void()> applied)
    : Form(mainWindow, "Основные настройки программы", 516, 608), settings_(settings), applied_(std::move(applied)),
      colourSample_(*this)
{
    OpenSettingsWindow(icons);
    // Has to come before the filling, which selects the first colour row; the changed signal from
    // that selection is what paints the sample.
    SettingsWindowEvents();
    FillSettingsForm();
}

// The value of the tab is used as a page number, so the order of the AddTab calls in
// OpenSettingsWindow has to match the order in Tab.
void Setting_Form::SelectTab(Tab tab)
{
    tabs_.set_current_page(static_cast<int>(tab));
}

void Setting_Form::OpenSettingsWindow(const Icons& icons)
{
    board_.Place(tabs_, {4, 4, 512, 558});

    Board& plant = AddTab("Установка");
    BuildColumn1Fields(plant);
    BuildThermostatFields(plant);
    AddCheck(plant, {4, 466, 452, 20}, "Полуавтоматический режим работы колонки 1", settings_.Col1_Auto)
        .set_tooltip_text("Приостановка работы колонки 1 после смены режима, начиная с режима 'Клапан 1'");
    AddCheck(plant, {4, 490, 452, 20}, "Подтверждать остановку колонок и пропуск режимов", settings_.CheckStopColumn);

    Board& log = AddTab("Лог");
    BuildLogFilter(log, icons);
    BuildTermoLogFields(log);
    logAutoScroll_ = &AddCheck(log, {16, 286, 252, 20}, "Автопрокрутка лога в окне", settings_.LogAutoScroll);

    BuildGraphTab(AddTab("График"));
    AddButtons({220, 568, 80, 28}, {304, 568, 92, 28}, {404, 568, 108, 28});
}

Board& Setting_Form::AddTab(const char* title)
{
    Board& tab = *Gtk::make_managed<Board>(508, 514);
    // A notebook refuses to switch to a page whose child is hidden, so SelectTab depends on this.
    tab.show();
    tabs_.append_page(tab, title);
    return tab;
}

// Each row puts its label, field and unit at fixed positions and binds the field to one setting in
// the same call, so a new row needs no change in the filling or reading code.
void Setting_Form::BuildColumn1Fields(Board& tab)
{
    tab.Label({8, 18, 364, 20}, "Производительность установки:");
    AddNumber(tab, {372, 10, 76, 28}, settings_.Performance);
    tab.Label({452, 18, 52, 20}, "мл/час");

    tab.Label({8, 54, 364, 20}, "Время стабилизации до начала работы:");
    AddNumber(tab, {372, 46, 76, 28}, settings_.TimeStable)
        .set_tooltip_text("Время стабилизации в минутах после перехода порога 'датчик3' (д. Колонна),"
                          " до начала работы  'клапан1' (Г. Фракция)");
    tab.Label({452, 54, 52, 20}, "минут");

    tab.Label({8, 90, 364, 20}, "Задержка изменения режимов:");
    AddNumber(tab, {372, 82, 76, 28}, settings_.DelayMode, NumberField::Accepts::AnyText)
        .set_tooltip_text("Задержка изменения режимов колонки 1 (Ректификация)"
                          " при превышении порога датчиком 3 (д. Колонна)");
    tab.Label({452, 90, 52, 20}, "секунд");

    tab.Label({8, 128, 364, 20}, "Порог смены режимов колонки 1:");
    AddTenths(tab, {372, 120, 76, 28}, settings_.TermoNextMode)
        .set_tooltip_text("Температура перехода из режима 'ожидание нагрева' в режим 'стабилизация'");
    tab.Label({452, 128, 36, 20}, "°C");

    tab.Label({8, 166, 364, 20}, "Нижний порог температуры колонки 1:");
    AddTenths(tab, {372, 158, 76, 28}, settings_.Col1_MinTermo)
        .set_tooltip_text("Минимально допустимая температура колонки 1, после прохождения режима 'Стабилизация'");
    tab.Label({452, 166, 40, 20}, "°C");

    tab.Label({8, 204, 358, 20}, "Объем, после которого закрыть кл. 'Головн. фракция 1':");
    AddNumber(tab, {372, 196, 76, 28}, settings_.MaxVolume_v0)
        .set_tooltip_text("Объём в миллилитрах, который должен пройти через клапан 'Головная фракция 1'");
    tab.Label({452, 208, 44, 20}, "мл");

    tab.Label({8, 240, 368, 20}, "Объем, после которого закрыть клапан 1:");
    NumberField& headsVolume = AddNumber(tab, {372, 232, 76, 28}, settings_.MaxVolume);
    headsVolume.set_tooltip_text("Объём в миллилитрах, который должен пройти через клапан 1 (Г. Фракция)");
    // Seven characters allow 9999999 at most, which fits the 32-bit setting.
    headsVolume.set_max_length(7);
    tab.Label({452, 242, 40, 20}, "мл");

    tab.Label({8, 276, 308, 20}, "ШИМ клапана 1:");
    AddPercent(tab, {372, 268, 76, 28}, settings_.Valve1_PWM).set_tooltip_text("ШИМ клапана 1 (г. фракция)");

    tab.Label({8, 314, 312, 20}, "Время стабилизации клапана 2:");
    AddNumber(tab, {372, 306, 76, 28}, settings_.Valve2_Stable)
        .set_tooltip_text("Время стабилизации работы 'клапан2' (Спирт)");
    tab.Label({452, 314, 48, 20}, "минут");

    tab.Label({8, 352, 144, 20}, "ШИМ клапана 3:");
    AddPercent(tab, {164, 342, 64, 28}, settings_.Valve3_PWM).set_tooltip_text("ШИМ клапана 3 (Т. фракция)");
    tab.Label({232, 352, 134, 20}, "Порог температуры:", Right);
    AddTenths(tab, {372, 342, 76, 28}, settings_.Valve3_Termo)
        .set_tooltip_text("Порог температуры свыше которого останавливается работа 'клапана 3' (Т. Фракция)"
                          " и останавливается вся работа колонки 1 (Ректификация)");
    tab.Label({456, 348, 28, 20}, "°C");
}

void Setting_Form::BuildThermostatFields(Board& tab)
{
    tab.Make<Gtk::Frame>({4, 372, 500, 52});
    Gtk::CheckButton& useD6 = AddCheck(tab, {12, 392, 96, 20}, "Датчик №6", settings_.Check_d6);
    tab.Label({114, 394, 44, 20}, "Порог:", Right);
    TenthsField& threshold = AddTenths(tab, {164, 387, 64, 28}, settings_.Termo_d6);
    threshold.set_tooltip_text("При температуре ниже порога, на выводе LPT порта"
                               " будет установлен высокий логический уровень");
    // Greying affects editing only. ReadSettingsForm reads disabled fields too, so the threshold
    // is kept when the sensor is switched off.
    EnabledBy(useD6, threshold);
    tab.Label({232, 394, 28, 20}, "°C");
    tab.Label({268, 394, 98, 20}, "Гистерезис:", Right);
    // The bounds are in tenths: 0 to 1000 is 0.0 to 100.0 °C.
    EnabledBy(useD6, AddTenths(tab, {372, 387, 76, 28}, settings_.Hysteresis_d6, 0, 1000));
    tab.Label({456, 394, 28, 20}, "°C");

    tab.Label({8, 438, 236, 20}, "Гистерезис колонки 3 (Брага):");
    AddTenths(tab, {372, 431, 76, 27}, settings_.Hysteresis_Col3, 0, 1000);
    tab.Label({456, 439, 32, 20}, "°C");
}

void Setting_Form::BuildLogFilter(Board& tab, const Icons& icons)
{
    // The two bool references are members of settings_, passed on to AddCheck, whose bindings keep
    // referring to them after this lambda is gone.
    const auto addLevel = [&](int y, LogLevel level, const char* name, bool& show, bool& file) {
        tab.Make<Gtk::Image>({16, y, 16, 16}, icons.ForLevel(level));
        tab.Label({36, y + 2, 136, 16}, name);
        AddCheck(tab, {176, y, 152, 20}, "Отображать в окне", show);
        AddCheck(tab, {340, y, 152, 20}, "Сохранять в файл", file);
    };
    tab.Make<Gtk::Frame>({8, 10, 492, 97}, "Фильтр сообщений");
    addLevel(28, LogLevel::Info, "Информация", settings_.InfoShow, settings_.InfoFile);
    addLevel(52, LogLevel::Warning, "Предупреждения", settings_.WarnShow, settings_.WarnFile);
    addLevel(76, LogLevel::Error, "Ошибки", settings_.ErrShow, settings_.ErrFile);
}

void Setting_Form::BuildTermoLogFields(Board& tab)
{
    tab.Make<Gtk::Frame>({8, 123, 492, 156}, "Термо-лог (лог-файл)");

    // The three conditions below are independent check boxes, so any number of them can be on
    // together. Each one enables only the field in its own row.
    Gtk::CheckButton& periodic = AddCheck(tab, {16, 154, 328, 20}, "Сохранять каждые", settings_.CheckSavesSec);
    EnabledBy(periodic, AddNumber(tab, {372, 142, 76, 28}, settings_.SavesSec));
    tab.Label({448, 154, 48, 20}, "секунд");

    Gtk::CheckButton& onChange =
        AddCheck(tab, {16, 186, 320, 20}, "Если температура изменилась на", settings_.CheckModify);
    // In tenths again, so a change of up to 200.0 °C can be entered.
    TenthsField& change = AddTenths(tab, {372, 178, 76, 28}, settings_.Modify, 0, 2000);
    change.set_tooltip_text("В лог будут записаны данные если температура по сравнению с предыдущей записью"
                            " стала больше или меньше на указанное значение");
    EnabledBy(onChange, change);
    tab.Label({448, 190, 28, 20}, "°C");

    Gtk::CheckButton& whenHot = AddCheck(tab, {16, 218, 320, 20}, "Если температура выше", settings_.CheckMaxTermo);
    EnabledBy(whenHot, AddTenths(tab, {372, 214, 76, 28}, settings_.MaxTermo));
    tab.Label({448, 222, 28, 20}, "°C");

    AddCheck(tab, {16, 250, 312, 20}, "Сохранять при ошибках датчиков", settings_.CheckSensorErr);
}

void Setting_Form::BuildGraphTab(Board& tab)
{
    tab.Make<Gtk::Frame>({8, 10, 272, 72}, "Цвет элементов");
    // The row number is the index into the colours, so three fixed elements come first and the
    // curves follow in the order of UseTitles: the first curve is row 3 and uses colours_[3].
    // Reordering the rows would attach the stored colours to other elements.
    for (const char* element : {"Фоновый цвет", "Цвет линий сетки", "Текст"})
        colourChoice_.append(element);
    for (const char* curve : UseTitles)
        colourChoice_.append(curve);
    tab.Place(colourChoice_, {20, 38, 200, 29});
    tab.Place(colourSample_, {232, 30, 40, 40});

    // One sample serves all the colours, so they are edited in a working copy. The copy is taken
    // before row 0 is selected, because the selection paints the sample from it.
    const auto fill = [this] {
        colours_ = settings_.Color;
        colourChoice_.set_active(0);
    };
    // Added by hand, since this binding covers the whole set of colours and not a single widget.
    bindings_.push_back({fill, [this] { settings_.Color = colours_; }});

    AddCheck(tab, {8, 90, 468, 21}, "Сохранять график в файл при смене календарного дня", settings_.NewDay);
    graphAutoScroll_ = &AddCheck(tab, {8, 118, 312, 21}, "Автопрокрутка графика", settings_.GraphAutoScroll);
}

NumberField& Setting_Form::AddNumber(Board& tab, Rect rect, std::int32_t& setting, NumberField::Accepts accepts)
{
    auto& field = tab.Make<NumberField>(rect, accepts);
    // These functions are called long after this one has returned. They can be, because field and
    // setting are both references: the captures refer to the widget and to the settings member.
    // Taking the setting by value would leave them pointing at a dead parameter.
    bindings_.push_back({[&] { field.SetNumber(setting); }, [&] { setting = field.Number(); }});
    return field;
}

// A template because the settings shown in tenths do not all have to share one type. The value is
// cast back to the type of the setting without a check, so the bounds passed in have to fit that
// type.
template <class Setting>
TenthsField& Setting_Form::AddTenths(Board& tab, Rect rect, Setting& setting, int lowest, int highest)
{
    auto& field = tab.Make<TenthsField>(rect, lowest, highest);
    bindings_.push_back(
        {[&] { field.SetTenthsGadget(setting); }, [&] { setting = static_cast<Setting>(field.Value()); }});
    return field;
}

PercentField& Setting_Form::AddPercent(Board& tab, Rect rect, std::uint8_t& setting)
{
    auto& field = tab.Make<PercentField>(rect);
    // The setting is a single byte, hence the cast on the way back.
    bindings_.push_back(
        {[&] { field.SetPercent(setting); }, [&] { setting = static_cast<std::uint8_t>(field.Value()); }});
    return field;
}

Gtk::CheckButton& Setting_Form::AddCheck(Board& tab, Rect rect, const char* caption, bool& setting)
{
    auto& check = tab.Make<Gtk::CheckButton>(rect, caption);
    bindings_.push_back({[&] { check.set_active(setting); }, [&] { setting = check.get_active(); }});
    return check;
}

void Setting_Form::SettingsWindowEvents()
{
    // Choosing another element repaints the sample, while choosing a colour in the sample
    // overwrites the entry of the selected element. Only the working copy changes here.
    colourChoice_.signal_changed().connect([this] { colourSample_.PaintColorSample(SelectedColour()); });
    colourSample_.chosen.connect([this](Colour colour) { SelectedColour() = colour; });
}

void Setting_Form::FillSettingsForm()
{
    // Filling a check box with true emits toggled, which also enables the fields tied to it by
    // EnabledBy.
    for (const Binding& binding : bindings_)
        binding.fill();
}

void Setting_Form::ReadSettingsForm()
{
    for (const Binding& binding : bindings_)
        binding.read();
}

void Setting_Form::OnApply()
{
    // Reading comes first, so the callback finds the new values in the settings. The callback is
    // called without a test, so it must not be empty: an empty std::function throws.
    ReadSettingsForm();
    applied_();
}

// Returns a reference, as the chosen handler assigns through it. With no row selected GTK reports
// -1, which is raised to 0 and gives the first colour; a row past the end of the colours makes
// at() throw.
Colour& Setting_Form::SelectedColour()
{
    return colours_.at(static_cast<std::size_t>(std::max(colourChoice_.get_active_row_number(), 0)));
}

} // namespace kelvara
