/*
 * Turns the main window's signals into work on the control, the limits, the settings and the
 * store, and opens the settings and sensors windows on demand. A handler changes the shared
 * settings first, then passes the change on to the graph, the store or an open settings window.
 * Either window is built anew when it is not visible, and dropped from an idle callback after it
 * hides, so a held pointer may belong to a window that is already closed.
 */
#include "WinFunct.h"

#include "MessageBox.h"

#include <glibmm/main.h>

namespace kelvara {
namespace {

// Empty for the commands that are never asked about.
std::string_view QuestionBefore(Column column, Command command)
{
    if (command == CmdSkip)
        return "Пропустить текущий режим колонки 1 (Ректификация)?";
    if (command != CmdStop)
        return {};
    switch (column) {
    case Column::Rectification:
        return "Остановить работу колонки 1 (Ректификация)?";
    case Column::Distillation:
        return "Остановить работу колонки 2 (Дистилляция)?";
    case Column::Mash:
        return "Остановить работу колонки 3 (Брага)?";
    }
    // An empty text means no question, so for a column outside the three cases a stop goes through
    // unasked.
    return {};
}

// A hidden window still waiting for its destruction counts as closed.
template <class Window>
bool IsOpen(const std::unique_ptr<Window>& window)
{
    return window && window->get_visible();
}

} // namespace

MainWindowEvents::MainWindowEvents(MainForm& form, const Icons& icons, const Targets& targets)
    : form_(form), icons_(icons), to_(targets)
{
    form.commanded.connect([this](Column column, Command command) { OnCommand(column, command); });
    form.valveChosen.connect([this](HandValve valve) { to_.control.OpenValveByHand(valve); });
    form.limitEdited.connect([this](MainForm::Limit limit, Tenths value) { OnLimit(limit, value); });
    form.settingsChosen.connect([this] { ShowSettings(std::nullopt); });
    form.sensorsChosen.connect([this] { ShowSensors(); });

    // The lambdas capture the menu and the flag by reference. These refer to the member and the
    // live setting, not to the parameters, so they stay valid after the constructor and the check
    // mark follows the current value.
    const auto addPopup = [this](PopupMenu& menu, Gtk::Widget& over, Setting_Form::Tab tab, const bool& autoScroll,
                                 std::function<void()> toggle) {
        const auto isOn = [&autoScroll] { return autoScroll; };
        menu.AddItem("Настройки", [this, tab] { ShowSettings(tab); });
        menu.AddCheckItem("Автопрокрутка", isOn, std::move(toggle));
        OnRightClick(over, [&menu](const GdkEventButton& click) { menu.Open(click); });
    };
    addPopup(MenuGraph, form.Canvas(), Setting_Form::Tab::Graph, to_.settings.GraphAutoScroll,
             [this] { ToggleGraphAutoScroll(); });
    addPopup(MenuLog, form.Log().Rows(), Setting_Form::Tab::Log, to_.settings.LogAutoScroll,
             [this] { ToggleLogAutoScroll(); });
}

void MainWindowEvents::RefreshSensorList()
{
    if (IsOpen(sensorsForm_))
        sensorsForm_->RefreshSensorList();
}

void MainWindowEvents::UpdateDeleteButton()
{
    if (IsOpen(sensorsForm_))
        sensorsForm_->UpdateDeleteButton();
}

// Hiding also triggers the handler from DestroyWhenClosed, so the pointers are reset later, not
// here.
void MainWindowEvents::HideForms()
{
    if (settingsForm_)
        settingsForm_->hide();
    if (sensorsForm_)
        sensorsForm_->hide();
}

// The control runs on while the question is open, so the command meets whatever state there is by then.
void MainWindowEvents::OnCommand(Column column, Command command)
{
    const std::string_view question = to_.settings.CheckStopColumn ? QuestionBefore(column, command) : "";
    if (question.empty() || Confirm(form_, question))
        to_.control.ColumnCommand(column, command);
}

// The limit is a pointer to member, so one handler serves whichever field was edited.
void MainWindowEvents::OnLimit(MainForm::Limit limit, Tenths value)
{
    to_.limits.*limit = value;
    to_.store.SaveSettingsLater();
}

void MainWindowEvents::ToggleGraphAutoScroll()
{
    to_.settings.GraphAutoScroll = !to_.settings.GraphAutoScroll;
    to_.store.SaveSettingsLater();
    to_.graph.ApplyGraphSettings(to_.settings);
    // The window writes its check boxes back on OK, so a stale one would undo this toggle.
    if (settingsForm_)
        settingsForm_->ShowGraphAutoScroll(to_.settings.GraphAutoScroll);
}

void MainWindowEvents::ToggleLogAutoScroll()
{
    to_.settings.LogAutoScroll = !to_.settings.LogAutoScroll;
    to_.store.SaveSettingsLater();
    if (settingsForm_)
        settingsForm_->ShowLogAutoScroll(to_.settings.LogAutoScroll);
}

// Without a tab, an open window keeps the one it shows. A new window is filled from the current
// settings.
void MainWindowEvents::ShowSettings(std::optional<Setting_Form::Tab> tab)
{
    if (!IsOpen(settingsForm_)) {
        settingsForm_ = std::make_unique<Setting_Form>(form_, icons_, to_.settings, [this] { OnSettingsApplied(); });
        DestroyWhenClosed(settingsForm_);
    }
    if (tab)
        settingsForm_->SelectTab(*tab);
    settingsForm_->present();
}

// Runs after the window has written its values back, so the graph takes the new settings before it
// redraws.
void MainWindowEvents::OnSettingsApplied()
{
    to_.graph.ApplyGraphSettings(to_.settings);
    to_.graph.Graph_Redraw();
    to_.store.SaveSettings();
}

void MainWindowEvents::ShowSensors()
{
    if (!IsOpen(sensorsForm_)) {
        sensorsForm_ =
            std::make_unique<sForm_Sensors>(form_, to_.sensors, to_.settings.Sensor, to_.exchange, to_.store, to_.log);
        DestroyWhenClosed(sensorsForm_);
    }
    sensorsForm_->present();
}

// Not at once: a window is closed from within one of its own handlers.
template <class Window>
void MainWindowEvents::DestroyWhenClosed(std::unique_ptr<Window>& window)
{
    // Refers to the owning pointer, not to the window, and checks again when idle: if the window
    // was reopened or replaced meanwhile, it is kept. Returning false makes the callback run once.
    const auto destroy = [&window] {
        if (!IsOpen(window))
            window.reset();
        return false;
    };
    // Tracking this object drops the pending callback if it is destroyed first, as the captured
    // pointer is its member.
    const auto later = [this, destroy] { Glib::signal_idle().connect(sigc::track_obj(destroy, *this)); };
    window->signal_hide().connect(sigc::track_obj(later, *this));
}

} // namespace kelvara
