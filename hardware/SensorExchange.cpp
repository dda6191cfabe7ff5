/*
 * Carries readings, search results and settings between the GUI thread's run state and the record
 * shared with the sensor thread. Requests fill fields of the record and then raise a flag, both
 * under its mutex; OnSensorDataEvent takes the result flags and merges what they announce. The
 * saved settings and the sensor list are used here without a lock of their own, so these calls
 * belong on the GUI thread.
 */
#include "SensorExchange.h"

namespace kelvara {
namespace {

void TakeReading(SensorParam& sensor, const SensorParam& published)
{
    // The thread knows nothing of a fault that the control step set for lack of readings. Only a reading ends it.
    const bool starved = sensor.Has(FlagFault) && sensor.CountNoUpdate > MaxStaleSteps;

    // Overwrites every flag, the fault included, so starved has to be worked out before this line.
    sensor.Flag = published.Flag;
    sensor.Termo = published.Termo;
    if (published.Has(FlagFresh))
        sensor.UpdateCount = CurrentSteps;
    else if (starved)
        sensor.Set(FlagFault);
}

} // namespace

SensorExchange::SensorExchange(Sensors& sensors, SettingSensor& settings) : sensors_(sensors), settings_(settings)
{
    param_.PortName = settings.PortName;
    param_.Serial = settings.Serial;
    param_.Sensor = sensors.Sensor;
}

SensorExchange::Merged SensorExchange::OnSensorDataEvent()
{
    // One lock covers taking the flags and merging, so the thread cannot replace Sensor or Found
    // halfway through.
    const std::scoped_lock lock(param_.Mutex);
    const Merged merged{.search = param_.Take(SearchDone), .data = param_.Take(DataReady)};
    // The data may be older than the search, so the search has the last word on who is missing.
    if (merged.data)
        MergeData();
    if (merged.search)
        MergeSearchResult(sensors_.Sensor, param_.Found);
    return merged;
}

void SensorExchange::MergeData()
{
    sensors_.PortID = param_.PortID;
    const auto published = IndexByID(param_.Sensor);
    for (SensorParam& sensor : sensors_.Sensor) {
        if (!IsSupportedSensor(sensor.SN()))
            continue;
        // Without this, a sensor that is then skipped or missing would still show its last reading
        // as fresh.
        sensor.Clear(FlagFresh);
        if (sensor.Use == SensorUse::None && !settings_.SensorsWinOpen)
            continue;
        if (const auto found = published.find(sensor.ID); found != published.end())
            TakeReading(sensor, *found->second);
        else
            sensor.Set(FlagNotFound);
    }
}

void SensorExchange::RequestSearch()
{
    const std::scoped_lock lock(param_.Mutex);
    param_.Raise(ReqSearch);
}

void SensorExchange::RequestPort(const std::string& name)
{
    const std::scoped_lock lock(param_.Mutex);
    param_.PortName = name;
    param_.Serial = settings_.Serial;
    param_.Raise(ReqPort);
}

void SensorExchange::SetSensorsWinOpen(bool open)
{
    settings_.SensorsWinOpen = open;
    const std::scoped_lock lock(param_.Mutex);
    param_.PollAll = open;
    param_.Raise(ReqPollAll);
}

std::string SensorExchange::OpenPortName()
{
    const std::scoped_lock lock(param_.Mutex);
    return param_.OpenPortName;
}

void SensorExchange::ApplySensorSettings(const std::string& portName, bool serial, std::span<const SensorUse> uses)
{
    if (!portName.empty())
        settings_.PortName = portName;
    settings_.Serial = serial;
    for (std::size_t i = 0; i < std::min(uses.size(), sensors_.Sensor.size()); ++i)
        sensors_.Sensor[i].Use = uses[i];
    // Taken after the loop, so that the saved list holds the new functions and a later revert
    // returns to them.
    settings_.SensorList = CurrentList();
    RequestList();
}

void SensorExchange::RevertSensorSettings()
{
    const auto saved = IndexByID(settings_.SensorList);
    std::erase_if(sensors_.Sensor, [&](const SensorParam& sensor) { return !saved.contains(sensor.ID); });

    // A sensor that was deleted and then found again has come back without its function.
    for (SensorParam& sensor : sensors_.Sensor) {
        if (sensor.Use == SensorUse::None)
            sensor.Use = saved.at(sensor.ID)->Use;
    }

    // The index points into this copy, because the loop below appends to the sensors and may move
    // them in memory.
    const std::vector<SensorConf> kept = CurrentList();
    const auto present = IndexByID(kept);
    for (const SensorConf& conf : settings_.SensorList) {
        if (!present.contains(conf.ID))
            sensors_.Sensor.push_back(SensorParam::Create(conf.ID, conf.Use));
    }

    // Held across both requests so that the thread sees the list and the port together.
    // RequestList locks again, which the recursive mutex allows.
    const std::scoped_lock lock(param_.Mutex);
    RequestList();
    param_.Raise(ReqPort);
}

std::vector<SensorConf> SensorExchange::CurrentList() const
{
    std::vector<SensorConf> list;
    list.reserve(sensors_.Sensor.size());
    for (const SensorParam& sensor : sensors_.Sensor)
        list.push_back({sensor.ID, sensor.Use});
    return list;
}

void SensorExchange::RequestList()
{
    const std::scoped_lock lock(param_.Mutex);
    param_.PortName = settings_.PortName;
    param_.Serial = settings_.Serial;
    param_.Request = CurrentList();
    // Comes last, because Raise may append newly found devices to Request, and a later assignment
    // would lose them.
    param_.Raise(ReqList);
}

} // namespace kelvara
