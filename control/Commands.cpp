// Starting, pausing, stopping, skipping and locking the columns, and the valves opened by hand.
#include "Logic.h"

#include "StatusText.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace kelvara {

void Control::ColumnCommand(Column column, Command command)
{
    switch (command) {
    case CmdStart:
        // Column 1 starts afresh only from a stop. From a pause it goes on with its mode, delay
        // and volumes, and while it runs the command does nothing. The other two columns have no
        // pause.
        if (column != Column::Rectification || col1_.Status == StatusStop)
            Start(column);
        else if (col1_.Status == StatusPause)
            Run_Col1("Продолжена работа колонки 1 (Ректификация)");
        break;
    case CmdPause:
        if (column == Column::Rectification)
            Pause_Col1();
        break;
    case CmdSkip:
        if (column == Column::Rectification)
            Skip_Col1();
        break;
    case CmdStop:
    case CmdLock:
        Stop(column);
        // A lock stops the column just as CmdStop does and differs only in the buttons. What turns
        // later starts away is logic_.Alarm, in ReasonNotToStart.
        SetColumnButtons(column, command == CmdLock ? Buttons::Locked : Buttons::Stopped);
        break;
    }
}

void Control::OpenValveByHand(HandValve valve)
{
    // A refused request still sets the toggles to None, so that the panel does not show a valve as
    // open when it is not.
    if (col1_.Status == StatusRun || logic_.Alarm)
        panel_.SetValveToggles(HandValve::None);
    else
        SetHandValve(valve);
}

void Control::Start(Column column)
{
    // Checked before anything is changed, so a refused start leaves the column's state as it was.
    if (const std::string_view reason = ReasonNotToStart(column); !reason.empty()) {
        log_.AddLog(reason, LogLevel::Warning);
        panel_.ShowRefusal(reason);
        return;
    }

    switch (column) {
    case Column::Rectification:
        // All members not named here return to their defaults, including the mode, the delay and
        // the other volumes. SetPWM sets VolumePWM anew before any valve mode draws.
        col1_ = {.VolumePWM = col1_.VolumePWM, .v0_Volume = col1_.v0_Volume};
        Run_Col1("Начата работа колонки 1 (Ректификация)");
        // Returns instead of breaking, because Run_Col1 sets the buttons itself.
        return;
    case Column::Distillation:
        logic_.Col2.Work = true;
        panel_.SetIndicator(Lamp::Distillation, IndicatorOn);
        log_.AddLog("Начата работа колонки 2 (Дистилляция)", LogLevel::Info);
        break;
    case Column::Mash:
        logic_.Col3.Work = true;
        log_.AddLog("Начата работа колонки 3 (Брага)", LogLevel::Info);
        break;
    }
    SetColumnButtons(column, Buttons::Running);
}

// Empty when the column may start.
std::string_view Control::ReasonNotToStart(Column column) const
{
    switch (column) {
    case Column::Rectification:
        if (logic_.Alarm)
            return "Для запуска колонки 1 (Ректификация) нужно перезапустить программу!";
        if (!IsPortOpen())
            return "Для работы колонки 1 (Ректификация) нужно открыть COM порт к которому подключены датчики!";
        if (Read(SensorUse::Column).IsUnusable())
            return "Датчик не назначен для колонки 1 (Ректификация) или он нестабильно работает!";
        break;
    case Column::Distillation:
        if (logic_.Alarm)
            return "Для запуска колонки 2 (Дистилляция) нужно перезапустить программу!";
        if (!IsPortOpen())
            return "Для работы колонки 2 (Дистилляция) нужно открыть COM порт к которому подключены датчики!";
        if (Read(SensorUse::Still).IsUnusable())
            return "Датчик не назначен для колонки 2 (Дистилляция) или он нестабильно работает!";
        // Must stay below the IsUnusable test, which turns away a still without a sensor:
        // GetSensorByUse can return null, and the pointer is used here unchecked.
        if (sensors_.GetSensorByUse(SensorUse::Still)->Termo >= limits_.d4_Limit) // even a stale reading
            return "Запуск колонки 2 (Дистилляция) невозможен, т. к. температура выше порога!";
        break;
    case Column::Mash:
        // There is no Alarm test for this column, since the emergency lock covers columns 1 and 2
        // only.
        if (!IsPortOpen())
            return "Для работы колонки 3 (Брага) нужно открыть COM порт к которому подключены датчики!";
        // Equal limits are refused too, so the band between them is at least a tenth of a degree
        // wide.
        if (limits_.d5_LimitMin >= limits_.d5_LimitMax)
            return "В колонке 3 (Брага) минимальный порог не может быть равен больше максимального!";
        if (Read(SensorUse::Mash).IsUnusable())
            return "Датчик не назначен для клонки 3 (Брага) или он нестабильно работает!";
        break;
    }
    return {};
}

