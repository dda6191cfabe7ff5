// Rectification: heat up, stabilise, then draw through valves 0 to 3 in turn.
#include "Logic.h"

#include "StatusText.h"
#include "Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace kelvara {
namespace {

constexpr int FullDuty = 100;
constexpr int DutyStep = 20;

// The product is formed in 64 bits, so a large setting cannot overflow before it is narrowed.
std::int32_t Minutes(std::int32_t minutes)
{
    return Saturate<std::int32_t>(std::int64_t{minutes} * 60);
}

// The sum of thousands of steps may miss its goal by a rounding error, which is not worth another step.
bool HasReached(double millilitres, std::int32_t goal)
{
    return millilitres >= goal - 1e-6;
}

} // namespace

void Control::Step_Col1()
{
    std::string status = fmt::format("Текущий режим - {}.", ModeName(col1_.Mode));
    // This counts the threshold delay for heating and for valve 2 alike. It comes before StepMode,
    // so the step that takes the delay from 1 to 0 also acts on it. The time runs on even when
    // there is no current reading.
    if (col1_.DelayState == DelayThreshold && col1_.CountDelay > 0) {
        status += fmt::format(" Порог превышен. Задержка смены режимов (осталось {})", TimeSpanText(col1_.CountDelay));
        CountDown();
    }

    const Reading column = Read(SensorUse::Column);
    if (column.IsUnusable()) {
        log_.AddLog("Работа колонки 1 (Ректификация) остановлена из-за ошибки датчика!", LogLevel::Error);
        ColumnCommand(Column::Rectification, CmdStop);
        return;
    }
    // A usable sensor may still have no current value. Then termo is empty and the temperature
    // tests below are passed over, but the run goes on.
    const std::optional<int> termo = column.Current();
    if (termo)
        panel_.SetIndicator(Lamp::ColumnTooHot, *termo >= limits_.d3_Limit ? IndicatorAlarm : IndicatorOff);

    status += StepMode(termo);

    // Taken after StepMode, so it sees a mode entered in this very step. A run that StepValve3 has
    // just ended is back in ModeHeating and is not stopped a second time. Heating and stabilising
    // are exempt from the minimum, as the column may still be cold.
    const bool drawing = col1_.Mode >= ModeValve0;
    if (drawing && termo && *termo < settings_.Col1_MinTermo) {
        log_.AddLog(fmt::format("Работа колонки 1 (Ректификация) остановлена т. к. текущая температура ({} °C)"
                                " меньше допустимой ({} °C)!",
                                TenthsText(*termo), TenthsText(settings_.Col1_MinTermo)),
                    LogLevel::Warning);
        ColumnCommand(Column::Rectification, CmdStop);
        return;
    }

    if (col1_.Status == StatusRun) // a pause or a stop in this step has set its own text
        panel_.SetField(Field::StatusLine, status);
    panel_.SetField(Field::Duty, drawing ? std::to_string(col1_.PWM) : "");
}

std::string Control::StepMode(std::optional<int> termo)
{
    switch (col1_.Mode) {
    case ModeHeating:
        return StepHeating(termo);
    case ModeStable:
        return StepStable(termo);
    case ModeValve0:
        return StepValve0();
    case ModeValve1:
        return StepValve1();
    case ModeValve2:
        return StepValve2(termo);
    case ModeValve3:
        return StepValve3(termo);
    }
    return {};
}

// The column has to stay at its threshold for a whole delay.
std::string Control::StepHeating(std::optional<int> termo)
{
    if (!termo)
        return {};
    if (*termo >= settings_.TermoNextMode) {
        // With a DelayMode of 60, the step that first sees the threshold stores 60, the next 60
        // steps count it down, and the last of them changes the mode. SetMode_Col1 is called
        // directly, not AdvanceTo, because no valve opens here and so no pause is due.
        if (col1_.DelayState == DelayNone)
            StartDelay(DelayThreshold, settings_.DelayMode);
        else if (col1_.CountDelay <= 0)
            SetMode_Col1(ModeStable);
    } else if (col1_.DelayState == DelayThreshold) {
        // A dip below the threshold throws away the time already waited. The next crossing starts
        // a full delay.
        StartDelay(DelayNone, 0);
    } else if (col1_.DelayState == DelayNone) {
        return fmt::format(" (порог: {} °C)", TenthsText(settings_.TermoNextMode));
    }
    return {};
}

// Drawing begins when the time is up and the column is below its limit.
std::string Control::StepStable(std::optional<int> termo)
{
    // The time runs whatever the reading is. The step that uses up the last second still returns
    // here, so the temperature is first judged one step later.
    if (col1_.CountDelay > 0) {
        std::string status = " Осталось " + TimeSpanText(col1_.CountDelay);
        CountDown();
        return status;
    }
    if (!termo)
        return {};
    // Temperatures are whole tenths of a degree, so this is the highest value below the limit.
    // With a limit of 800, a reading of 805 is reported as 6 tenths too hot, and drawing waits for
    // 799.
    const int highestAllowed = limits_.d3_Limit - 1;
    if (*termo > highestAllowed) {
        return fmt::format(" Порог превышен. Перегрев {} °C Ожидание снижения температуры до {} °C",
                           TenthsText(*termo - highestAllowed), TenthsText(highestAllowed));
    }
    AdvanceTo(ModeValve0);
    return {};
}

