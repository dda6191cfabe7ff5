/*
 * Sends operator commands to the control and checks the answers on the panel, in the log and at
 * the pins. A command reaches the pins only through the shared state, which the output stage
 * writes out at its next tick, so tests run Ticks(1) before they look at them. The tests of
 * refusals and of closing hand valves build a new plant for each case, so nothing carries over.
 * The last test mixes random commands, readings and faults, and checks after each event the rules
 * that must hold whatever happened.
 */
#include "Plant.h"

#include <functional>
#include <random>

namespace kelvara::test {
namespace {

using testing::StartsWith;

struct Commands : testing::Test, Plant {};

TEST(Refusals, AreLoggedAndShownAndChangeNothing)
{
    // The port is closed here as well, so the text expected for a lock shows that the lock is
    // reported before the port.
    const auto locked = [](Plant& plant) { plant.state.Logic.Alarm = true, plant.state.Sensors.PortID = 0; };
    // Clears the sensor list along with the port, so the text about the port must win over the one
    // for a missing sensor.
    const auto closed = [](Plant& plant) { plant.state.Sensors = {}; };
    // A stale reading is enough to refuse a start of column 2, although a running column 2 goes on
    // through one. Column 3 has no row for the lock, which does not bind it, and is refused when
    // its two thresholds meet.
    const std::tuple<Column, std::function<void(Plant&)>, const char*> cases[] = {
        {Column::Rectification, locked, "Для запуска колонки 1"},
        {Column::Rectification, closed, "Для работы колонки 1"},
        {Column::Rectification, [](Plant& p) { p.Sensor(SensorUse::Column).Set(FlagFault); }, "Датчик не назначен"},
        {Column::Distillation, locked, "Для запуска колонки 2"},
        {Column::Distillation, closed, "Для работы колонки 2"},
        {Column::Distillation, [](Plant& p) { p.Sensor(SensorUse::Still).ID = 0x22; }, "Датчик не назначен"},
        {Column::Distillation, [](Plant& p) { p.SetStale(SensorUse::Still, 752); }, "Запуск колонки 2"},
        {Column::Mash, closed, "Для работы колонки 3"},
        {Column::Mash, [](Plant& p) { p.limits.d5_LimitMin = p.limits.d5_LimitMax; }, "В колонке 3"},
        {Column::Mash, [](Plant& p) { p.Sensor(SensorUse::Mash).Use = SensorUse::None; }, "Датчик не назначен"},
    };
    for (const auto& [column, arrange, text] : cases) {
        Plant plant;
        arrange(plant);
        // A full copy, so that a start given up halfway would show in the comparison.
        const ProgVar before = plant.state;
        plant.control.ColumnCommand(column, CmdStart);
        EXPECT_THAT(plant.panel.refusal, StartsWith(text));
        EXPECT_THAT(plant.log.Take(), ElementsAre("W " + plant.panel.refusal));
        EXPECT_EQ(plant.state, before) << text;
        EXPECT_THAT(plant.panel.buttons, IsEmpty());
    }
}

TEST_F(Commands, SkipEndsAPauseAndStopsAfterTheLastMode)
{
    // With the column stopped, neither command may leave a trace in its state.
    Col1(CmdSkip);
    Col1(CmdPause);
    EXPECT_EQ(col1, Logic_Col1{});

    StartIn(ModeHeating);
    Col1(CmdPause);
    // The skip resumes the column without a message of its own: the log has the pause, the skip
    // and the change of mode.
    Col1(CmdSkip);
    EXPECT_THAT(log.Take(), ElementsAre("I Работа колонки 1 (Ректификация) приостановлена (пауза)",
                                        "I Был пропущен режим - 'Ожидание нагрева'", StartsWith("I Режим работы")));
    EXPECT_EQ(panel.buttons[Column::Rectification], Buttons::Running);

    // Valve 3 is the last mode, so a skip from it stops the column, paused though it is.
    StartIn(ModeValve3);
    Col1(CmdPause);
    log.Take();
    Col1(CmdSkip);
    EXPECT_THAT(log.Take(), ElementsAre("I Остановлена работа колонки 1 (Ректификация)"));
    EXPECT_EQ(panel.buttons[Column::Rectification], Buttons::Stopped);
}

TEST_F(Commands, EachHandValveHasItsOwnPinAndLamp)
{
    const std::tuple<HandValve, int, Lamp> cases[] = {{HandValve::Heads, Out_Valve1, Lamp::HeadsValve},
                                                      {HandValve::Spirit, Out_Valve2, Lamp::SpiritValve},
                                                      {HandValve::Tails, Out_Valve3, Lamp::TailsValve}};
    for (const auto& [valve, pin, lamp] : cases) {
        // From the second round on, the previous valve is still open here. On() equal to a single
        // pin shows that opening one closes the other.
        control.OpenValveByHand(valve);
        Ticks(1);
        EXPECT_EQ(On(), pin);
        EXPECT_EQ(panel.lamps[lamp], IndicatorOn);
    }
}

TEST(HandValves, CloseAtEveryChangeOfColumn1)
{
    for (const Command command : {CmdStart, CmdSkip, CmdStop, CmdLock}) {
        Plant plant;
        // Heating opens no valve, and neither does the stabilisation that the skip leads to, so a
        // valve open after the command could only be the hand valve.
        plant.StartIn(ModeHeating);
        plant.Col1(CmdPause);
        plant.control.OpenValveByHand(HandValve::Tails);
        plant.Ticks(1);
        ASSERT_EQ(plant.On(), Out_Col1 | Out_Valve3);
        ASSERT_EQ(plant.panel.lamps[Lamp::TailsValve], IndicatorOn);

        plant.Col1(command);
        plant.Ticks(1);
        EXPECT_EQ(plant.On() & Valves, 0) << command;
        EXPECT_EQ(plant.panel.toggle, HandValve::None);
        EXPECT_EQ(plant.panel.lamps[Lamp::TailsValve], IndicatorOff);
    }
}

TEST_F(Commands, AStopConfirmedAfterTheLockLeavesTheControlsLocked)
{
    // 95.0 °C at the vent locks columns 1 and 2 at the next step, but not column 3.
    Set(SensorUse::Vent, 950);
    Step();
    for (const Column column : {Column::Rectification, Column::Distillation, Column::Mash}) {
        control.ColumnCommand(column, CmdStop);
        EXPECT_EQ(panel.buttons[column], column == Column::Mash ? Buttons::Stopped : Buttons::Locked);
    }
}

// Whatever the sensors read and the operator does.
TEST(RandomRuns, KeepTheInvariants)
{
    OutputMask everOn = 0;
    for (unsigned seed = 0; seed < 40; ++seed) {
        // The seed fixes the numbers drawn, and the failures below print it so that a run can be
        // repeated.
        std::mt19937 random(seed);
        const auto below = [&](unsigned bound) { return static_cast<int>(random() % bound); };
        Plant plant;
        // Small delays and volumes let the modes follow one another within the 3000 events.
        plant.settings.TimeStable = below(2);
        plant.settings.Valve2_Stable = below(2);
        plant.settings.DelayMode = below(4);
        plant.settings.MaxVolume = below(8);
        plant.settings.Valve1_PWM = static_cast<std::uint8_t>(below(256));
        plant.settings.Col1_Auto = below(2) == 0;
        plant.settings.Check_d6 = true;

        for (int event = 0; event < 3000; ++event) {
            const Logic_Col1 before = plant.col1;
            // Picks the column, still, mash or free sensor. The two emergency sensors stand first
            // in the list and are passed over, since a hot reading there locks columns 1 and 2 for
            // the rest of the run. The vent has its own rare case below.
            const SensorUse working = SensorUses.at(2 + random() % 4);
            // Of 100 events about 15 change a reading, 10 are column commands, 5 move a hand
            // valve, 4 set or clear a fault and 64 are plain control steps.
            const int choice = below(100);
            if (choice < 15)
                plant.Set(working, 480 + below(440));
            else if (choice < 25)
                plant.control.ColumnCommand(static_cast<Column>(below(3)), static_cast<Command>(below(4)));
            else if (choice < 30)
                plant.control.OpenValveByHand(static_cast<HandValve>(below(4)));
            else if (choice < 34)
                plant.Sensor(working).Set(FlagFault, below(8) == 0);
            else if (choice == 34)
                plant.SetStale(working, below(1000));
            else if (choice == 35)
                plant.Set(SensorUse::Vent, 880 + below(21));
            else
                plant.Step();
            // Carries the event to the pins before the rules are checked.
            plant.Ticks(1);

            const Logic_Col1& now = plant.col1;
            everOn |= plant.pins.levels;
            ASSERT_LE(std::popcount(static_cast<unsigned>(plant.On() & Valves)), 1) << seed;
            ASSERT_FALSE(plant.state.Logic.Alarm && (plant.On() & (Valves | Out_Col1 | Out_Col2)) != 0) << seed;
            // Volumes may start again from zero when the mode changes, so they are compared only
            // within one mode, where they must not fall.
            ASSERT_FALSE(now.Mode >= ModeValve0 && now.Mode == before.Mode &&
                         (now.v0_Volume < before.v0_Volume || now.v1_Volume < before.v1_Volume ||
                          now.v2_Volume < before.v2_Volume))
                << seed;
        }
    }
    // Without this the rules might hold merely because some output never came on.
    EXPECT_EQ(everOn, AllOutputs) << "the runs do not reach every output";
}

} // namespace
} // namespace kelvara::test
