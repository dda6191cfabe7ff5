/*
 * Runs column 1 through its modes on simulated time and checks what the operator, the valves and
 * the log get to see. A test sets a sensor reading, lets seconds pass through the plant it
 * inherits, then compares the mode, the status line, the open outputs and the metered volumes.
 * Temperatures are in tenths of a degree, so 740 is 74.0 °C. Settings are changed before StartIn,
 * because entering a mode already uses them. The last test checks the duration text alone.
 */
#include "Plant.h"
#include "StatusText.h"

namespace kelvara::test {
namespace {

using testing::EndsWith;

constexpr SensorUse d3 = SensorUse::Column;

struct Column1 : testing::Test, Plant {
    // Looks at the mode before each second, so it gives 0 when the mode already holds. A mode that
    // does not come ends the loop at 100000, which fails a comparison with the expected time
    // instead of hanging the run.
    int SecondsUntil(Col1Mode mode)
    {
        int seconds = 0;
        for (; col1.Mode != mode && seconds < 100000; ++seconds)
            Seconds(1);
        return seconds;
    }
};

TEST_F(Column1, AWholeRectification)
{
    Col1(CmdStart);
    Seconds(1800);
    EXPECT_EQ(StatusLine(), "Текущий режим - 'Ожидание нагрева'. (порог: 74.0 °C)");
    EXPECT_EQ(On(), Out_Col1);

    // The delay takes 11 seconds from the first reading at the threshold: the two here and the
    // nine counted below.
    Set(d3, 740);
    Seconds(2);
    EXPECT_THAT(StatusLine(), EndsWith("'. Порог превышен. Задержка смены режимов (осталось 10 сек.)"));
    EXPECT_EQ(SecondsUntil(ModeStable), 9);
    Seconds(1);
    EXPECT_EQ(StatusLine(), "Текущий режим - 'Стабилизация'. Осталось 2 мин. 0 сек.");
    EXPECT_EQ(SecondsUntil(ModeValve0), 120);
    EXPECT_EQ(On(), Out_Col1 | Out_Valve0);
    EXPECT_EQ(SecondsUntil(ModeValve1), 36);

    Seconds(1);
    EXPECT_THAT(StatusLine(), EndsWith("'. Осталось 1.000 литров. Будет завершено через 59 мин. 59 сек."));
    EXPECT_EQ(panel.lamps[Lamp::HeadsValve], IndicatorOn);
    EXPECT_EQ(SecondsUntil(ModeValve2), 3599);
    EXPECT_EQ(panel.fields[Field::HeadsVolume], "1.000");

    // Each round draws for an hour at 79.0 °C, then holds 80.1 °C for 11 seconds, just long enough
    // to cut the duty by 20. The fifth overheat ends the spirit mode instead.
    for (const char* duty : {"100", "80", "60", "40", "20"}) {
        Set(d3, 790);
        Seconds(3600);
        EXPECT_EQ(panel.fields[Field::Duty], duty);
        Set(d3, 801);
        Seconds(11);
    }
    EXPECT_EQ(panel.fields[Field::SpiritVolume], "3.000");
    Seconds(100);
    // The reading of the last round still stands: 90.0 - 80.1 = 9.9.
    EXPECT_THAT(StatusLine(), EndsWith("'. До превышения порога (90.0 °C) осталось 9.9 °C"));
    Set(d3, 900);
    Seconds(1);
    EXPECT_EQ(On(), 0);
    // Joined, the two texts are empty only if both are.
    EXPECT_EQ(StatusLine() + panel.fields[Field::Duty], "");

    // What was metered is what the valves let through, at 1000 ml in 36000 ticks.
    EXPECT_EQ(openTicks[Out_Valve0], 360);
    EXPECT_EQ(openTicks[Out_Valve1], 36000);
    // One hour each at 100, 80, 60, 40 and 20 percent makes 36000 * (1 + 0.8 + 0.6 + 0.4 + 0.2) =
    // 108000 ticks, or 3000 ml.
    EXPECT_NEAR(openTicks[Out_Valve2], 108000, 10);
    EXPECT_NEAR(openTicks[Out_Valve3], 505, 10);

    const std::string changed = "I Режим работы колонки 1 (Ректификация) изменен на ";
    const std::string reduced = "I ШИМ клапана 2 снижен до ";
    const std::string hot = "  Температура датчика 3 составляет 80.1 °C";
    const std::vector<std::string> expected{
        "I Начата работа колонки 1 (Ректификация)",
        changed + "'Стабилизация'",
        changed + "'Работа клапана 0 (Головная фракция 1)'",
        changed + "'Работа клапана 1 (Г. Фракция)'",
        "I Работа клапана 1 завершена. Отобрано 1.000 литров.",
        changed + "'Работа клапана 2 (Спирт)'",
        reduced + "80" + hot,
        reduced + "60" + hot,
        reduced + "40" + hot,
        reduced + "20" + hot,
        "I Работа клапана 2 завершена. Отобрано 3.000 литров.",
        changed + "'Работа клапана 3 (Т. Фракция)'",
        "I Превышен порог температуры при работе клапана 3!",
        "I Остановлена работа колонки 1 (Ректификация)",
    };
    EXPECT_EQ(log.Take(), expected);
}

TEST_F(Column1, OnlyACurrentReadingCancelsOrEndsTheHeatingDelay)
{
    StartIn(ModeHeating);
    Seconds(5);
    // 73.9 °C is below the threshold and restarts the delay. Otherwise the 5 seconds before it and
    // the 10 after it would together pass the 11 needed.
    Set(d3, 739);
    Seconds(1);
    Set(d3, 740);
    Seconds(10);
    // An old reading of 20.0 °C neither cancels the 10 seconds already counted nor completes the
    // delay, so a single second with a current reading ends it.
    SetStale(d3, 200);
    Seconds(20);
    EXPECT_EQ(col1.Mode, ModeHeating);
    Set(d3, 740);
    EXPECT_EQ(SecondsUntil(ModeStable), 1);
}

TEST_F(Column1, StabilisationWaitsForTheColumnToCool)
{
    StartIn(ModeStable);
    Set(d3, 800);
    // Longer than the two minutes of stabilisation, so that only the temperature still holds the
    // mode back.
    Seconds(200);
    EXPECT_THAT(StatusLine(), EndsWith(". Порог превышен. Перегрев 0.1 °C Ожидание снижения температуры до 79.9 °C"));
    EXPECT_EQ(panel.lamps[Lamp::ColumnTooHot], IndicatorAlarm);
    Set(d3, 799);
    EXPECT_EQ(SecondsUntil(ModeValve0), 1);
}

TEST_F(Column1, ValvesWithNothingToDrawArePassedOver)
{
    settings.MaxVolume_v0 = settings.MaxVolume = 0;
    StartIn(ModeStable);
    // With a volume of 0 the modes of valves 0 and 1 leave no message, only the change to valve 2
    // does.
    SecondsUntil(ModeValve2);
    EXPECT_THAT(log.Take(), ElementsAre(EndsWith("изменен на 'Работа клапана 2 (Спирт)'")));
    EXPECT_EQ(col1.PWM, 100);
}

TEST_F(Column1, AnOverheatShutsTheSpiritValveAndALongOneEndsTheSpirit)
{
    StartIn(ModeValve2);
    Set(d3, 805);
    Seconds(10);
    Set(d3, 790);
    Seconds(2);
    EXPECT_THAT(StatusLine(), EndsWith(". Предотвращение лавинообразного снижения ШИМ. Осталось 10 сек."));
    EXPECT_EQ(col1.PWM, 100);

    Set(d3, 805); // during the recovery: a whole new delay
    Seconds(10);
    EXPECT_EQ(col1.PWM, 100);
    Seconds(2);
    EXPECT_EQ(col1.PWM, 80);
    EXPECT_THAT(StatusLine(),
                EndsWith(". Стабилизация. До завершения осталось 4 мин. 0 сек.Перегрев составляет 0.5 °C"));
    EXPECT_EQ(panel.lamps[Lamp::SpiritValve], IndicatorOff);
    EXPECT_EQ(SecondsUntil(ModeValve3), 239);
    // Only the two seconds at 79.0 °C let spirit through: 20 ticks, or 2/3600 of the 1000 ml drawn
    // in an hour.
    EXPECT_EQ(openTicks[Out_Valve2], 20);
    EXPECT_DOUBLE_EQ(col1.v2_Volume, 2 * 1000.0 / 3600);
}

TEST_F(Column1, SemiAutomaticPausesBeforeEachValveButNotAfterASkip)
{
    settings.Col1_Auto = true;
    StartIn(ModeValve0);
    EXPECT_EQ(col1.Status, StatusRun);
    // Reaching valve 1 by itself pauses the column, while the skips in StartIn reached valve 0
    // without a pause.
    SecondsUntil(ModeValve1);
    Seconds(100);
    EXPECT_EQ(StatusLine(), "Работа колонки приостановлена (пауза)");
    EXPECT_EQ(openTicks[Out_Valve1], 0);
    Col1(CmdStart);
    Seconds(1);
    EXPECT_EQ(On(), Out_Col1 | Out_Valve1);
}

TEST_F(Column1, StopsWhenTooColdToDraw)
{
    StartIn(ModeValve1);
    // 50.0 °C is still allowed: the message below names 49.9 °C.
    Set(d3, 500);
    Seconds(1);
    Set(d3, 499);
    Seconds(1);
    EXPECT_THAT(log.Take(), ElementsAre("W Работа колонки 1 (Ректификация) остановлена т. к. текущая температура"
                                        " (49.9 °C) меньше допустимой (50.0 °C)!",
                                        "I Остановлена работа колонки 1 (Ректификация)"));
    EXPECT_EQ(On(), 0);
}

TEST_F(Column1, ExtremeSettingsSaturate)
{
    settings.TimeStable = settings.MaxVolume_v0 = INT32_MAX;
    settings.Performance = 1;
    settings.Valve1_PWM = 200;
    StartIn(ModeStable);
    // The delay stops at the largest int instead of wrapping round to a negative one.
    EXPECT_EQ(col1.CountDelay, INT32_MAX);
    Col1(CmdSkip);
    Seconds(10);
    // 2147483647 seconds are 68 years of 31556926 seconds, 2 weeks and 4 days, with the rest
    // dropped.
    EXPECT_THAT(StatusLine(), EndsWith("через 68 Год 2 нед. 4 дн. "));
    // A duty of 200 works as 100, so the valve is open in each of the 100 ticks. At 1 ml an hour,
    // 10 seconds give 10/3600 ml.
    EXPECT_EQ(openTicks[Out_Valve0], 100);
    EXPECT_DOUBLE_EQ(col1.v0_Volume, 10.0 / 3600);

    Col1(CmdStop);
    // A negative rate cannot fill a volume: the time left reads as infinite and nothing is
    // metered.
    settings.Performance = -1000;
    StartIn(ModeValve0);
    Seconds(10);
    EXPECT_THAT(StatusLine(), EndsWith("через ∞"));
    EXPECT_EQ(col1.v0_Volume, 0);
}

TEST(TimeSpanText, HasAtMostThreeUnits)
{
    // 90061 is 1 day, 1 hour, 1 minute and 1 second, and the second is dropped as a fourth unit.
    // 86401 keeps its second, because the zero minutes take no place. The unit after the largest
    // is shown even when it is zero.
    const std::pair<int, const char*> cases[] = {
        {0, "0 сек."},
        {60, "1 мин. 0 сек."},
        {3600, "1 ч. 0 мин. 0 сек."},
        {86401, "1 дн. 0 ч. 1 сек."},
        {90061, "1 дн. 1 ч. 1 мин. "},
        {604800, "1 нед. 0 дн. 0 сек."},
        {31556926, "1 Год 0 нед. 0 сек."},
        {-1, "∞"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeSpanText(seconds), text);
}

} // namespace
} // namespace kelvara::test