std::string Control::StepValve0()
{
    // The second now ending is counted first and then compared with the goal, so the remainder in
    // the status text already includes it.
    col1_.v0_Volume += col1_.VolumePWM;
    if (!HasReached(col1_.v0_Volume, settings_.MaxVolume_v0))
        return MeteringText(settings_.MaxVolume_v0 - col1_.v0_Volume, col1_.VolumePWM);
    AdvanceTo(ModeValve1);
    return {};
}

std::string Control::StepValve1()
{
    // Lit again at every step, because mode changes and SetColumnButtons put all the valve lamps
    // out.
    panel_.SetIndicator(Lamp::HeadsValve, IndicatorOn);
    col1_.v1_Volume += col1_.VolumePWM;
    panel_.SetField(Field::HeadsVolume, LitresText(col1_.v1_Volume));
    if (!HasReached(col1_.v1_Volume, settings_.MaxVolume))
        return MeteringText(settings_.MaxVolume - col1_.v1_Volume, col1_.VolumePWM);
    AdvanceTo(ModeValve2);
    return {};
}

// The spirit flows only while the column is below its limit.
std::string Control::StepValve2(std::optional<int> termo)
{
    std::string status;
    // Without a current reading the valve stays as it was, and a DelayStable or DelayRecover
    // countdown stands still, since those two are counted only in the functions called here.
    if (termo)
        status = *termo >= limits_.d3_Limit ? StepValve2Overheated(*termo) : StepValve2Cool();

    // Read after the calls above, so the second in which the valve closes adds no volume and the
    // one in which it reopens does.
    const bool flowing = col1_.Mode == ModeValve2 && !col1_.v2_CloseState;
    if (flowing) {
        col1_.v2_Volume += col1_.VolumePWM;
        panel_.SetField(Field::SpiritVolume, LitresText(col1_.v2_Volume));
    }
    panel_.SetIndicator(Lamp::SpiritValve, OnIf(flowing));
    return status;
}

// An overheat that outlasts the delay costs a step of duty. One that outlasts the time to cool ends the spirit.
std::string Control::StepValve2Overheated(int termo)
{
    // The valve shuts at the first overheated step, without waiting for a delay. The output stage
    // reads this flag at its next tick.
    col1_.v2_CloseState = true;
    std::string status;
    // While the heat lasts, the state goes from DelayNone or DelayRecover to DelayThreshold, then
    // to DelayStable with less duty, and at last to valve 3. An overheat during recovery starts a
    // full threshold delay again.
    switch (col1_.DelayState) {
    case DelayNone:
    case DelayRecover:
        StartDelay(DelayThreshold, settings_.DelayMode);
        break;
    case DelayThreshold:
        // No CountDown here: Step_Col1 has already taken this step's second off, and a second call
        // would halve the delay.
        if (col1_.CountDelay <= 0)
            ReduceValve2Duty(termo);
        break;
    case DelayStable:
        status = fmt::format(" Стабилизация. До завершения осталось {}Перегрев составляет {} °C",
                             TimeSpanText(col1_.CountDelay), TenthsText(termo - limits_.d3_Limit));
        if (CountDown())
            AdvanceTo(ModeValve3);
        break;
    }
    return status;
}

std::string Control::StepValve2Cool()
{
    std::string status;
    switch (col1_.DelayState) {
    case DelayNone:
        break;
    case DelayThreshold:
    case DelayStable:
        // The valve itself reopens in this same step, further down. DelayRecover merely runs out
        // while the column stays cool, and a new overheat cuts it short.
        StartDelay(DelayRecover, settings_.DelayMode);
        break;
    case DelayRecover:
        status = " Предотвращение лавинообразного снижения ШИМ. Осталось " + TimeSpanText(col1_.CountDelay);
        if (CountDown())
            col1_.DelayState = DelayNone;
        break;
    }
    if (std::exchange(col1_.v2_CloseState, false))
        col1_.CounterPWM = 0; // the valve reopens at the start of a period
    return status;
}

void Control::ReduceValve2Duty(int termo)
{
    // Starting from 100, successive overheats give 80, 60, 40 and 20. The next would give 0, which
    // is below one step, so valve 2 is finished.
    const int duty = col1_.PWM - DutyStep;
    if (duty < DutyStep) {
        AdvanceTo(ModeValve3);
    } else {
        SetPWM(duty);
        log_.AddLog(
            fmt::format("ШИМ клапана 2 снижен до {}  Температура датчика 3 составляет {} °C", duty, TenthsText(termo)),
            LogLevel::Info);
    }
    // Has to come after SetPWM, which sets CountDelay to zero.
    StartDelay(DelayStable, Minutes(settings_.Valve2_Stable));
}

