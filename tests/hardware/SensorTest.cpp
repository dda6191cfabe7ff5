// The sensor thread and the GUI thread's half of the exchange, together on the simulated bus.
#include "Sensor.h"
#include "FakePort.h"
#include "SensorExchange.h"

#include <gmock/gmock.h>

#include <latch>
#include <random>

namespace kelvara::test {
namespace {

using testing::ElementsAre;

// Except in the last test, the sensor thread's cycles run on the test's own thread, which fixes
// the order of its steps and the GUI's. The thread works through wire and port, while gui brings
// results into sensors and carries requests the other way. Both are made anew by Configure and,
// declared last, are destroyed first.
struct SensorTest : testing::Test {
    // The first chips of the bus are known, as d1, d2 and so on.
    void Configure(std::size_t known, bool serial = false, const char* portName = "ttyBus")
    {
        settings = {.PortName = portName, .Serial = serial};
        sensors = {};
        for (std::size_t i = 0; i < known; ++i) {
            settings.SensorList.push_back({IdOf(i), SensorUses.at(i)});
            sensors.Sensor.push_back(SensorParam::Create(IdOf(i), SensorUses.at(i)));
        }
        // The thread is built on the exchange's record, so the exchange must be made first.
        gui.emplace(sensors, settings);
        thread.emplace(gui->Record(), wire, port.clock, log, quit, [] {});
    }

    void Begin(std::size_t known, bool serial = false, const char* portName = "ttyBus")
    {
        Configure(known, serial, portName);
        thread->Begin();
    }

    void ThreadCycle()
    {
        // A cycle reads the conversion started by the one before. The clock then moves on 900 ms,
        // more than the 750 ms a DS18B20 may need.
        thread->RunCycle();
        port.clock.Sleep(900ms);
    }

    void Cycles(int count)
    {
        for (int i = 0; i < count; ++i) {
            ThreadCycle();
            gui->OnSensorDataEvent();
        }
    }

    int CyclesUntilFault()
    {
        // The result is 0 if the flag is already set, and 200 if no fault comes.
        int cycles = 0;
        for (; cycles < 200 && !First().Has(FlagFault); ++cycles)
            Cycles(1);
        return cycles;
    }

    SensorID IdOf(std::size_t chip) const { return static_cast<SensorID>(port.bus.chips.at(chip).Rom()); }
    SensorParam& First() { return sensors.Sensor.at(0); }

    FakePort port;
    OWire wire{port, port.clock};
    RecordingLog log;
    std::atomic<bool> quit{false};
    Sensors sensors;
    SettingSensor settings;
    std::optional<SensorExchange> gui;
    std::optional<SensorThread> thread;
};

TEST_F(SensorTest, ValuesArriveOneCycleAfterTheirConversionScaledAndRounded)
{
    // Halves are rounded away from zero: 0.25 is 2.5 tenths and gives 3, -0.25 gives -3. 84.9375
    // and 85.0625 lie one register step from 85, which is refused, and must still pass.
    const std::tuple<std::uint8_t, double, Tenths> cases[] = {
        {0x28, 25.0625, 251}, {0x28, 0.25, 3},      {0x28, -0.25, -3}, {0x28, -10.125, -101}, {0x28, 0, 0},
        {0x28, 84.9375, 849}, {0x28, 85.0625, 851}, {0x10, -25, -250}, {0x10, 125, 1250},
    };
    for (const auto& [family, celsius, tenths] : cases) {
        SCOPED_TRACE(celsius);
        port.bus.chips = {{family, 1, celsius}};
        Begin(1);
        Cycles(1);
        EXPECT_EQ(First().UpdateCount, 0);
        Cycles(1);
        EXPECT_EQ(First().Termo, tenths);
        EXPECT_EQ(First().UpdateCount, 4);
    }
}

TEST_F(SensorTest, ABadBusGivesAFaultAndNeverATemperature)
{
    std::mt19937 random(1);
    // Reading the nine scratchpad bytes takes 72 slots. One of them turns from a one into a zero
    // or back, a single-bit error that a CRC always detects.
    const auto flipABitOfEachRead = [&](Bytes& echo) {
        if (echo.size() == 72) {
            std::uint8_t& slot = echo[random() % 72];
            slot = slot == 0xFF ? 0xF8 : 0xFF;
        }
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"unplugged", [&] { port.bus.chips[0].SetPlugged(false); }},
        {"shorted", [&] { port.bus.shorted = true; }},
        {"noisy", [&] { port.disturb = flipABitOfEachRead; }},
        {"beyond the register", [&] { port.bus.chips[0].SetCelsius(2000), Cycles(1); }},
        {"silent", [&] { port.disturb = [](Bytes& echo) { echo.clear(); }; }},
    };
    Begin(2);
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        // The first cycle starts a conversion on the new bus and the second reads it, which ends
        // the fault of the case before.
        Cycles(2);
        ASSERT_FALSE(First().Has(FlagFault));
        // For the value beyond the register this includes a cycle of its own, as the last good
        // conversion is still waiting to be read there.
        spoil();
        First().UpdateCount = 0;
        // The tenth failure in a row sets the fault. The last good temperature stays, and none of
        // the failures counts as an update.
        EXPECT_EQ(CyclesUntilFault(), 10);
        EXPECT_EQ(First().Termo, 245);
        EXPECT_EQ(First().UpdateCount, 0);
        port.bus = sim::Bus::WithSixSensors();
        port.disturb = {};
    }
}

