/*
 * Checks how the control reacts to its sensors: the lock of columns 1 and 2, stops on faults and
 * on a closed port, the thermostats, ageing readings and the takeover of a running state. Tests
 * alter the sensors, the settings or the shared state, then let whole seconds pass, each a control
 * step followed by ten output ticks. Many readings stand a tenth of a degree to either side of a
 * limit, so that a changed comparison shows.
 */
#include "Plant.h"

namespace kelvara::test {
namespace {

using testing::StartsWith;

constexpr const char* LockWarning =
    "W Работа колонок 'Ректификация' и 'Дистилляция' заблокирована до перезапуска программы!";

struct Logic : testing::Test, Plant {
    // Column 1 gets to valve 1 by skips, so no time has passed and no output is on yet. The start
    // messages are dropped, which leaves the log to what the test provokes.
    void StartAll()
    {
        StartIn(ModeValve1);
        control.ColumnCommand(Column::Distillation, CmdStart);
        control.ColumnCommand(Column::Mash, CmdStart);
        log.Take();
    }

    // Out_PinMin belongs here because the mash sensor starts at 20.0 °C, far below the 79.5 °C at
    // which that output comes on.
    static constexpr int AllRunning = Out_Col1 | Out_Valve1 | Out_Col2 | Out_PinMin;
};

TEST_F(Logic, AnOverheatLocksColumns1And2AtTheFirstStepAndTickAndForGood)
{
    StartAll();
    // 120.0 °C would lock at once if it were current. As an old reading it does not, and neither
    // does 89.9 °C at the condenser.
    SetStale(SensorUse::Vent, 1200);
    Set(SensorUse::Condenser, 899);
    Seconds(1);
    ASSERT_EQ(On(), AllRunning);

    Set(SensorUse::Condenser, 900);
    Step();
    Ticks(1);
    EXPECT_EQ(On(), Out_Alarm | Out_PinMin);
    // Cooling down does not lift the lock. Column 3 works on through it, so Out_PinMin stays on.
    Set(SensorUse::Condenser, 200);
    Seconds(5);
    EXPECT_EQ(On(), Out_Alarm | Out_PinMin);
    EXPECT_EQ(panel.lamps[Lamp::Alarm], IndicatorAlarm);
    EXPECT_THAT(log.Take(), ElementsAre("W Превышение порога датчика 2 (ав. Конденсатор)! Температура 90.0  Порог 90.0",
                                        LockWarning, "I Остановлена работа колонки 1 (Ректификация)",
                                        "I Остановлена работа колонки 2 (Дистилляция)"));
}

TEST(EmergencySensors, EachHasItsOwnLimit)
{
    for (const auto& [use, limit] : {std::pair{SensorUse::Vent, 600}, std::pair{SensorUse::Condenser, 450}}) {
        Plant plant;
        // The limits differ so that a mix-up is noticed: measured against 45.0 °C, the vent would
        // already lock at 59.9 °C.
        plant.limits = {.d1_Limit = 600, .d2_Limit = 450};
        for (const int termo : {limit - 1, limit}) {
            plant.Set(use, termo);
            plant.Step();
            EXPECT_EQ(plant.state.Logic.Alarm, termo == limit) << termo;
        }
    }
}

TEST_F(Logic, AMissingOrFaultyEmergencySensorLocksToo)
{
    Sensor(SensorUse::Vent).Use = SensorUse::None;
    Sensor(SensorUse::Condenser).Set(FlagFault);
    // Three steps, yet each cause and the lock are logged once.
    Seconds(3);
    EXPECT_THAT(log.Take(), ElementsAre("W Не назначен датчик 1 (ав. ТСА)!",
                                        "W Обнаружена ошибка датчика 2 (ав. Конденсатор)!", LockWarning));
    EXPECT_EQ(panel.readOuts[SensorUse::Vent], "Не выбран");
}

TEST_F(Logic, AFaultySensorStopsItsColumn)
{
    StartAll();
    for (const SensorUse use : {SensorUse::Column, SensorUse::Still, SensorUse::Mash}) {
        Sensor(use).Set(FlagFault);
        Seconds(1);
        // The uses of these three sensors are numbered 3 to 5, so minus 2 gives columns 1 to 3.
        const std::string column = "колонки " + std::to_string(static_cast<int>(use) - 2);
        EXPECT_THAT(log.Take(),
                    ElementsAre(StartsWith("E Работа " + column), StartsWith("I Остановлена работа " + column)));
    }
    // The faults keep the alarm output on, although no lock warning was logged.
    EXPECT_EQ(On(), Out_Alarm);
}

TEST_F(Logic, AClosedPortStopsEveryColumn)
{
    StartAll();
    // A paused column 1 still holds Out_Col1, so the 0 below shows that the pause does not spare
    // it.
    Col1(CmdPause);
    state.Sensors.PortID = 0;
    Seconds(1);
    EXPECT_EQ(On(), 0);
    EXPECT_EQ(panel.readOuts[SensorUse::Free], "Нет данных");
}

TEST_F(Logic, Column2RunsUntilACurrentReadingReachesItsLimit)
{
    Set(SensorUse::Still, 751);
    control.ColumnCommand(Column::Distillation, CmdStart);
    Seconds(1);
    // 99.0 °C is far above the limit of 75.2 °C but no longer current, so it must not stop the
    // column.
    SetStale(SensorUse::Still, 990);
    Seconds(1);
    EXPECT_EQ(On(), Out_Col2);
    Set(SensorUse::Still, 752);
    Seconds(1);
    EXPECT_EQ(On(), 0);
    EXPECT_THAT(log.Take(), testing::Contains("I Работа колонки 2 (Дистилляция) остановлена из-за превышения порога."));
}

TEST_F(Logic, TheThermostatsSwitchWithHysteresis)
{
    control.ColumnCommand(Column::Mash, CmdStart);
    // The rows build on each other, since between the switching points an output keeps its state:
    // 90.4 °C leaves it off, 90.5 °C switches it on, 90.1 °C then leaves it on and 90.0 °C
    // switches it off. The lower side mirrors this with 79.5 and 80.0 °C.
    const std::pair<int, int> mash[] = {{904, 0}, {905, Out_PinMax}, {901, Out_PinMax}, {900, 0},
                                        {796, 0}, {795, Out_PinMin}, {799, Out_PinMin}, {800, 0}};
    for (const auto& [termo, on] : mash) {
        Set(SensorUse::Mash, termo);
        Seconds(1);
        EXPECT_EQ(On(), on) << termo;
        EXPECT_EQ(panel.lamps[Lamp::MashTooWarm] == IndicatorOn, on == Out_PinMax) << termo;
        EXPECT_EQ(panel.lamps[Lamp::MashTooCold] == IndicatorOn, on == Out_PinMin) << termo;
    }

    settings.Check_d6 = true;
    // The mash stays at 80.0 °C with both its outputs off, so On() shows Out_d6 alone.
    const std::pair<int, int> d6[] = {{481, 0}, {480, Out_d6}, {499, Out_d6}, {500, 0}, {0, Out_d6}};
    for (const auto& [termo, on] : d6) {
        Set(SensorUse::Free, termo);
        Seconds(1);
        EXPECT_EQ(On(), on) << termo;
    }
    // The last reading left the output on. One tick without a control step turns it off, so the
    // output stage must look at the setting itself.
    settings.Check_d6 = false;
    Ticks(1);
    EXPECT_EQ(On(), 0);
}

TEST_F(Logic, Column3StopsWhenBothThresholdsHold)
{
    control.ColumnCommand(Column::Mash, CmdStart);
    Set(SensorUse::Mash, 905);
    // Raised only after the start. 90.5 °C is now at the upper threshold and also below the lower
    // one of 91.0 °C.
    limits.d5_LimitMin = 910;
    Seconds(1);
    EXPECT_EQ(state.Logic.Col3, Logic_Col3{});
    EXPECT_THAT(log.Take(), testing::Contains(StartsWith("E Работа колонки 3 (Брага) остановлена (справедливо")));
}

TEST_F(Logic, AReadingGoesStaleAndThenFaulty)
{
    settings.Check_d6 = true;
    Set(SensorUse::Free, -5);
    // Stops the deliveries but leaves the last reading current, unlike SetStale, so the ageing
    // itself is run through.
    silent[SensorUse::Free] = true;
    Seconds(4 + 61);
    // The minus sign must survive although the whole degrees are 0. The old value still holds
    // Out_d6 on here, with the alarm already on; one second later it counts as a fault and only
    // the alarm is left.
    EXPECT_EQ(panel.readOuts[SensorUse::Free], "-0.5 °C");
    EXPECT_EQ(On(), Out_d6 | Out_Alarm);
    Seconds(1);
    EXPECT_EQ(panel.readOuts[SensorUse::Free], "Ошибка");
    EXPECT_EQ(On(), Out_Alarm);
}

TEST_F(Logic, TheSensorsTableIsRefreshedOnlyWhileItIsOpen)
{
    Step();
    EXPECT_EQ(chores.last, "save log");
    settings.Sensor.SensorsWinOpen = true;
    Step();
    EXPECT_EQ(chores.last, "save log table");
}

TEST_F(Logic, AfterATakeoverTheColumnsWaitFiveStepsForThePort)
{
    StartAll();
    state.Sensors.PortID = 0;
    // StartAll ran no step, so the cold side of the mash thermostat is put on by hand. The panel
    // is emptied to show that the lamp and the buttons are sent again.
    state.Logic.Col3.OldMin = true;
    panel = {};
    control.TakeOver();
    Seconds(5);
    EXPECT_EQ(On(), AllRunning);
    EXPECT_EQ(panel.lamps[Lamp::MashTooCold], IndicatorOn);
    EXPECT_THAT(panel.buttons,
                testing::AllOf(testing::SizeIs(3), testing::Each(testing::Pair(testing::_, Buttons::Running))));
    Seconds(1);
    EXPECT_EQ(On(), 0);
}

TEST_F(Logic, AfterATakeoverAPortReportedClosedStopsThemAtOnce)
{
    StartAll();
    state.Sensors.PortID = 0;
    control.TakeOver();
    // The report ends the wait: PortID is still 0, so the next step stops the columns.
    control.OnPortReported();
    Seconds(1);
    EXPECT_EQ(On(), 0);
}

TEST_F(Logic, ATakeoverRestoresAHandValveUnlessLocked)
{
    col1.ControlValves = HandValve::Tails;
    control.TakeOver();
    Ticks(1);
    EXPECT_EQ(On(), Out_Valve3);
    EXPECT_EQ(panel.toggle, HandValve::Tails);

    state.Logic.Alarm = true;
    control.TakeOver();
    EXPECT_EQ(col1.ControlValves, HandValve::None);
    EXPECT_EQ(panel.buttons[Column::Distillation], Buttons::Locked);
    EXPECT_THAT(log.Take(), ElementsAre(LockWarning));
}

} // namespace
} // namespace kelvara::test