// The tails run, unmetered, until they have heated the column to the end of the run.
std::string Control::StepValve3(std::optional<int> termo)
{
    panel_.SetIndicator(Lamp::TailsValve, IndicatorOn);
    if (!termo)
        return {};
    if (*termo < settings_.Valve3_Termo) {
        return fmt::format(" До превышения порога ({} °C) осталось {} °C", TenthsText(settings_.Valve3_Termo),
                           TenthsText(settings_.Valve3_Termo - *termo));
    }
    log_.AddLog("Превышен порог температуры при работе клапана 3!", LogLevel::Info);
    ColumnCommand(Column::Rectification, CmdStop);
    return {};
}

// The program's own move to a valve mode, as opposed to the operator's skip.
void Control::AdvanceTo(Col1Mode mode)
{
    // The mode is entered before the pause, so the pause holds the new mode. Continuing goes
    // through Run_Col1, which does not enter the mode again and leaves its volume alone.
    SetMode_Col1(mode);
    SemiAutoPause();
}

// Both the program's own moves and the operator's skip enter a mode here. The amounts drawn are
// logged first, because entering a valve mode sets that valve's volume to zero.
void Control::SetMode_Col1(Col1Mode mode)
{
    const auto reportDrawn = [this](int valve, double millilitres) {
        log_.AddLog(fmt::format("Работа клапана {} завершена. Отобрано {} литров.", valve, LitresText(millilitres)),
                    LogLevel::Info);
    };
    // These tests use the mode that was asked for, before any valve is passed over. A move from
    // ModeStable that ends up at ModeValve2 therefore reports nothing for valve 1, which never
    // opened.
    if (mode == ModeValve2)
        reportDrawn(1, col1_.v1_Volume);
    if (mode == ModeValve3)
        reportDrawn(2, col1_.v2_Volume);

    // A valve with nothing to draw is passed over.
    if (mode == ModeValve0 && settings_.MaxVolume_v0 <= 0)
        mode = ModeValve1;
    // Must follow the test for valve 0: with both goals at zero, ModeValve0 becomes ModeValve1 and
    // then ModeValve2.
    if (mode == ModeValve1 && settings_.MaxVolume <= 0)
        mode = ModeValve2;

    col1_.PWM = 0;
    // SetPWM below clears the count again, which does no harm: only ModeStable gets a time here,
    // and it sets no duty.
    StartDelay(DelayNone, mode == ModeStable ? Minutes(settings_.TimeStable) : 0);
    switch (mode) {
    case ModeHeating:
    case ModeStable:
        break;
    case ModeValve0:
        SetPWM(settings_.Valve1_PWM);
        col1_.v0_Volume = 0;
        break;
    case ModeValve1:
        SetPWM(settings_.Valve1_PWM);
        col1_.v1_Volume = 0;
        break;
    case ModeValve2:
        // The spirit starts at full duty, and only ReduceValve2Duty lowers it from there.
        SetPWM(FullDuty);
        col1_.v2_CloseState = false;
        col1_.v2_Volume = 0;
        break;
    case ModeValve3:
        SetPWM(settings_.Valve3_PWM);
        break;
    }
    col1_.Mode = mode;

    log_.AddLog(fmt::format("Режим работы колонки 1 (Ректификация) изменен на {}", ModeName(mode)), LogLevel::Info);
    LightValveLamp(HandValve::None);
    panel_.SetField(Field::Duty, "");
}

void Control::SetPWM(int percent)
{
    col1_.PWM = static_cast<std::int8_t>(std::min(percent, FullDuty));
    // A new duty begins with a new period, so ticks counted under the old duty do not carry over.
    col1_.CounterPWM = 0;
    col1_.CountDelay = 0;
    // The millilitres that one control step draws at this duty. A Volume of 0.5 at 40 percent
    // gives 0.2, so a goal of 50 takes 250 steps.
    col1_.VolumePWM = col1_.PWM / 100.0 * col1_.Volume;
}

// Lets the operator change the receiver before each valve opens.
void Control::SemiAutoPause()
{
    if (settings_.Col1_Auto)
        ColumnCommand(Column::Rectification, CmdPause);
}

void Control::StartDelay(Col1Delay delay, std::int32_t seconds)
{
    col1_.DelayState = delay;
    col1_.CountDelay = seconds;
}

// Takes a second off the delay; true when none is left.
bool Control::CountDown()
{
    // The count stops at zero, so a further call returns true again instead of going negative.
    if (col1_.CountDelay > 0)
        --col1_.CountDelay;
    return col1_.CountDelay <= 0;
}

} // namespace kelvara
