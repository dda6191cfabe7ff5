#pragma once

#include "SensorThreadParam.h"

namespace kelvara {

// The GUI thread's half of the exchange with the sensor thread: requests go out, and readings and search results
// are merged into the run state. No call waits for the bus.
class SensorExchange {
public:
    struct Merged {
        bool search = false;
        bool data = false;
    };

    // Fills the record from which the sensor thread starts. Throws std::system_error when there is no mutex to be had.
    SensorExchange(Sensors& sensors, SettingSensor& settings);

    SensorThreadParam& Record() { return param_; }

    Merged OnSensorDataEvent();

    void RequestSearch();
    // Tries a port without saving it.
    void RequestPort(const std::string& name);
    // While the sensors window is open, sensors without a function are polled too.
    void SetSensorsWinOpen(bool open);
    std::string OpenPortName();

    // Makes the choices the saved ones. uses[i] belongs to sensor i; sensors beyond it keep their function.
    // An empty port name keeps the saved port.
    void ApplySensorSettings(const std::string& portName, bool serial, std::span<const SensorUse> uses);
    // Goes back to the saved sensors, port and polling mode.
    void RevertSensorSettings();

private:
    void MergeData();
    std::vector<SensorConf> CurrentList() const;
    void RequestList();

    Sensors& sensors_;
    SettingSensor& settings_;
    SensorThreadParam param_;
};

} // namespace kelvara