void Control::Stop(Column column)
{
    switch (column) {
    case Column::Rectification:
        // The exchange makes a repeated stop harmless. The state is reset and logged once, while
        // the panel is cleared every time, so LockColumns may be called on an idle column.
        if (std::exchange(col1_.Status, StatusStop) != StatusStop) {
            // Step_Col1 looks at the mode again after a stop and relies on it no longer being a
            // valve mode.
            col1_.Mode = ModeHeating;
            StartDelay(DelayNone, 0);
            log_.AddLog("Остановлена работа колонки 1 (Ректификация)", LogLevel::Info);
        }
        panel_.SetField(Field::StatusLine, "");
        panel_.SetIndicator(Lamp::ColumnTooHot, IndicatorOff);
        break;
    case Column::Distillation:
        if (std::exchange(logic_.Col2.Work, false))
            log_.AddLog("Остановлена работа колонки 2 (Дистилляция)", LogLevel::Info);
        panel_.SetIndicator(Lamp::Distillation, IndicatorOff);
        break;
    case Column::Mash:
        logic_.Col3.ClearPins();
        if (std::exchange(logic_.Col3.Work, false))
            log_.AddLog("Остановлена работа колонки 3 (Брага)", LogLevel::Info);
        panel_.SetIndicator(Lamp::MashTooWarm, IndicatorOff);
        panel_.SetIndicator(Lamp::MashTooCold, IndicatorOff);
        break;
    }
}

// Shared by a fresh start and by the end of a pause, so it must not touch the mode, the delay or
// the volumes drawn.
void Control::Run_Col1(std::string_view logLine)
{
    col1_.Status = StatusRun;
    // Turns millilitres an hour into millilitres a second: 1800 gives 0.5. A negative setting
    // counts as zero.
    col1_.Volume = std::max(settings_.Performance, 0) / 3600.0;
    panel_.SetField(Field::StatusLine, "");
    log_.AddLog(logLine, LogLevel::Info);
    SetColumnButtons(Column::Rectification, Buttons::Running);
}

void Control::Pause_Col1()
{
    if (col1_.Status != StatusRun)
        return;
    // From now on StepColumns no longer calls Step_Col1, so the mode, delay and volumes stand
    // still. The output stage treats the column as not running and opens only a valve chosen by
    // hand.
    col1_.Status = StatusPause;
    log_.AddLog("Работа колонки 1 (Ректификация) приостановлена (пауза)", LogLevel::Info);
    panel_.SetField(Field::StatusLine, "Работа колонки приостановлена (пауза)");
    SetColumnButtons(Column::Rectification, Buttons::Paused);
}

// A skip also ends a pause.
void Control::Skip_Col1()
{
    if (col1_.Status == StatusStop)
        return;
    // Nothing follows valve 3, so skipping it ends the run.
    if (col1_.Mode == ModeValve3) {
        ColumnCommand(Column::Rectification, CmdStop);
        return;
    }
    log_.AddLog(fmt::format("Был пропущен режим - {}", ModeName(col1_.Mode)), LogLevel::Info);
    // Relies on the modes being numbered without gaps in the order they run. SetMode_Col1 may go
    // further still if the next valve has nothing to draw. It is used instead of AdvanceTo so that
    // a skip does not lead straight into a pause.
    SetMode_Col1(static_cast<Col1Mode>(col1_.Mode + 1));
    if (std::exchange(col1_.Status, StatusRun) == StatusPause)
        SetColumnButtons(Column::Rectification, Buttons::Running);
}

// Every change of a column's state ends here.
void Control::SetColumnButtons(Column column, Buttons state)
{
    // A Stop that was confirmed after the lock fell must not bring the controls back.
    if (logic_.Alarm && column != Column::Mash)
        state = Buttons::Locked;

    if (column == Column::Rectification) {
        // Every change of column 1 closes a valve opened by hand, so none stays open into a run. A
        // caller that wants to keep it must save ControlValves first, as TakeOver does.
        SetHandValve(HandValve::None);
        panel_.SetField(Field::Duty, "");
        if (state == Buttons::Running) {
            panel_.SetField(Field::HeadsVolume, "");
            panel_.SetField(Field::SpiritVolume, "");
        }
    }
    panel_.SetColumnButtons(column, state);
}

void Control::SetHandValve(HandValve valve)
{
    // This field is what the output stage acts on. The toggles and lamps only show it.
    col1_.ControlValves = valve;
    panel_.SetValveToggles(valve);
    LightValveLamp(valve);
}

// At most one lamp is lit, and HandValve::None puts all three out. Valve 0 has no lamp here.
void Control::LightValveLamp(HandValve valve)
{
    panel_.SetIndicator(Lamp::HeadsValve, OnIf(valve == HandValve::Heads));
    panel_.SetIndicator(Lamp::SpiritValve, OnIf(valve == HandValve::Spirit));
    panel_.SetIndicator(Lamp::TailsValve, OnIf(valve == HandValve::Tails));
}

} // namespace kelvara
