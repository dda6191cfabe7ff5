#include "SensorThreadParam.h"

#include <algorithm>

namespace kelvara {
namespace {

template <class Entry>
bool Contains(const std::vector<Entry>& list, SensorID id)
{
    return std::ranges::find(list, id, &Entry::ID) != list.end();
}

} // namespace

void SensorThreadParam::Raise(SyncFlag flag)
{
    SyncFlags |= flag;

    // A list request drops the sensors that it does not name. When it crosses a search result,
    // it was written without knowing the new devices, and must not drop those.
    if ((SyncFlags & ReqList) != 0 && (SyncFlags & SearchDone) != 0) {
        for (const SensorID id : Found) {
            if (!Contains(Request, id))
                Request.push_back({.ID = id});
        }
    }
}

bool SensorThreadParam::Take(SyncFlag flag)
{
    const bool raised = (SyncFlags & flag) != 0;
    SyncFlags &= static_cast<std::uint8_t>(~flag);
    return raised;
}

void MergeSearchResult(std::vector<SensorParam>& sensors, std::span<const SensorID> found)
{
    for (SensorParam& sensor : sensors) {
        sensor.Set(FlagNotFound, std::ranges::count(found, sensor.ID) == 0);
        sensor.Set(FlagSupported, IsSupportedSensor(sensor.SN()));
    }
    for (const SensorID id : found) {
        if (!Contains(sensors, id))
            sensors.push_back(SensorParam::Create(id));
    }
}

} // namespace kelvara
