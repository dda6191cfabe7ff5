// Owns every piece of the program, brings them up in order and takes them down again.
#pragma once

#include "CrashHandler.h"
#include "Outputs.h"
#include "Sensor.h"
#include "TermoLog.h"
#include "Timer.h"
#include "WinFunct.h"

#include <glibmm/dispatcher.h>
#include <glibmm/main.h>

namespace kelvara {

class Program final : private StepChores {
public:
    // Needs a running toolkit. Installs the crash handler and builds the main window, hidden.
    Program();

    // Ends the process itself, without destroying anything: a sensor thread that is stuck may still use it.
    [[noreturn]] void Run(std::span<const std::string> arguments);

private:
    void InitProgram(std::span<const std::string> arguments);
    void WatchForEnd();
    void BeginFreshRun();
    void TakeOverRun(ProgVar state);
    void StartSensorThread();
    void SetUpOutputs();
    void SetUpGraph();
    void StartTimers();
    void OnSensorDataEvent();

    void Quit();
    void ShutdownProgram();
    void ReleasePinsAndSave();
    void WaitForThreads();
    [[noreturn]] void FailStart(const std::string& what, const std::string& detail = {});

    void CheckSaveDelay() override { settingsFile_.CheckSaveDelay(); }
    void WriteTermoLog() override { termoLog_.WriteTermoLog(LocalNow()); }
    void RefreshSensorList() override { events_->RefreshSensorList(); }

    const ProgramPaths paths_ = ProgramPaths::OfThisProcess();
    ProgVar state_;
    SettingParam settings_;
    Limits limits_;
    std::atomic<bool> QuitFlag{false};
    SteadyClock clock_;
    Glib::RefPtr<Glib::MainLoop> loop_ = Glib::MainLoop::create();
    bool endRequested_ = false;

    // How the other threads wake the GUI thread.
    Glib::Dispatcher EventLog;
    Glib::Dispatcher EventSensorData;

    Log log_{state_, settings_, [this] { EventLog.emit(); }};
    TermoLog termoLog_{state_, settings_};
    SettingsFile settingsFile_{paths_.folder, settings_, limits_, log_};
    PinOUT pins_;
    CrashHandler crashHandler_{paths_, state_, settingsFile_, pins_, log_, QuitFlag};

    Icons icons_;
    MainForm mainForm_{icons_};
    Control control_{state_, settings_, limits_, mainForm_, log_, *this};
    OutputStage outputs_{state_, settings_, pins_, mainForm_, log_, clock_};
    Graph graph_{state_.Sensors, paths_.folder};

    TermiosPort port_;
    OWire bus_{port_, clock_};

    // Made during start-up, once the settings and the run state are known.
    std::optional<SensorExchange> exchange_;
    std::optional<SensorThread> sensorThread_;
    std::optional<MainWindowEvents> events_;
    std::optional<Timer> TimerLogic;
    std::optional<Timer> TimerOutputs;
    std::optional<Timer> TimerGraph;
    sigc::connection sensorData_;
};

} // namespace kelvara
