// The one place where the GUI thread and the sensor thread meet.
#pragma once

#include "Settings.h"

#include <mutex>
#include <span>
#include <unordered_map>

namespace kelvara {

enum SyncFlag : std::uint8_t {
    // Requests, raised by the GUI thread and taken by the sensor thread once per cycle.
    ReqSearch = 0x01,
    ReqPort = 0x02,    // reopen the port as PortName; take Serial
    ReqList = 0x04,    // take Request and Serial
    ReqPollAll = 0x08, // take PollAll
    // Results, raised by the sensor thread and taken by the GUI thread.
    DataReady = 0x10,  // PortID, OpenPortName and Sensor are new
    SearchDone = 0x20, // Found is new
};

// Mutex guards every other field. It is held to copy values, never while the bus is at work.
struct SensorThreadParam {
    std::recursive_mutex Mutex;
    std::uint8_t SyncFlags = 0;

    std::string PortName;
    bool Serial = false;
    bool PollAll = false; // poll sensors that have no function, too
    std::vector<SensorConf> Request;

    std::int32_t PortID = 0;
    std::string OpenPortName; // empty while the port is closed
    std::vector<SensorParam> Sensor;
    std::vector<SensorID> Found;

    void Raise(SyncFlag flag);
    // Clears the flag; true when it was raised.
    bool Take(SyncFlag flag);
};

// Marks the sensors that a search has missed, and appends the devices that are new.
void MergeSearchResult(std::vector<SensorParam>& sensors, std::span<const SensorID> found);

// The first entry for each ID. Valid for as long as the list stays as it is.
template <class Entry>
std::unordered_map<SensorID, const Entry*> IndexByID(const std::vector<Entry>& list)
{
    std::unordered_map<SensorID, const Entry*> index;
    for (const Entry& entry : list)
        index.emplace(entry.ID, &entry);
    return index;
}

} // namespace kelvara
