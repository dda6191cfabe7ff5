/*
 * Builds the main window from boards with fixed pixel positions, then passes data both ways
 * between the widgets and the rest of the program. While the panels are built, the Add functions
 * file a pointer to each lamp, read-out, field, button and toggle in a map under its enum value.
 * The setters later find the widget there by the same value, and throw std::out_of_range for one
 * that was never added. What the operator does leaves through the form's signals, with the enum
 * value or limit bound in when the widget was made.
 */
#include "MainForm.h"

#include "MessageBox.h"
#include "ScopedFlag.h"

#include <gtkmm/box.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubar.h>
#include <gtkmm/settings.h>

namespace kelvara {
namespace {

constexpr int WindowWidth = 1004;
constexpr int WindowHeight = 684;
constexpr int MenuHeight = 28;
// Measured from the corner of the desk board, below the menu. The scroll bar and the log are
// placed by hand to follow it: the canvas ends at 472, the bar takes 474 to 494 and the log starts
// at 496, so a new height here means moving both.
constexpr Rect CanvasRect{516, 0, 484, 472};
constexpr Pango::Alignment Right = Pango::ALIGN_RIGHT;

// Hands back the same widget with its own type, so a call can wrap the Make or Label that creates
// it and still be used as, say, a Gtk::Entry.
template <class Widget>
Widget& InDeskFont(Widget& widget)
{
    AddClass(widget, "desk-font");
    return widget;
}

void AddText(Board& panel, Rect rect, const char* text, Pango::Alignment alignment = Pango::ALIGN_LEFT)
{
    InDeskFont(panel.Label(rect, text, alignment));
}

void AddBanner(Board& panel, Rect rect, const char* text)
{
    AddClass(InDeskFont(panel.Label(rect, text, Pango::ALIGN_CENTER)), "banner");
}

Gtk::Entry& AddReadOnly(Board& panel, Rect rect)
{
    Gtk::Entry& entry = InDeskFont(panel.Make<Gtk::Entry>(rect));
    // By default a GTK entry asks for a minimum width larger than the narrowest field here, which
    // is 52 pixels; one character lets the rectangle decide.
    entry.set_width_chars(1);
    entry.set_editable(false);
    entry.set_can_focus(false);
    return entry;
}

// A clicked button does not keep the focus, where a stray or held key would open a valve or skip mode after mode.
template <class Button>
Button& AddDeskButton(Board& panel, Rect rect, const char* caption)
{
    Button& button = InDeskFont(panel.Make<Button>(rect, caption));
    button.set_focus_on_click(false);
    return button;
}

// Stop and skip share the default branch: they need a column that is running or paused. A paused
// column, for example, offers start, stop and skip but not pause.
bool IsAvailable(Command command, Buttons state)
{
    switch (command) {
    case CmdStart:
        return state == Buttons::Stopped || state == Buttons::Paused;
    case CmdPause:
        return state == Buttons::Running;
    default:
        return state == Buttons::Running || state == Buttons::Paused;
    }
}

} // namespace

std::string MainWindowTitle()
{
    return "Келвара 1.0 Raspberry Pi (сборка " + std::to_string(BuildNumber) + ") - 4 клапана";
}

MainForm::MainForm(const Icons& icons) : icons_(icons), canvas_({CanvasRect.width, CanvasRect.height}), log_(icons)
{
    OpenMainWindow();
    GuardLimits();
}

void MainForm::OpenMainWindow()
{
    set_title(MainWindowTitle());
    set_resizable(false);
    move(0, 0);
    // The GDK window does not exist until the form is realized, so its functions can only be set
    // from this handler.
    signal_realize().connect([this] {
        get_window()->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_MINIMIZE | Gdk::FUNC_CLOSE); // no maximise button
    });

    Board& window = *Gtk::make_managed<Board>(WindowWidth, WindowHeight);
    window.Place(BuildMenuMain(), {0, 0, WindowWidth, MenuHeight});
    const auto addBoard = [](Board& parent, Rect rect) -> Board& {
        return parent.Make<Board>(rect, rect.width, rect.height);
    };
    // Each child board has its own origin, so the rectangles in a Build function count from the
    // corner of its panel. The desk is 684 - 28 = 656 high, and the mash panel ends at 504 + 152 =
    // 656, exactly at its lower edge.
    Board& desk = addBoard(window, {0, MenuHeight, WindowWidth, WindowHeight - MenuHeight});

