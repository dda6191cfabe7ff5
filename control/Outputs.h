// The output stage: run state in, eleven bits out.
#pragma once

#include "Clock.h"
#include "Logger.h"
#include "Panel.h"
#include "PinOUT.h"
#include "Settings.h"

#include <optional>

namespace kelvara {

enum Output : OutputMask {
    Out_Pulse = 0x001, // half a second in every five: the sign of life
    Out_Col1 = 0x002,
    Out_Valve0 = 0x004,
    Out_Valve1 = 0x008,
    Out_Valve2 = 0x010,
    Out_Valve3 = 0x020,
    Out_Col2 = 0x040,
    Out_PinMax = 0x080,
    Out_PinMin = 0x100,
    Out_d6 = 0x200,
    Out_Alarm = 0x400,
};

class OutputStage {
public:
    OutputStage(ProgVar& state, const SettingParam& settings, OutputPins& pins, Panel& panel, Logger& log,
                Clock& clock);

    // Every 100 ms. The pulse and the valve duty are counted in these ticks.
    void OutputsTimer();

    // Announces a restart: behaves as under the emergency lock for a moment, and returns when that is over.
    void PulseAlarm();

private:
    void UpdateOutputs(bool locked);
    bool AdvancePulse();
    OutputMask AdvanceValve();
    bool AnyAssignedSensorIsFaulty() const;
    void Write(OutputMask mask);
    void ReportFailures();

    LogicParam& logic_;
    const Sensors& sensors_;
    const SettingParam& settings_;
    OutputPins& pins_;
    Panel& panel_;
    Logger& log_;
    Clock& clock_;

    bool OutputsBusy = false;
    int PulseCounter = 0;
    bool PulseState = false;
    std::optional<OutputMask> OutputsPrev;
    std::optional<std::chrono::milliseconds> OutputsErrTime;
    OutputMask failed_ = 0;     // pins whose level is unknown
    OutputMask unreported_ = 0; // failures that still wait for their warning
};

} // namespace kelvara
