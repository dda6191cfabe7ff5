/*
 * Turns the run state into a mask of outputs at every timer tick and writes the pins that need it.
 * UpdateOutputs gathers the bits, Write compares them with the previous mask, and ReportFailures
 * logs pins that could not be set. The duty and pulse counters move on by one with each pass, so
 * their timing depends on a steady tick. The programs of the columns only change the state that is
 * read here.
 */
#include "Outputs.h"

#include "ScopedFlag.h"

#include <algorithm>

namespace kelvara {
namespace {

using namespace std::chrono_literals;

constexpr int PulsePeriodTicks = 50;
// The pulse is off for ticks 0 to 44 and on for ticks 45 to 49, a tenth of each period.
constexpr int PulseOffTicks = 45;
constexpr int DutyPeriodTicks = 100;
constexpr auto AlarmPulseTime = 400ms;
constexpr auto WarningInterval = 1000ms;

constexpr OutputMask When(bool on, OutputMask output)
{
    return on ? output : OutputMask{0};
}

OutputMask ValveOpenedByHand(const Logic_Col1& col1)
{
    return When(col1.ControlValves == HandValve::Heads, Out_Valve1) |
           When(col1.ControlValves == HandValve::Spirit, Out_Valve2) |
           When(col1.ControlValves == HandValve::Tails, Out_Valve3);
}

OutputMask WorkingValve(const Logic_Col1& col1)
{
    return When(col1.Mode == ModeValve0, Out_Valve0) | When(col1.Mode == ModeValve1, Out_Valve1) |
           When(col1.Mode == ModeValve2 && !col1.v2_CloseState, Out_Valve2) | When(col1.Mode == ModeValve3, Out_Valve3);
}

} // namespace

OutputStage::OutputStage(ProgVar& state, const SettingParam& settings, OutputPins& pins, Panel& panel, Logger& log,
                         Clock& clock)
    : logic_(state.Logic), sensors_(state.Sensors), settings_(settings), pins_(pins), panel_(panel), log_(log),
      clock_(clock)
{}

void OutputStage::OutputsTimer()
{
    if (OutputsBusy)
        return;
    const ScopedFlag busy(OutputsBusy);
    UpdateOutputs(logic_.Alarm);
}

// Alarm itself is left alone: a crash during the pulse would hand it on as a real lock.
void OutputStage::PulseAlarm()
{
    // For the length of the pulse, the valves and the outputs of columns 1 and 2 go off too, just
    // as in a real lock.
    UpdateOutputs(true);
    clock_.Sleep(AlarmPulseTime);
    UpdateOutputs(logic_.Alarm);
}

void OutputStage::UpdateOutputs(bool locked)
{
    OutputMask mask = When(AdvancePulse(), Out_Pulse);
    if (!locked) {
        mask |= AdvanceValve();
        mask |= When(logic_.Col1.Status != StatusStop, Out_Col1);
        mask |= When(logic_.Col2.Work, Out_Col2);
    }
    // Column 3 and the sensor-6 output lie outside the lock, so they are added whether or not it
    // holds.
    mask |= When(logic_.Col3.Work && logic_.Col3.PinMax, Out_PinMax);
    mask |= When(logic_.Col3.Work && logic_.Col3.PinMin, Out_PinMin);
    mask |= When(settings_.Check_d6 && logic_.d6_Pin, Out_d6);
    mask |= When(locked || AnyAssignedSensorIsFaulty(), Out_Alarm);

    Write(mask);
    ReportFailures();
}

bool OutputStage::AdvancePulse()
{
    const bool on = PulseCounter >= PulseOffTicks;
    PulseCounter = (PulseCounter + 1) % PulsePeriodTicks;
    if (std::exchange(PulseState, on) != on)
        panel_.SetIndicator(Lamp::Pulse, OnIf(on));
    return on;
}

// The one valve that is open in this tick, if any.
OutputMask OutputStage::AdvanceValve()
{
    Logic_Col1& col1 = logic_.Col1;
    if (col1.Status != StatusRun)
        return ValveOpenedByHand(col1);
    if (col1.Mode < ModeValve0)
        return 0;
    // Counts from 0 to 99 and wraps. At a duty of 40 the valve is open while the counter is 0 to
    // 39, and at 100 it never closes. The counter stands still while the column is paused.
    if (++col1.CounterPWM >= DutyPeriodTicks)
        col1.CounterPWM = 0;
    return col1.CounterPWM < col1.PWM ? WorkingValve(col1) : OutputMask{0};
}

bool OutputStage::AnyAssignedSensorIsFaulty() const
{
    return std::ranges::any_of(sensors_.Sensor, [](const SensorParam& sensor) {
        return sensor.Use != SensorUse::None && sensor.Has(FlagFault);
    });
}

// A pin that failed is written again at every tick: a valve that did not close must not count as closed.
void OutputStage::Write(OutputMask mask)
{
    // Before the first write there is no previous mask, so every output counts as changed and is
    // set explicitly.
    const OutputMask changed = OutputsPrev ? static_cast<OutputMask>(mask ^ *OutputsPrev) : AllOutputs;
    OutputsPrev = mask;
    if ((changed | failed_) == 0)
        return;
    failed_ = pins_.SetOutputs(mask, changed | failed_);
    // Only a failure on a changed pin is queued for the log. A pin that goes on failing is retried
    // without a new message until its wanted state changes.
    unreported_ |= failed_ & changed;
}

void OutputStage::ReportFailures()
{
    // Within the interval the failed pins stay in unreported_ and gather there, so the next
    // message names them all.
    if (unreported_ == 0 || (OutputsErrTime && clock_.Now() - *OutputsErrTime < WarningInterval))
        return;
    OutputsErrTime = clock_.Now();
    log_.AddLog("Ошибка вывода в " + FailedPinText(std::exchange(unreported_, 0)), LogLevel::Warning);
}

} // namespace kelvara
