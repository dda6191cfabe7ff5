// The sensor thread: the only user of the bus.
#pragma once

#include "Logger.h"
#include "OWire_Module.h"
#include "SensorThreadParam.h"

#include <atomic>
#include <functional>
#include <future>

namespace kelvara {

// Each cycle reads the conversions of the cycle before, starts new ones, serves the GUI thread's requests
// and publishes the sensor list.
class SensorThread {
public:
    // postEvent is called in the sensor thread after each cycle. The thread ends when it sees quitFlag.
    SensorThread(SensorThreadParam& param, OWire& bus, Clock& clock, Logger& log, const std::atomic<bool>& quitFlag,
                 std::function<void()> postEvent);

    // False when no thread can be had.
    [[nodiscard]] bool Start();
    // False when the thread still runs after the timeout. Destroying this object would wait for it.
    bool WaitForEnd(std::chrono::milliseconds timeout);

    // What the thread does first, and what it then repeats.
    void Begin();
    void RunCycle();

private:
    struct SensorsLocal : Sensors {
        std::string PortName;
        bool Serial = false;
        bool PollAll = false;
    };

    void Run();
    void Pause();

    void PollSensors();
    void ReadSensors();
    void ReadSensor(SensorParam& sensor);
    std::optional<Tenths> ReadTemperature(const OW_SN& sn);
    void CountTowardsFault(SensorParam& sensor, std::uint16_t& counter, int limit) const;
    void StartConversion();
    bool IsDue(const SensorParam& sensor) const;

    void ExchangeSensorData();
    void ApplySensorRequest(const std::vector<SensorConf>& request);
    void OpenSensorPort();
    void SearchSensors();
    std::vector<SensorID> SearchROMs();

    SensorThreadParam& param_;
    OWire& bus_;
    Clock& clock_;
    Logger& log_;
    const std::atomic<bool>& quitFlag_;
    std::function<void()> postEvent_;
    SensorsLocal local_;
    std::future<void> SensorThreadID; // last, so that the thread has ended before the rest goes
};

} // namespace kelvara
