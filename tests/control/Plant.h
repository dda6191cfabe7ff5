// The control and the output stage with everything around them recorded, and time in the test's hands.
#pragma once

#include "Logic.h"
#include "Outputs.h"
#include "Support.h"

#include <gmock/gmock.h>

#include <map>

namespace kelvara::test {

using testing::ElementsAre;
using testing::IsEmpty;

inline constexpr OutputMask Valves = Out_Valve0 | Out_Valve1 | Out_Valve2 | Out_Valve3;

struct RecordingPanel : Panel {
    void SetIndicator(Lamp lamp, Indicator state) override { lamps[lamp] = state; }
    void SetColumnButtons(Column column, Buttons state) override { buttons[column] = state; }
    void SetValveToggles(HandValve open) override { toggle = open; }
    void SetReadOut(SensorUse use, std::string_view text) override { readOuts[use] = text; }
    void SetField(Field field, std::string_view text) override { fields[field] = text; }
    void ShowRefusal(std::string_view text) override { refusal = text; }

    std::map<Lamp, Indicator> lamps;
    std::map<Column, Buttons> buttons;
    HandValve toggle = HandValve::None;
    std::map<SensorUse, std::string> readOuts;
    std::map<Field, std::string> fields;
    std::string refusal;
};

struct RecordingPins : OutputPins {
    // Copies into levels the bits that are in mask and not broken, and leaves the others as they
    // were. With levels 0b01, values 0b10, mask 0b11 and broken 0b01, levels becomes 0b11 and 0b01
    // is returned as failed.
    OutputMask SetOutputs(OutputMask values, OutputMask mask) override
    {
        written |= mask;
        levels ^= (levels ^ values) & mask & ~broken;
        return mask & broken;
    }

    OutputMask levels = 0;
    OutputMask written = 0;
    OutputMask broken = 0;
};

struct RecordingChores : StepChores {
    // Starts the text anew, so that it holds the calls of one step in their order.
    void CheckSaveDelay() override { last = "save"; }
    void WriteTermoLog() override { last += " log"; }
    void RefreshSensorList() override { last += " table"; }

    std::string last;
};

// Starts with the port open and six sensors at 20 °C, the sensor-6 output unused.
struct Plant {
    Plant()
    {
        settings.Check_d6 = false;
        state.Sensors.PortID = 1;
        for (const SensorUse use : SensorUses) {
            // The use above the family byte makes the IDs differ. The order of the list matters,
            // because Sensor() finds a sensor by its position.
            state.Sensors.Sensor.push_back(SensorParam::Create(FamilyDS18B20 + 256 * static_cast<int>(use), use));
            Set(use, 200);
        }
    }

    // Goes by position and not by the Use field, so a sensor is still found after a test has
    // cleared its use.
    SensorParam& Sensor(SensorUse use) { return state.Sensors.Sensor.at(static_cast<std::size_t>(use) - 1); }

    // From now on the sensor delivers this every second.
    void Set(SensorUse use, int termo)
    {
        Sensor(use).Termo = static_cast<Tenths>(termo);
        Sensor(use).UpdateCount = CurrentSteps;
        silent[use] = false;
    }

    // The sensor last read this, too long ago, and delivers nothing more.
    void SetStale(SensorUse use, int termo)
    {
        Set(use, termo);
        Sensor(use).UpdateCount = 0;
        silent[use] = true;
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.now += 100ms;
            outputs.OutputsTimer();
            // Counted from the pins after the stage has run and apart from the metered volumes, so
            // that the two can be compared.
            for (const Output valve : {Out_Valve0, Out_Valve1, Out_Valve2, Out_Valve3})
                openTicks[valve] += (pins.levels & valve) != 0 ? 1 : 0;
        }
    }

    void Step()
    {
        // Readings are renewed before the step, or they would age and turn stale in a long run.
        // Silent sensors are left to do just that.
        for (const auto& [use, isSilent] : silent) {
            if (!isSilent)
                Sensor(use).UpdateCount = CurrentSteps;
        }
        control.LogicStep();
    }

    void Seconds(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The step comes first, so its decision acts on the pins in all ten ticks of the same
            // second.
            Step();
            Ticks(10);
        }
    }

    // Starts column 1 at a working temperature and skips to the mode.
    void StartIn(Col1Mode mode)
    {
        // 78.0 °C lies above the heating threshold and below the overheat limit. Skipping takes
        // neither a step nor a tick, so no time has passed when the mode is reached. The start
        // must be accepted: a skip leaves a stopped column as it is, and the loop would not end.
        Set(SensorUse::Column, 780);
        Col1(CmdStart);
        while (col1.Mode < mode)
            Col1(CmdSkip);
        log.Take();
    }

    void Col1(Command command) { control.ColumnCommand(Column::Rectification, command); }
    const std::string& StatusLine() { return panel.fields[Field::StatusLine]; }
    // The pulse blinks by itself and would disturb comparisons for equality.
    int On() const { return pins.levels & ~Out_Pulse; }

    ProgVar state;
    Logic_Col1& col1 = state.Logic.Col1;
    SettingParam settings;
    Limits limits;
    RecordingPanel panel;
    RecordingPins pins;
    RecordingChores chores;
    RecordingLog log;
    FakeClock clock;
    // Control and output stage stay below the members they are built on, since members are
    // constructed in the order of declaration.
    Control control{state, settings, limits, panel, log, chores};
    OutputStage outputs{state, settings, pins, panel, log, clock};
    std::map<SensorUse, bool> silent;
    std::map<Output, int> openTicks;
};

} // namespace kelvara::test
