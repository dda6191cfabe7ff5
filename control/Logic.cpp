// The control step: the emergency lock, columns 2 and 3, the sensor-6 output and the ageing of the readings.
#include "Logic.h"

#include "ScopedFlag.h"
#include "Text.h"

#include <fmt/format.h>

namespace kelvara {
namespace {

// Counted in control steps, so about five seconds, unless OnPortReported ends the wait sooner.
constexpr int PortGraceAfterTakeover = 5;

// A switch with hysteresis: between its two conditions it stays as it is.
void Switch(bool& pin, bool turnOff, bool turnOn)
{
    // Turning off wins when both conditions hold, as they can at the exact threshold with a
    // hysteresis of zero.
    pin = !turnOff && (pin || turnOn);
}

} // namespace

// Only references are kept, so everything passed in must outlive this object. The member col1_ is
// another name for logic_.Col1, not a copy.
Control::Control(ProgVar& state, const SettingParam& settings, const Limits& limits, Panel& panel, Logger& log,
                 StepChores& chores)
    : sensors_(state.Sensors), logic_(state.Logic), col1_(state.Logic.Col1), settings_(settings), limits_(limits),
      panel_(panel), log_(log), chores_(chores)
{}

void Control::LogicStep()
{
    // A call that arrives while a step is still under way is dropped, not made up later, so delays
    // and volumes miss that second. The flag is a plain bool: it stops nested calls, not other
    // threads.
    if (LogicBusy)
        return;
    const ScopedFlag busy(LogicBusy);

    chores_.CheckSaveDelay();
    chores_.WriteTermoLog();
    StepColumns();
    ShowTermo();
    if (settings_.Sensor.SensorsWinOpen)
        chores_.RefreshSensorList();
    // Ageing comes last, so the columns and the display have both judged the readings before their
    // counters move on.
    CheckSensorUpdate();
}

void Control::TakeOver()
{
    portGraceSteps_ = PortGraceAfterTakeover;

    if (logic_.Alarm) {
        LockColumns();
    } else {
        // Saved first, because SetColumnButtons resets ControlValves to None through SetHandValve.
        // Putting it back with OpenValveByHand has no effect if column 1 is running.
        const HandValve restored = col1_.ControlValves;
        const Buttons active = col1_.Status == StatusRun ? Buttons::Running : Buttons::Paused;
        SetColumnButtons(Column::Rectification, col1_.Status == StatusStop ? Buttons::Stopped : active);
        OpenValveByHand(restored);
        if (logic_.Col2.Work) {
            panel_.SetIndicator(Lamp::Distillation, IndicatorOn);
            SetColumnButtons(Column::Distillation, Buttons::Running);
        }
    }

    // With the old values false, the next Step_Col3 that has a current reading sees a pin that is
    // on as a change and lights its lamp.
    logic_.Col3.OldMax = logic_.Col3.OldMin = false; // this window's lamps are still dark
    if (logic_.Col3.Work)
        SetColumnButtons(Column::Mash, Buttons::Running);
}

void Control::StepColumns()
{
    // The port and the emergency sensors come first, so a column they stop is not stepped again in
    // the same second.
    CheckPort();
    // Alarm latches: once it is set the emergency sensors are no longer examined, so the warnings
    // and the lock are not repeated at every step.
    if (!logic_.Alarm)
        CheckAlarm();
    if (col1_.Status == StatusRun)
        Step_Col1();
    if (logic_.Col2.Work)
        Step_Col2();
    if (logic_.Col3.Work)
        Step_Col3();
    else
        logic_.Col3.ClearPins();
    // Runs whatever the columns do, and under the emergency lock as well.
    Step_d6();
}

// No column runs blind.
void Control::CheckPort()
{
    if (portGraceSteps_ > 0) {
        --portGraceSteps_;
        return;
    }
    if (IsPortOpen())
        return;
    // Only a column at work gets the command. Otherwise each step with a closed port would close a
    // hand-opened valve again through SetColumnButtons.
    if (col1_.Status != StatusStop)
        ColumnCommand(Column::Rectification, CmdStop);
    if (logic_.Col2.Work)
        ColumnCommand(Column::Distillation, CmdStop);
    if (logic_.Col3.Work)
        ColumnCommand(Column::Mash, CmdStop);
}

void Control::CheckAlarm()
{
    // Both sensors are examined before the lock, so each gives its own warning and LockColumns
    // still runs only once.
    CheckEmergencySensor(SensorUse::Vent, "1 (ав. ТСА)", limits_.d1_Limit);
    CheckEmergencySensor(SensorUse::Condenser, "2 (ав. Конденсатор)", limits_.d2_Limit);
    if (logic_.Alarm)
        LockColumns();
}

// A sensor that cannot warn is as bad as one that does.
void Control::CheckEmergencySensor(SensorUse use, std::string_view name, Tenths limit)
{
    const Reading reading = Read(use);
    std::string warning;
    if (reading.IsMissing()) {
        warning = fmt::format("Не назначен датчик {}!", name);
    } else if (reading.IsFaulty()) {
        warning = fmt::format("Обнаружена ошибка датчика {}!", name);
    } else if (reading.IsAtLeast(limit)) {
        warning = fmt::format("Превышение порога датчика {}! Температура {}  Порог {}", name,
                              TenthsText(*reading.Current()), TenthsText(limit));
    } else {
        // A stale reading also ends here and raises nothing yet. If no update comes,
        // CheckSensorUpdate marks the sensor as faulty, and that does raise the alarm.
        return;
    }
    logic_.Alarm = true;
    log_.AddLog(warning, LogLevel::Warning);
}

void Control::LockColumns()
{
    log_.AddLog("Работа колонок 'Ректификация' и 'Дистилляция' заблокирована до перезапуска программы!",
                LogLevel::Warning);
    // Expects Alarm to be set already, as both callers ensure. From then on SetColumnButtons turns
    // any state of these two columns into Locked.
    ColumnCommand(Column::Rectification, CmdLock);
    ColumnCommand(Column::Distillation, CmdLock);
    panel_.SetIndicator(Lamp::Alarm, IndicatorAlarm);
}

// Only a current reading may stop the column; a stale one decides nothing.
void Control::Step_Col2()
{
    const Reading still = Read(SensorUse::Still);
    if (still.IsUnusable()) {
        log_.AddLog("Работа колонки 2 (Дистилляция) остановлена из-за ошибки датчика!", LogLevel::Error);
        ColumnCommand(Column::Distillation, CmdStop);
    } else if (still.IsAtLeast(limits_.d4_Limit)) {
        log_.AddLog("Работа колонки 2 (Дистилляция) остановлена из-за превышения порога.", LogLevel::Info);
        ColumnCommand(Column::Distillation, CmdStop);
    }
}

void Control::Step_Col3()
{
    const Reading mash = Read(SensorUse::Mash);
    if (mash.IsUnusable()) {
        log_.AddLog("Работа колонки 3 (Брага) остановлена из-за ошибки датчика!", LogLevel::Error);
        ColumnCommand(Column::Mash, CmdStop);
        return;
    }
    const std::optional<int> termo = mash.Current();
    // While the reading is stale, both pins stay as they were.
    if (!termo)
        return;

    Logic_Col3& col3 = logic_.Col3;
    const int hysteresis = settings_.Hysteresis_Col3;
    // With a maximum of 300 and a hysteresis of 5, PinMax goes on at 305, holds from 304 down to
    // 301 and goes off at 300. PinMin mirrors this: with a minimum of 250 it goes on at 245 and
    // off at 250.
    Switch(col3.PinMax, *termo <= limits_.d5_LimitMax, *termo >= limits_.d5_LimitMax + hysteresis);
    Switch(col3.PinMin, *termo >= limits_.d5_LimitMin, *termo <= limits_.d5_LimitMin - hysteresis);

    // The lamp is written only when the pin has changed since the last step.
    if (std::exchange(col3.OldMax, col3.PinMax) != col3.PinMax)
        panel_.SetIndicator(Lamp::MashTooWarm, OnIf(col3.PinMax));
    if (std::exchange(col3.OldMin, col3.PinMin) != col3.PinMin)
        panel_.SetIndicator(Lamp::MashTooCold, OnIf(col3.PinMin));

    // Possible only if the limits are crossed, which Start refuses but which is tested again here
    // because limits_ is read afresh at each step. With a minimum of 300, a maximum of 250 and a
    // hysteresis of 5, a reading of 275 sets both pins.
    if (col3.PinMax && col3.PinMin) {
        log_.AddLog("Работа колонки 3 (Брага) остановлена (справедливо условие верхнего и нижнего порога)!"
                    "Проверьте корректность настроек порогов.",
                    LogLevel::Error);
        ColumnCommand(Column::Mash, CmdStop);
    }
}

// The output is on while the sensor is cold.
void Control::Step_d6()
{
    const Reading d6 = Read(SensorUse::Free);
    // A lost sensor turns the output off, while a stale one leaves it as it is. With Termo_d6 at
    // 200 and a hysteresis of 10, it goes on at 190 and off at 200.
    if (!settings_.Check_d6 || d6.IsUnusable())
        logic_.d6_Pin = false;
    else if (const std::optional<int> termo = d6.Current())
        Switch(logic_.d6_Pin, *termo >= settings_.Termo_d6, *termo <= settings_.Termo_d6 - settings_.Hysteresis_d6);
}

void Control::ShowTermo()
{
    for (const SensorUse use : SensorUses) {
        const Reading reading = Read(use);
        // The first match wins, so a closed port hides whatever state the sensors are in. A stale
        // reading matches nothing, and the last value stays on the panel.
        if (!IsPortOpen())
            panel_.SetReadOut(use, "Нет данных");
        else if (reading.IsMissing())
            panel_.SetReadOut(use, "Не выбран");
        else if (reading.IsFaulty())
            panel_.SetReadOut(use, "Ошибка");
        else if (const std::optional<int> termo = reading.Current())
            panel_.SetReadOut(use, CelsiusText(*termo));
    }
}

// A reading is current for four steps, then stale for a minute, and then its sensor is faulty.
void Control::CheckSensorUpdate()
{
    for (const SensorUse use : SensorUses) {
        SensorParam* sensor = sensors_.GetSensorByUse(use);
        if (sensor == nullptr)
            continue;
        // A positive UpdateCount counts as an update even without FlagFresh, so it holds off
        // ageing for that many steps.
        if (sensor->Has(FlagFresh) || sensor->UpdateCount > 0) {
            sensor->Clear(FlagFresh);
            sensor->CountNoUpdate = 0;
            if (sensor->UpdateCount > 0)
                --sensor->UpdateCount;
        } else if (sensor->CountNoUpdate > MaxStaleSteps) {
            // The count has to pass MaxStaleSteps first, and the fault is set one step after that.
            // A later update resets the count, but this function does not clear the fault.
            sensor->Set(FlagFault);
        } else {
            ++sensor->CountNoUpdate;
        }
    }
}

} // namespace kelvara