TEST_F(SensorTest, ThePowerOnValueIsNeverTaken)
{
    port.bus.chips[0].SetCelsius(85);
    Begin(1);
    // The first cycle has no conversion to read yet; then 62 readings of 85 are refused before the
    // fault.
    EXPECT_EQ(CyclesUntilFault(), 1 + 62);
    EXPECT_EQ(First().Termo, 0);

    port.bus.chips[0].SetCelsius(84); // a good reading gives it the whole time again
    Cycles(2);
    port.bus.chips[0].SetCelsius(85);
    // Here the first cycle still reads the conversion made at 84.
    EXPECT_EQ(CyclesUntilFault(), 1 + 62);
    EXPECT_EQ(First().Termo, 840);
}

TEST_F(SensorTest, SequentialPollingTakesTurnsAndNeedsFewerFailures)
{
    Begin(3, true);
    Cycles(1);
    for (std::size_t turn = 0; turn < 6; ++turn) {
        Cycles(1);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(sensors.Sensor[i].Has(FlagFresh), i == turn % 3) << turn;
    }
    // Six turns have left the first sensor next in line, so it fails in cycles 1, 4, 7, 10 and 13.
    port.bus.chips[0].SetPlugged(false);
    EXPECT_EQ(CyclesUntilFault(), 1 + 4 * 3); // its fifth turn
}

TEST_F(SensorTest, SearchAddsNewDevicesAndMarksMissingOnes)
{
    port.bus.chips = {{0x28, 1, 20}, {0x28, 2, 20}, {0x28, 3, 30}, {0x22, 4, 20}};
    Begin(2);
    port.bus.chips[1].SetPlugged(false);
    gui->RequestSearch();
    Cycles(3);

    // The three are chips 0, 2 and 3. The unplugged one stays in the list and is only marked.
    EXPECT_THAT(log.Take(), ElementsAre("I Найдено 3  '1-Wire' устройства"));
    ASSERT_EQ(sensors.Sensor.size(), 4);
    EXPECT_FALSE(sensors.Sensor[0].Has(FlagNotFound));
    EXPECT_TRUE(sensors.Sensor[1].Has(FlagNotFound));
    EXPECT_EQ(sensors.Sensor[2], SensorParam::Create(IdOf(2))); // not polled without a function
    EXPECT_EQ(sensors.Sensor[3], SensorParam{.ID = IdOf(3)});

    gui->SetSensorsWinOpen(true);
    Cycles(3);
    EXPECT_EQ(sensors.Sensor[2].Termo, 300);
    // The device of family 0x22 is listed but gets no reading, even with the window open.
    EXPECT_EQ(sensors.Sensor[3], SensorParam{.ID = IdOf(3)});
}

TEST_F(SensorTest, ASearchAlwaysEnds)
{
    Begin(0);
    port.bus.shorted = true;
    gui->RequestSearch();
    Cycles(1);
    port.bus.shorted = false;
    // Set at the first write, quit ends the search after one device of the six.
    port.disturb = [this](Bytes&) { quit = true; };
    gui->RequestSearch();
    Cycles(1);
    EXPECT_THAT(log.Take(), ElementsAre("I Найдено 0  '1-Wire' устройств", "I Найдено 1  '1-Wire' устройство"));
}

TEST_F(SensorTest, ASearchRunsOnThePortChosenJustBefore)
{
    Begin(0, false, "ttyGone");
    gui->RequestPort("ttyBus");
    // One cycle must take both requests, the port before the search, or the search would run with
    // no port open.
    gui->RequestSearch();
    Cycles(1);
    EXPECT_THAT(log.Take(), ElementsAre("E Не удалось открыть порт ttyGone", "I Найдено 6  '1-Wire' устройств"));
    EXPECT_EQ(gui->OpenPortName(), "ttyBus");

    gui->RevertSensorSettings();
    Cycles(1);
    EXPECT_EQ(sensors.PortID, 0);
    EXPECT_TRUE(sensors.Sensor.empty());
}

