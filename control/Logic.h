// The programs of the three columns. They change the run state; the output stage turns that into pins.
#pragma once

#include "Logger.h"
#include "Panel.h"
#include "Reading.h"
#include "Settings.h"

namespace kelvara {

enum Command : std::uint8_t {
    CmdStop = 0,
    CmdStart = 1, // also continues a paused column 1
    CmdPause = 2, // column 1 only
    CmdSkip = 3,  // column 1 only
    CmdLock = 0x80,
};

// The work of others that is paced by the control step.
class StepChores {
public:
    virtual ~StepChores() = default;

    virtual void CheckSaveDelay() = 0;
    virtual void WriteTermoLog() = 0;
    virtual void RefreshSensorList() = 0;
};

class Control {
public:
    Control(ProgVar& state, const SettingParam& settings, const Limits& limits, Panel& panel, Logger& log,
            StepChores& chores);

    // Once a second. Delays and volumes are counted in these steps.
    void LogicStep();

    // The one way to start, pause, stop, skip or lock a column. Only a start can be refused.
    void ColumnCommand(Column column, Command command);

    // Opens one valve, or none. Has no effect while column 1 runs or is locked.
    void OpenValveByHand(HandValve valve);

    // Brings the controls in line with a run state taken over from a crashed predecessor.
    void TakeOver();
    // The sensor thread has reported whether its port is open.
    void OnPortReported() { portGraceSteps_ = 0; }

private:
    // Logic.cpp: the control step.
    Reading Read(SensorUse use) const { return Reading(sensors_.GetSensorByUse(use)); }
    bool IsPortOpen() const { return sensors_.PortID != 0; }
    void StepColumns();
    void CheckPort();
    void CheckAlarm();
    void CheckEmergencySensor(SensorUse use, std::string_view name, Tenths limit);
    void LockColumns();
    void Step_Col2();
    void Step_Col3();
    void Step_d6();
    void ShowTermo();
    void CheckSensorUpdate();

    // Column1.cpp: the six modes. Each step returns what it has to add to the status line.
    void Step_Col1();
    std::string StepMode(std::optional<int> termo);
    std::string StepHeating(std::optional<int> termo);
    std::string StepStable(std::optional<int> termo);
    std::string StepValve0();
    std::string StepValve1();
    std::string StepValve2(std::optional<int> termo);
    std::string StepValve2Overheated(int termo);
    std::string StepValve2Cool();
    void ReduceValve2Duty(int termo);
    std::string StepValve3(std::optional<int> termo);
    void AdvanceTo(Col1Mode mode);
    void SetMode_Col1(Col1Mode mode);
    void SetPWM(int percent);
    void SemiAutoPause();
    void StartDelay(Col1Delay delay, std::int32_t seconds);
    bool CountDown();

    // Commands.cpp.
    void Start(Column column);
    std::string_view ReasonNotToStart(Column column) const;
    void Stop(Column column);
    void Run_Col1(std::string_view logLine);
    void Pause_Col1();
    void Skip_Col1();
    void SetColumnButtons(Column column, Buttons state);
    void SetHandValve(HandValve valve);
    void LightValveLamp(HandValve valve);

    Sensors& sensors_;
    LogicParam& logic_;
    Logic_Col1& col1_;
    const SettingParam& settings_;
    const Limits& limits_;
    Panel& panel_;
    Logger& log_;
    StepChores& chores_;

    bool LogicBusy = false;
    int portGraceSteps_ = 0; // steps for which a closed port may only mean "not reported yet"
};

} // namespace kelvara
