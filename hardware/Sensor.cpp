#include "Sensor.h"

#include "SignalStack.h"
#include "Text.h"

#include <fmt/format.h>

#include <cmath>

namespace kelvara {
namespace {

using namespace std::chrono_literals;

// Long enough for a conversion, in steps short enough to notice a shutdown.
constexpr int PauseSteps = 18;
constexpr auto PauseStep = 50ms;

constexpr int ErrorLimit = 8;
constexpr int PowerOnValueLimit = 60;
constexpr int MaxLimitDivisor = 6;
constexpr int MaxRejectedCodes = 8;

// What a sensor holds when it has lost its power and with it the conversion.
constexpr Tenths PowerOnValue = 850;

// Bit of Sensors::Flags: no conversion has been started since the port was opened.
constexpr std::uint8_t JustOpened = 0x01;

// Nothing but zeros is what a bus shorted to ground delivers, and it passes the CRC.
bool IsIntact(std::span<const std::uint8_t> bytesWithCrc)
{
    return std::ranges::any_of(bytesWithCrc, [](std::uint8_t byte) { return byte != 0; }) &&
           OW_CRC8(bytesWithCrc.first(bytesWithCrc.size() - 1)) == bytesWithCrc.back();
}

} // namespace

SensorThread::SensorThread(SensorThreadParam& param, OWire& bus, Clock& clock, Logger& log,
                           const std::atomic<bool>& quitFlag, std::function<void()> postEvent)
    : param_(param), bus_(bus), clock_(clock), log_(log), quitFlag_(quitFlag), postEvent_(std::move(postEvent))
{}

bool SensorThread::Start()
{
    try {
        // noexcept makes an exception a crash and a restart, instead of a thread that has silently gone.
        SensorThreadID = std::async(std::launch::async, [this]() noexcept { Run(); });
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool SensorThread::WaitForEnd(std::chrono::milliseconds timeout)
{
    return !SensorThreadID.valid() || SensorThreadID.wait_for(timeout) == std::future_status::ready;
}

void SensorThread::Run()
{
    const SignalStack signalStack;
    Begin();
    while (!quitFlag_) {
        RunCycle();
        Pause();
    }
    bus_.OW_Close();
    local_.PortID = 0;
}

void SensorThread::Begin()
{
    {
        const std::scoped_lock lock(param_.Mutex);
        local_.PortName = param_.PortName;
        local_.Serial = param_.Serial;
        local_.Sensor = param_.Sensor;
    }
    OpenSensorPort();
}

void SensorThread::RunCycle()
{
    PollSensors();
    ExchangeSensorData();
    postEvent_();
    for (SensorParam& sensor : local_.Sensor)
        sensor.Clear(FlagFresh);
}

void SensorThread::Pause()
{
    for (int step = 0; step < PauseSteps && !quitFlag_; ++step)
        clock_.Sleep(PauseStep);
}

void SensorThread::PollSensors()
{
    if (local_.PortID == 0)
        return;
    if (std::exchange(local_.Flags, 0) != JustOpened)
        ReadSensors();
    StartConversion();
}

void SensorThread::ReadSensors()
{
    if (local_.Serial) {
        const auto current = static_cast<std::size_t>(local_.CurrentSensor);
        if (current < local_.Sensor.size() && IsDue(local_.Sensor[current])) {
            ReadSensor(local_.Sensor[current]);
            ++local_.CurrentSensor;
        }
        return;
    }
    for (SensorParam& sensor : local_.Sensor) {
        if (IsDue(sensor) && !quitFlag_) {
            ReadSensor(sensor);
            sensor.Clear(FlagConvert);
        }
    }
}

void SensorThread::ReadSensor(SensorParam& sensor)
{
    if (sensor.Has(FlagConvert) && !sensor.Has(FlagError)) {
        const std::optional<Tenths> termo = ReadTemperature(sensor.SN());
        if (!termo) {
            sensor.Set(FlagError);
        } else if (*termo == PowerOnValue) {
            CountTowardsFault(sensor, sensor.Count85Err, PowerOnValueLimit);
        } else {
            sensor.Termo = *termo;
            sensor.CountErr = 0;
            sensor.Count85Err = 0;
            sensor.Clear(FlagFault);
            sensor.Set(FlagFresh);
        }
    }
    if (sensor.Has(FlagError))
        CountTowardsFault(sensor, sensor.CountErr, ErrorLimit);
}

std::optional<Tenths> SensorThread::ReadTemperature(const OW_SN& sn)
{
    const std::optional<Scratchpad> scratchpad = bus_.OW_MatchROM(sn) ? bus_.OW_ReadScratchpad() : std::nullopt;
    if (!scratchpad || !IsIntact(*scratchpad))
        return std::nullopt;

    const auto raw = static_cast<std::int16_t>((*scratchpad)[0] | (*scratchpad)[1] << 8);
    const float degrees = static_cast<float>(raw) * (sn.Type == FamilyDS18B20 ? 0.0625F : 0.5F);
    // Neither chip's register can hold more, so this is noise that happened to pass the CRC.
    if (std::abs(degrees) > 128)
        return std::nullopt;
    return static_cast<Tenths>(std::lround(degrees * 10));
}

// In sequential polling a sensor's turn comes less often, so fewer failures add up to the same time.
void SensorThread::CountTowardsFault(SensorParam& sensor, std::uint16_t& counter, int limit) const
{
    if (local_.Serial) {
        const int divisor = static_cast<int>(std::min<std::size_t>(local_.Sensor.size(), MaxLimitDivisor));
        limit = (limit + divisor - 1) / divisor;
    }
    if (counter > limit)
        sensor.Set(FlagFault);
    else
        ++counter;
}

void SensorThread::StartConversion()
{
    const auto count = static_cast<std::int32_t>(local_.Sensor.size());
    if (!local_.Serial || local_.CurrentSensor >= count)
        local_.CurrentSensor = 0;

    for (; local_.CurrentSensor < count && !quitFlag_; ++local_.CurrentSensor) {
        SensorParam& sensor = local_.Sensor[static_cast<std::size_t>(local_.CurrentSensor)];
        if (!IsDue(sensor))
            continue;
        sensor.Clear(FlagError);
        sensor.Set(bus_.OW_MatchROM(sensor.SN()) && bus_.OW_ConvertT() ? FlagConvert : FlagError);
        if (local_.Serial)
            return;
    }
}

bool SensorThread::IsDue(const SensorParam& sensor) const
{
    return (local_.PollAll || sensor.Use != SensorUse::None) && IsSupportedSensor(sensor.SN());
}

void SensorThread::ExchangeSensorData()
{
    std::unique_lock lock(param_.Mutex);
    const bool search = param_.Take(ReqSearch);
    const bool reopen = param_.Take(ReqPort);
    const bool newList = param_.Take(ReqList);
    if (reopen)
        local_.PortName = param_.PortName;
    if (reopen || newList)
        local_.Serial = param_.Serial;
    if (newList)
        ApplySensorRequest(param_.Request);
    if (param_.Take(ReqPollAll))
        local_.PollAll = param_.PollAll;

    // A search takes seconds, and a GUI thread waiting for the lock would leave an open valve unattended.
    lock.unlock();
    if (reopen)
        OpenSensorPort();
    if (search) // after the port, which the operator has chosen in order to search it
        SearchSensors();
    lock.lock();

    param_.PortID = local_.PortID;
    param_.OpenPortName = local_.PortID != 0 ? local_.PortName : "";
    param_.Sensor = local_.Sensor;
    param_.Raise(DataReady);
}

// Takes the functions from the request and forgets the sensors that it does not name.
void SensorThread::ApplySensorRequest(const std::vector<SensorConf>& request)
{
    const auto wanted = IndexByID(request);
    std::erase_if(local_.Sensor, [&](const SensorParam& sensor) { return !wanted.contains(sensor.ID); });
    for (SensorParam& sensor : local_.Sensor)
        sensor.Use = wanted.at(sensor.ID)->Use;
}

void SensorThread::OpenSensorPort()
{
    bus_.OW_Close();
    local_.PortID = local_.PortName.empty() ? 0 : bus_.OW_Open("/dev/" + local_.PortName);
    local_.Flags = JustOpened;
    local_.CurrentSensor = 0;
    for (SensorParam& sensor : local_.Sensor) {
        sensor.Flag &= FlagNotFound | FlagSupported;
        sensor.CountErr = 0;
        sensor.CountNoUpdate = 0;
        sensor.Count85Err = 0;
    }
    if (local_.PortID == 0 && !local_.PortName.empty())
        log_.PostLogEvent("Не удалось открыть порт " + local_.PortName, LogLevel::Error);
}

void SensorThread::SearchSensors()
{
    std::vector<SensorID> found = SearchROMs();
    const std::string_view devices = PluralForm(found.size(), "устройство", "устройства", "устройств");
    log_.PostLogEvent(fmt::format("Найдено {}  '1-Wire' {}", found.size(), devices), LogLevel::Info);
    MergeSearchResult(local_.Sensor, found);

    const std::scoped_lock lock(param_.Mutex);
    param_.Found = std::move(found);
    param_.Raise(SearchDone);
}

std::vector<SensorID> SensorThread::SearchROMs()
{
    // A search is thousands of single slots; a sleep after each would make it far longer.
    const unsigned flags = std::exchange(bus_.OW_Flags, bus_.OW_Flags & ~OW_FlagYield);
    bus_.OW_SearchReset();

    // On a shorted bus every position looks like a fork, and the walk would never end by itself.
    std::vector<SensorID> found;
    for (int rejected = 0; rejected < MaxRejectedCodes && !quitFlag_;) {
        const std::optional<OW_SN> code = bus_.OW_SearchNext();
        if (!code)
            break;
        if (IsIntact(std::bit_cast<std::array<std::uint8_t, 8>>(*code))) {
            found.push_back(std::bit_cast<SensorID>(*code));
            rejected = 0;
        } else {
            ++rejected;
        }
    }
    bus_.OW_Flags = flags;
    return found;
}

} // namespace kelvara
