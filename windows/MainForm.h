// The operator's desk. It shows what it is told and reports what the operator does; it decides nothing.
#pragma once

#include "Board.h"
#include "Fields.h"
#include "GraphCanvas.h"
#include "LogList.h"
#include "Logic.h"

#include <gtkmm/gesturemultipress.h>
#include <gtkmm/image.h>
#include <gtkmm/togglebutton.h>
#include <gtkmm/window.h>

#include <map>

namespace kelvara {

// Contains the build number. Boxes opened over the main window repeat this text, because they copy
// the title of their owner.
std::string MainWindowTitle();

class MainForm final : public Gtk::Window, public Panel {
public:
    using Limit = Tenths Limits::*;

    // The window is built hidden.
    explicit MainForm(const Icons& icons);

    // Loads every limit field, those of the emergency panel included.
    void InitLimitSpins(const Limits& limits);

    void SetIndicator(Lamp lamp, Indicator state) override;
    void SetColumnButtons(Column column, Buttons state) override;
    // Shows one valve as open and the others as closed, without emitting valveChosen.
    void SetValveToggles(HandValve open) override;
    void SetReadOut(SensorUse use, std::string_view text) override;
    void SetField(Field field, std::string_view text) override;
    void ShowRefusal(std::string_view text) override;

    GraphCanvas& Canvas() { return canvas_; }
    LogList& Log() { return log_; }

    sigc::signal<void(Column, Command)> commanded;
    sigc::signal<void(HandValve)> valveChosen;
    // The member pointer says which limit was edited, so a receiver can store the value with
    // limits.*limit and needs no switch.
    sigc::signal<void(Limit, Tenths)> limitEdited;
    sigc::signal<void()> settingsChosen;
    sigc::signal<void()> sensorsChosen;

private:
    struct LampImage {
        Gtk::Image* image = nullptr;
        // Empty until the first SetIndicator, so that it differs from any state.
        std::optional<Indicator> shown;
    };

    void OpenMainWindow();
    Gtk::Widget& BuildMenuMain();
    void BuildEmergencyPanel(Board& panel);
    void BuildRectificationPanel(Board& panel);
    void BuildDistillationPanel(Board& panel);
    void BuildMashPanel(Board& panel);

    void AddLamp(Board& panel, Rect rect, Lamp lamp);
    void AddReadOut(Board& panel, Rect rect, SensorUse use);
    void AddField(Board& panel, Rect rect, Field field, const char* tooltip);
    TenthsField& AddLimit(Board& panel, Rect rect, Limit limit);
    void AddButton(Board& panel, Rect rect, const char* caption, Column column, Command command);
    void AddValveToggle(Board& panel, Rect rect, HandValve valve);

    void GuardLimits();
    bool on_focus(Gtk::DirectionType direction) override;

    // Must outlive the form: lamp images are fetched from it at each change of state.
    const Icons& icons_;
    GraphCanvas canvas_;
    LogList log_;
    FittedLabel statusLine_;
    // The pointers in this map and the ones below do not own their widgets; the boards do.
    std::map<Lamp, LampImage> lamps_;
    std::map<SensorUse, Gtk::Entry*> readOuts_;
    std::map<Field, Gtk::Entry*> fields_;
    std::vector<std::pair<Limit, TenthsField*>> limitSpins_;
    // Limits that are locked according to the state of their column. The emergency limits are left
    // out.
    std::map<Column, std::vector<TenthsField*>> columnLimits_;
    std::map<Column, std::map<Command, Gtk::Button*>> buttons_;
    std::map<HandValve, Gtk::ToggleButton*> valveToggles_;
    // Set while SetValveToggles works, so that its changes are not taken for clicks.
    bool settingToggles_ = false;
    // The gesture needs a finished widget; the Gtk::Window base is already constructed when this
    // initialiser runs.
    Glib::RefPtr<Gtk::GestureMultiPress> anyClick_ = Gtk::GestureMultiPress::create(*this);
};

} // namespace kelvara