TEST_F(SensorTest, ADeletedSensorIsFoundAgainAndCancelRestoresItsFunction)
{
    Begin(6);
    sensors.Sensor.erase(sensors.Sensor.begin());
    gui->RequestSearch(); // changes nothing in the thread's own list
    Cycles(1);
    ASSERT_EQ(sensors.Sensor.back().ID, IdOf(0));
    EXPECT_EQ(sensors.Sensor.back().Use, SensorUse::None);

    gui->RevertSensorSettings();
    // The saved function is matched by ID, not by place: the sensor was first and now stands last.
    EXPECT_EQ(sensors.Sensor.back().Use, SensorUse::Vent);
}

TEST_F(SensorTest, ApplyWithoutAPortKeepsTheSavedOne)
{
    Begin(1);
    gui->ApplySensorSettings("", true, std::array{SensorUse::Mash});
    EXPECT_EQ(settings, (SettingSensor{"ttyBus", true, {{IdOf(0), SensorUse::Mash}}}));
}

TEST_F(SensorTest, AFaultForLackOfReadingsEndsOnlyWithAReading)
{
    Begin(1, false, "");
    First().Set(FlagFault);
    First().CountNoUpdate = 60;
    Cycles(3);
    gui->RequestPort("ttyBus");
    // Two cycles on the new port bring no reading yet, so the fault must stay.
    Cycles(2);
    EXPECT_TRUE(First().Has(FlagFault));
    Cycles(1);
    EXPECT_FALSE(First().Has(FlagFault));
}

TEST_F(SensorTest, NoOrderOfRequestsLosesASensorOrItsFunction)
{
    std::mt19937 random(7);
    const std::function<void()> guiActions[] = {
        [&] { gui->RequestSearch(); },
        [&] { gui->OnSensorDataEvent(); },
        [&] { gui->ApplySensorSettings("ttyBus", false, {}); }, // before the table has any row
        [&] { gui->RevertSensorSettings(); },
    };
    const auto act = [&] { guiActions[random() % std::size(guiActions)](); };
    // This leaves three chips: two that Begin makes known and one for a search to find.
    port.bus.chips.resize(3, port.bus.chips[0]);

    for (int round = 0; round < 150; ++round) {
        Begin(2);
        gui->SetSensorsWinOpen(true);
        port.disturb = [&](Bytes&) { // the operator also acts while the bus is at work
            // This runs inside RunCycle, so an action can fall between two writes of one cycle.
            if (random() % 300 == 0)
                act();
        };
        for (int step = 0; step < 8; ++step)
            random() % 3 == 0 ? ThreadCycle() : act();
        port.disturb = {};
        // Undisturbed cycles let pending requests finish and give each listed sensor time for a
        // reading.
        Cycles(4);

        ASSERT_EQ(sensors.GetSensorByUse(SensorUse::Vent)->ID, IdOf(0)) << round;
        ASSERT_EQ(sensors.GetSensorByUse(SensorUse::Condenser)->ID, IdOf(1)) << round;
        for (const SensorParam& sensor : sensors.Sensor)
            ASSERT_TRUE(sensor.Has(FlagFresh)) << "listed but not polled in round " << round;
    }
}

// With a real thread; this is the one that ThreadSanitizer is run for.
TEST_F(SensorTest, TheGuiThreadGoesOnWhileTheBusIsStuck)
{
    Configure(0);
    std::latch stuck(1);
    std::latch released(1);
    port.disturb = [&](Bytes&) {
        // The record of writes only grows, so this holds for one write. A second count_down would
        // take the latch below zero, which is undefined.
        if (port.sent.size() == 100) { // inside the search
            stuck.count_down();
            released.wait();
        }
    };
    gui->RequestSearch();
    ASSERT_TRUE(thread->Start());
    stuck.wait();
    // These calls must return while the bus is stuck: released is counted down only after them, so
    // a call that waited for the thread would hang the test.
    gui->ApplySensorSettings("ttyBus", false, {});
    gui->RevertSensorSettings();
    EXPECT_FALSE(thread->WaitForEnd(1ms));
    released.count_down();

    EXPECT_TRUE(WaitUntil([&] {
        gui->OnSensorDataEvent();
        // Repeated because functions can only be given to sensors already in the list, and without
        // a function a sensor is not polled.
        gui->ApplySensorSettings("ttyBus", false, SensorUses);
        return sensors.Sensor.size() == 6 && sensors.Sensor.back().UpdateCount > 0;
    }));
    quit = true;
    ASSERT_TRUE(thread->WaitForEnd(60s));
    EXPECT_FALSE(port.open);
}

} // namespace
} // namespace kelvara::test
