// What the operator's actions in the main window lead to, and the two windows that are opened from it.
#pragma once

#include "MainForm.h"
#include "PopupMenu.h"
#include "Setting_Form.h"
#include "sForm_Sensors.h"

namespace kelvara {

class MainWindowEvents : public sigc::trackable {
public:
    struct Targets {
        Control& control;
        Graph& graph;
        Sensors& sensors;
        SensorExchange& exchange;
        SettingParam& settings;
        Limits& limits;
        SettingsStore& store;
        Logger& log;
    };

    MainWindowEvents(MainForm& form, const Icons& icons, const Targets& targets);

    // Both do nothing while the sensors window is closed.
    void RefreshSensorList();
    void UpdateDeleteButton();

    // Hides the two windows; what was typed there is neither applied nor reverted.
    void HideForms();

private:
    void OnCommand(Column column, Command command);
    void OnLimit(MainForm::Limit limit, Tenths value);
    void ToggleGraphAutoScroll();
    void ToggleLogAutoScroll();
    void ShowSettings(std::optional<Setting_Form::Tab> tab);
    void OnSettingsApplied();
    void ShowSensors();

    template <class Window>
    void DestroyWhenClosed(std::unique_ptr<Window>& window);

    MainForm& form_;
    const Icons& icons_;
    Targets to_;
    PopupMenu MenuGraph;
    PopupMenu MenuLog;
    std::unique_ptr<Setting_Form> settingsForm_;
    std::unique_ptr<sForm_Sensors> sensorsForm_;
};

} // namespace kelvara
