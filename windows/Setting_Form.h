// The settings window: the columns, the logs and the graph.
#pragma once

#include "ColourSample.h"
#include "Fields.h"
#include "Form.h"

#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/notebook.h>

#include <functional>

namespace kelvara {

class Icons;

class Setting_Form final : public Form {
public:
    enum class Tab { Plant, Log, Graph };

    // Built hidden and filled from the settings. OK and Apply write them back and then call `applied`.
    Setting_Form(Gtk::Window& mainWindow, const Icons& icons, SettingParam& settings, std::function<void()> applied);

    void SelectTab(Tab tab);

    // The main window's menus change these two settings while this window is open.
    void ShowLogAutoScroll(bool on) { logAutoScroll_->set_active(on); }
    void ShowGraphAutoScroll(bool on) { graphAutoScroll_->set_active(on); }

private:
    // How one setting gets into its widget and back.
    struct Binding {
        std::function<void()> fill;
        std::function<void()> read;
    };

    void OpenSettingsWindow(const Icons& icons);
    Board& AddTab(const char* title);
    void BuildColumn1Fields(Board& tab);
    void BuildThermostatFields(Board& tab);
    void BuildLogFilter(Board& tab, const Icons& icons);
    void BuildTermoLogFields(Board& tab);
    void BuildGraphTab(Board& tab);

    NumberField& AddNumber(Board& tab, Rect rect, std::int32_t& setting,
                           NumberField::Accepts accepts = NumberField::Accepts::Digits);
    template <class Setting>
    TenthsField& AddTenths(Board& tab, Rect rect, Setting& setting, int lowest = LowestTermo,
                           int highest = HighestTermo);
    PercentField& AddPercent(Board& tab, Rect rect, std::uint8_t& setting);
    Gtk::CheckButton& AddCheck(Board& tab, Rect rect, const char* caption, bool& setting);

    void SettingsWindowEvents();
    void FillSettingsForm();
    void ReadSettingsForm();
    void OnApply() override;
    Colour& SelectedColour();

    SettingParam& settings_;
    std::function<void()> applied_;
    std::vector<Binding> bindings_;
    GraphColours colours_{};

    Gtk::Notebook tabs_;
    Gtk::ComboBoxText colourChoice_;
    ColourSample colourSample_;
    Gtk::CheckButton* logAutoScroll_ = nullptr;
    Gtk::CheckButton* graphAutoScroll_ = nullptr;
};

} // namespace kelvara
