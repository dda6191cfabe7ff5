/*
 * Judges sensors by the family code inside their ID. Create records the verdict in FlagSupported,
 * while the lookups test the code again and ignore the flag. The pointers they return lead into
 * the vector and end when it reallocates.
 */
#include "ConstStruct.h"

#include <algorithm>
#include <utility>

namespace kelvara {

SensorParam SensorParam::Create(SensorID id, SensorUse use)
{
    SensorParam sensor{.ID = id, .Use = use};
    sensor.Set(FlagSupported, IsSupportedSensor(sensor.SN()));
    return sensor;
}

const SensorParam* Sensors::GetSensorByUse(SensorUse use) const
{
    const auto found = std::ranges::find_if(
        Sensor, [use](const SensorParam& sensor) { return sensor.Use == use && IsSupportedSensor(sensor.SN()); });
    return found == Sensor.end() ? nullptr : &*found;
}

SensorParam* Sensors::GetSensorByUse(SensorUse use)
{
    // Casting const away is allowed because this object is not const.
    return const_cast<SensorParam*>(std::as_const(*this).GetSensorByUse(use));
}

} // namespace kelvara
