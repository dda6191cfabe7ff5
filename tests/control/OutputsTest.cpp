/*
 * Checks the output stage tick by tick, a tick being 100 ms: which pins it writes, how a duty
 * turns into open time, and what happens when a pin fails or the alarm is pulsed. Tests put the
 * state in place and then run ticks without control steps, so the state stands still while the
 * pins follow it.
 */
#include "Plant.h"

namespace kelvara::test {
namespace {

struct Outputs : testing::Test, Plant {};

TEST_F(Outputs, AfterTheFirstTickOnlyThePulseIsWritten)
{
    Ticks(1);
    EXPECT_EQ(std::exchange(pins.written, 0), AllOutputs);
    // The pulse is on for 5 ticks in 50, at ticks 46 to 50 and 96 to 100.
    for (int tick = 2; tick <= 101; ++tick) {
        Ticks(1);
        const bool on = (tick - 1) % 50 >= 45;
        EXPECT_EQ(pins.levels, on ? Out_Pulse : 0) << tick;
        EXPECT_EQ(panel.lamps[Lamp::Pulse] == IndicatorOn, on) << tick;
    }
    EXPECT_EQ(pins.written, Out_Pulse);
}

TEST(Duty, IsTheShareOfATenSecondPeriod)
{
    for (const int duty : {0, 1, 50, 99, 100}) {
        Plant plant;
        plant.settings.Valve3_PWM = static_cast<std::uint8_t>(duty);
        plant.StartIn(ModeValve3);
        plant.Ticks(99);
        // The hundredth tick is one of the open ones, so 99 ticks hold one fewer: a duty of 50
        // gives 49 here, then 3 * 50 = 150 over three whole periods.
        EXPECT_EQ(plant.openTicks[Out_Valve3], std::max(duty - 1, 0));
        plant.openTicks.clear();
        plant.Ticks(300);
        EXPECT_EQ(plant.openTicks[Out_Valve3], 3 * duty);
    }
}

TEST_F(Outputs, BothHeadsValvesRunAtTheHeadsDuty)
{
    settings.Valve1_PWM = 30;
    for (const auto& [mode, valve] : {std::pair{ModeValve0, Out_Valve0}, std::pair{ModeValve1, Out_Valve1}}) {
        StartIn(mode);
        Ticks(100);
        EXPECT_EQ(openTicks[valve], 30);
    }
}

TEST_F(Outputs, AValveThatFailedToCloseIsTriedUntilItDoes)
{
    control.OpenValveByHand(HandValve::Heads);
    Ticks(1);
    pins.broken = Out_Valve1 | Out_Col2;
    control.OpenValveByHand(HandValve::None);
    Ticks(1);
    EXPECT_THAT(log.Take(), ElementsAre("W Ошибка вывода в GPIO22"));

    state.Logic.Col2.Work = true; // a second failure waits for its turn
    Ticks(9);
    EXPECT_THAT(log.Take(), IsEmpty());
    Ticks(100);
    EXPECT_THAT(log.Take(), ElementsAre("W Ошибка вывода в GPIO11"));

    // One tick is enough once the pins work, so the writes were still being tried while nothing
    // was logged.
    pins.broken = 0;
    Ticks(1);
    EXPECT_EQ(On(), Out_Col2);
}

TEST_F(Outputs, TheRestartPulseKeepsTheValvesShutAndSetsNoLock)
{
    struct Onlooker : FakeClock {
        // Called in the middle of the pulse, the only moment at which its effect on the pins can
        // be seen.
        void Sleep(std::chrono::milliseconds duration) override
        {
            seen = {duration, plant->On(), plant->state.Logic.Alarm};
        }
        Plant* plant = nullptr;
        std::tuple<std::chrono::milliseconds, int, bool> seen;
    } onlooker;
    onlooker.plant = this;

    StartIn(ModeValve1);
    OutputStage(state, settings, pins, panel, log, onlooker).PulseAlarm();
    EXPECT_EQ(onlooker.seen, std::tuple(400ms, int{Out_Alarm}, false));
    // No tick has run in this test, so it is the end of the pulse that brings these outputs on.
    EXPECT_EQ(On(), Out_Col1 | Out_Valve1);
}

} // namespace
} // namespace kelvara::test