    BuildEmergencyPanel(addBoard(desk, {0, 0, 514, 120}));
    BuildRectificationPanel(addBoard(desk, {0, 120, 516, 276}));
    BuildDistillationPanel(addBoard(desk, {0, 396, 516, 108}));
    BuildMashPanel(addBoard(desk, {0, 504, 516, 152}));
    // The canvas and the log are members of the form, so unlike the managed widgets they are
    // placed here without passing into the ownership of the board.
    desk.Place(canvas_, CanvasRect);
    desk.Place(canvas_.ScrollBar(), {516, 474, 484, 20});
    desk.Place(log_, {516, 496, 486, 156});

    add(window);
    // Shows the board only. The form itself stays hidden until its owner shows it.
    window.show();
}

// The bar is managed, so the caller has to put it into a container, which then owns it. Each
// item's activation is wired straight to a signal of the form.
Gtk::Widget& MainForm::BuildMenuMain()
{
    Gtk::Menu& menu = *Gtk::make_managed<Gtk::Menu>();
    for (const auto& [caption, chosen] :
         {std::pair{"Основные", &settingsChosen}, std::pair{"Датчики", &sensorsChosen}}) {
        Gtk::MenuItem& item = *Gtk::make_managed<Gtk::MenuItem>(caption);
        item.signal_activate().connect(chosen->make_slot());
        menu.append(item);
    }
    Gtk::MenuItem& title = *Gtk::make_managed<Gtk::MenuItem>("Настройки");
    title.set_submenu(menu);

    Gtk::MenuBar& bar = *Gtk::make_managed<Gtk::MenuBar>();
    bar.append(title);
    bar.show_all();
    return bar;
}

// The two limits made here are not entered in columnLimits_, so SetColumnButtons never locks them
// and they can be edited whatever state the columns are in.
void MainForm::BuildEmergencyPanel(Board& panel)
{
    AddText(panel, {4, 12, 156, 24}, "ав. ТСА");
    AddReadOut(panel, {180, 4, 104, 28}, SensorUse::Vent);
    AddText(panel, {300, 12, 68, 24}, "Порог", Right);
    AddLimit(panel, {372, 4, 96, 28}, &Limits::d1_Limit);

    AddText(panel, {4, 48, 160, 24}, "ав. Конденсатор");
    AddReadOut(panel, {180, 44, 104, 28}, SensorUse::Condenser);
    AddText(panel, {300, 52, 68, 24}, "Порог", Right);
    AddLimit(panel, {372, 44, 96, 28}, &Limits::d2_Limit);
    // Stands between the two limit rows, which have no lamps of their own.
    AddLamp(panel, {480, 24, 24, 24}, Lamp::Alarm);

    AddText(panel, {4, 92, 84, 24}, "д. №6");
    AddReadOut(panel, {180, 84, 104, 28}, SensorUse::Free);
    AddText(panel, {288, 92, 176, 24}, "Пульсирующий сигнал", Right);
    AddLamp(panel, {480, 88, 24, 24}, Lamp::Pulse);
}

void MainForm::BuildRectificationPanel(Board& panel)
{
    constexpr Column Own = Column::Rectification;

    AddBanner(panel, {0, 4, 516, 16}, "Ректификация");
    AddText(panel, {4, 36, 164, 24}, "д. Колонна");
    AddReadOut(panel, {180, 28, 104, 28}, SensorUse::Column);
    AddText(panel, {304, 36, 68, 24}, "Порог", Right);
    // Listing the limit under its column is what lets SetColumnButtons lock it.
    columnLimits_[Own] = {&AddLimit(panel, {376, 28, 96, 28}, &Limits::d3_Limit)};
    AddLamp(panel, {480, 32, 24, 24}, Lamp::ColumnTooHot);
    AddClass(panel.Make<Gtk::Box>({0, 64, 516, 4}), "separator");

    AddText(panel, {4, 96, 64, 20}, "ШИМ");
    AddField(panel, {72, 88, 52, 28}, Field::Duty, "Процент открытого состояния текущего клапана");
    // The status line is a label and not an entry in fields_, so SetField has a branch of its own
    // for it.
    panel.Place(statusLine_, {128, 72, 388, 52});

    AddText(panel, {4, 132, 172, 24}, "Кл. Г. Фракция");
    AddField(panel, {180, 128, 104, 28}, Field::HeadsVolume,
             "Объём в литрах, который прошёл через клапан 'Г. Фракция'");
    AddText(panel, {292, 136, 56, 24}, "Об.");
    AddValveToggle(panel, {376, 128, 96, 28}, HandValve::Heads);
    AddLamp(panel, {480, 128, 24, 28}, Lamp::HeadsValve);

    AddText(panel, {4, 168, 172, 24}, "Кл. Спирт");
    AddField(panel, {180, 164, 104, 28}, Field::SpiritVolume, "Объём в литрах, который прошёл через клапан 'Спирт'");
    AddText(panel, {292, 172, 52, 24}, "Об.");
    AddValveToggle(panel, {376, 164, 96, 28}, HandValve::Spirit);
    AddLamp(panel, {480, 164, 24, 28}, Lamp::SpiritValve);

    AddText(panel, {4, 204, 172, 24}, "Кл. Т. Фракция");
    AddValveToggle(panel, {376, 200, 96, 28}, HandValve::Tails);
    AddLamp(panel, {480, 200, 24, 20}, Lamp::TailsValve);

    AddButton(panel, {4, 236, 120, 32}, "Пуск", Own, CmdStart);
    AddButton(panel, {132, 236, 120, 32}, "Пауза", Own, CmdPause);
    AddButton(panel, {260, 236, 120, 32}, "Стоп", Own, CmdStop);
    AddButton(panel, {388, 236, 120, 32}, "Пропуск", Own, CmdSkip);
}

void MainForm::BuildDistillationPanel(Board& panel)
{
    constexpr Column Own = Column::Distillation;

    AddBanner(panel, {0, 4, 516, 16}, "Дистилляция");
    AddText(panel, {4, 36, 104, 20}, "д. Куб");
    AddReadOut(panel, {180, 28, 104, 28}, SensorUse::Still);
    AddText(panel, {300, 36, 72, 28}, "Порог", Right);
    columnLimits_[Own] = {&AddLimit(panel, {376, 28, 96, 28}, &Limits::d4_Limit)};
    AddLamp(panel, {480, 32, 24, 24}, Lamp::Distillation);

    // Only these two commands get a button here. SetColumnButtons goes through the buttons a
    // column has, so the absent ones need no special case.
    AddButton(panel, {60, 72, 120, 32}, "Пуск", Own, CmdStart);
    AddButton(panel, {304, 72, 120, 32}, "Стоп", Own, CmdStop);
}

void MainForm::BuildMashPanel(Board& panel)
{
    constexpr Column Own = Column::Mash;

    AddBanner(panel, {0, 12, 516, 16}, "Температура браги");
    AddText(panel, {4, 60, 84, 24}, "д. Брага");
    AddReadOut(panel, {92, 52, 104, 28}, SensorUse::Mash);

    AddText(panel, {200, 44, 164, 24}, "Верхний порог", Right);
    AddText(panel, {200, 80, 164, 24}, "Нижний порог", Right);
    // Both limits go into one list, so they are locked and released together.
    columnLimits_[Own] = {&AddLimit(panel, {376, 36, 96, 28}, &Limits::d5_LimitMax),
                          &AddLimit(panel, {376, 72, 96, 28}, &Limits::d5_LimitMin)};
    AddLamp(panel, {480, 40, 24, 24}, Lamp::MashTooWarm);
    AddLamp(panel, {480, 76, 24, 24}, Lamp::MashTooCold);

    AddButton(panel, {60, 112, 124, 32}, "Пуск", Own, CmdStart);
    AddButton(panel, {304, 112, 120, 32}, "Стоп", Own, CmdStop);
}

// Draws the lamp as off but leaves its remembered state empty, so the first SetIndicator sets the
// image whatever state it brings.
void MainForm::AddLamp(Board& panel, Rect rect, Lamp lamp)
{
    lamps_[lamp].image = &panel.Make<Gtk::Image>(rect, icons_.ForLamp(IndicatorOff));
}

void MainForm::AddReadOut(Board& panel, Rect rect, SensorUse use)
{
    readOuts_[use] = &AddReadOnly(panel, rect);
    AddClass(*readOuts_[use], "temperature");
}

void MainForm::AddField(Board& panel, Rect rect, Field field, const char* tooltip)
{
    fields_[field] = &AddReadOnly(panel, rect);
    fields_[field]->set_tooltip_text(tooltip);
}

// Ties one field to one member of Limits. The same member pointer is sent with limitEdited and
// used by InitLimitSpins, so a value is loaded from the member that an edit reports. The field is
// returned for callers that also list it under a column.
TenthsField& MainForm::AddLimit(Board& panel, Rect rect, Limit limit)
{
    TenthsField& spin = InDeskFont(panel.Make<TenthsField>(rect));
    spin.set_focus_on_click(false);
    // Enter gives up the focus, so keys pressed after it no longer reach the limit.
    spin.Text().signal_activate().connect([this] { unset_focus(); });
    spin.edited.connect([this, limit](Tenths value) { limitEdited(limit, value); });
    limitSpins_.emplace_back(limit, &spin);
    return spin;
}

void MainForm::AddButton(Board& panel, Rect rect, const char* caption, Column column, Command command)
{
    auto& button = AddDeskButton<Gtk::Button>(panel, rect, caption);
    button.signal_clicked().connect([this, column, command] { commanded(column, command); });
    buttons_[column][command] = &button;
}

// Pressing a toggle reports its valve and releasing it reports None: heads pressed gives Heads,
// pressed again gives None. The caption and the other toggles do not follow by themselves; they
// change when SetValveToggles is called.
void MainForm::AddValveToggle(Board& panel, Rect rect, HandValve valve)
{
    auto& toggle = AddDeskButton<Gtk::ToggleButton>(panel, rect, "Закр.");
    toggle.signal_toggled().connect([this, &toggle, valve] {
        if (!settingToggles_)
            valveChosen(toggle.get_active() ? valve : HandValve::None);
    });
    valveToggles_[valve] = &toggle;
}

// One stray key can put an emergency limit out of reach, so a limit has the keys only from a click into its text
// until the operator leaves it. So can a pressed wheel, at which GTK would paste whatever was last selected.
void MainForm::GuardLimits()
{
    anyClick_->set_button(0);                             // all of them
    anyClick_->set_propagation_phase(Gtk::PHASE_CAPTURE); // before the widget that is clicked can take the focus
    anyClick_->signal_pressed().connect([this](int, double, double) { unset_focus(); });
    // GTK gives the keys back to the focused widget when a window becomes active again, so the
    // focus is dropped on leaving.
    property_is_active().signal_changed().connect([this] {
        if (!is_active())
            unset_focus();
    });
    // This is a setting of GTK and not of the form, so it holds for the program's other windows on
    // the screen too.
    get_settings()->property_gtk_enable_primary_paste() = false;
}

// GTK would move the focus on to a limit or a button: at Tab, at an arrow key and when the window is shown.
bool MainForm::on_focus(Gtk::DirectionType /*direction*/)
{
    unset_focus();
    // True tells GTK that the move has been dealt with, so its own search for the next widget does
    // not run.
    return true;
}

// Each pair names the member to read: the field added with &Limits::d3_Limit receives
// limits.d3_Limit.
void MainForm::InitLimitSpins(const Limits& limits)
{
    for (const auto& [limit, spin] : limitSpins_)
        spin->SetTenthsGadget(limits.*limit);
}

void MainForm::SetIndicator(Lamp lamp, Indicator state)
{
    LampImage& target = lamps_.at(lamp);
    // The exchange stores the new state and returns the old one, so the image is replaced only on
    // a change and a repeated state costs no redraw.
    if (std::exchange(target.shown, state) != state)
        target.image->set(icons_.ForLamp(state));
}

void MainForm::SetColumnButtons(Column column, Buttons state)
{
    for (const auto& [command, button] : buttons_.at(column))
        button->set_sensitive(IsAvailable(command, state));

    const bool idle = IsAvailable(CmdStart, state);
    // The two conditions agree for Stopped, Paused and Running. In a state that is none of these
    // the mash limits stay editable, while those of the other columns are locked.
    for (TenthsField* spin : columnLimits_.at(column))
        spin->set_sensitive(column == Column::Mash ? state != Buttons::Running : idle);
    // Valves can be worked by hand only while rectification is stopped or paused; otherwise the
    // toggles are hidden, not just greyed.
    if (column == Column::Rectification) {
        for (const auto& [valve, toggle] : valveToggles_)
            toggle->set_visible(idle);
    }
}

void MainForm::SetValveToggles(HandValve open)
{
    // set_active emits toggled for each toggle that changes. Without the flag the handler in
    // AddValveToggle would report these changes as the operator's choice.
    const ScopedFlag setting(settingToggles_);
    // At most one valve is shown open. Heads presses that toggle and releases the other two; None
    // matches no key, so all are shown closed.
    for (const auto& [valve, toggle] : valveToggles_) {
        toggle->set_active(valve == open);
        toggle->set_label(valve == open ? "Откр." : "Закр.");
    }
}

void MainForm::SetReadOut(SensorUse use, std::string_view text)
{
    readOuts_.at(use)->set_text(std::string(text));
}

// The status line is handled first, since fields_ has no entry for it and at() would throw. Its
// text is compared as raw bytes and left alone when unchanged.
void MainForm::SetField(Field field, std::string_view text)
{
    if (field != Field::StatusLine)
        fields_.at(field)->set_text(std::string(text));
    else if (statusLine_.get_text().raw() != text)
        statusLine_.set_text(std::string(text));
}

// Returns only when the operator has closed the box. Timers run meanwhile, so the form's other
// setters may be called before this one is done.
void MainForm::ShowRefusal(std::string_view text)
{
    ShowMessage(*this, text);
}

} // namespace kelvara
