/*
 * Carries the program from start to end: Run calls InitProgram, stays in the main loop and then
 * calls ShutdownProgram. Once started, the work is done in the GUI thread by three timers and by
 * two dispatchers through which other threads wake it. A start that cannot go on ends in
 * FailStart, which uses the same shutdown. In each of these endings the pins are released before
 * anything slow is waited for.
 */
#include "Program.h"

#include "CrashFile.h"
#include "MessageBox.h"
#include "Toolkit.h"

#include <filesystem>

namespace kelvara {
namespace {

using namespace std::chrono_literals;

constexpr int DirectionAttempts = 10;
constexpr auto DirectionRetryPause = 200ms;
constexpr auto TakeoverPause = 400ms;
constexpr auto SensorThreadTimeout = 4000ms;

} // namespace

Program::Program()
{
    std::error_code ignored; // every path that the program builds is a full one
    std::filesystem::current_path(paths_.folder, ignored);
    log_.ShowIn(&mainForm_.Log());
}

void Program::Run(std::span<const std::string> arguments)
{
    InitProgram(arguments);
    // An end request during start-up comes before the loop runs, where quit() has no lasting
    // effect, so the flag is what counts.
    if (!endRequested_)
        loop_->run();
    ShutdownProgram();
    std::_Exit(EXIT_SUCCESS);
}

void Program::InitProgram(std::span<const std::string> arguments)
{
    // Connected before the pins are exported, so that an end request during start-up is already
    // noticed.
    WatchForEnd();
    if (pins_.ExportPins() != 0)
        pins_.UnexportPins(); // SetUpOutputs will name the pins

    mainForm_.SetIndicator(Lamp::Alarm, IndicatorOff);
    mainForm_.SetIndicator(Lamp::Pulse, IndicatorOff);
    for (const Column column : {Column::Rectification, Column::Distillation, Column::Mash})
        control_.ColumnCommand(column, CmdStop);

    // Has to precede BeginFreshRun, which builds the sensor list from these settings.
    settingsFile_.LoadSettings();
    std::optional<ProgVar> handedOver = LoadCrashFile(arguments);
    const bool restarted = handedOver.has_value();
    if (restarted)
        TakeOverRun(std::move(*handedOver));
    else
        BeginFreshRun();
    // Only now is state_ filled, by either branch. A successor started earlier would be handed an
    // empty run.
    crashHandler_.AllowRestart();

    EventLog.connect([this] { log_.OnLogEvent(); });
    StartSensorThread();
    SetUpOutputs();
    if (restarted && !state_.Logic.Alarm)
        outputs_.PulseAlarm();

    SetUpGraph();
    mainForm_.InitLimitSpins(limits_);
    // exchange_ exists only since StartSensorThread, so this cannot move above it.
    events_.emplace(mainForm_, icons_,
                    MainWindowEvents::Targets{control_, graph_, state_.Sensors, *exchange_, settings_, limits_,
                                              settingsFile_, log_});
    control_.LogicStep(); // the lamps and the emergency check are in place before anyone sees the window

    mainForm_.show();
    // Handles what is already waiting, without blocking, so the window can be drawn before the
    // timers start. A close request handled here only sets endRequested_, and Run then skips the
    // loop.
    for (const auto context = loop_->get_context(); context->pending();)
        context->iteration(false);
    StartTimers();
    // The handler uses events_, so it is connected after that has been made. The connection is
    // kept for ShutdownProgram to cut.
    sensorData_ = EventSensorData.connect([this] { OnSensorDataEvent(); });
}

// Pins keep their level when the process ends, so every way of ending has to come through here.
void Program::WatchForEnd()
{
    mainForm_.signal_event().connect([this](const GdkEvent* event) {
        const bool closed = event->type == GDK_DELETE || event->type == GDK_DESTROY;
        if (closed)
            Quit();
        // True stops GTK from destroying the window on a delete event; ShutdownProgram and
        // FailStart still need it.
        return closed;
    });
    OnEndRequest([this] { Quit(); });
    OnDisplayLost([this] {
        // Comes first, because saving and waiting below can both log, and rows can no longer be
        // added without a display.
        log_.ShowIn(nullptr);
        ReleasePinsAndSave();
        WaitForThreads();
    });
}

void Program::BeginFreshRun()
{
    const std::string stamp(FormatDate(FileNameMask, LocalNow()));
    state_.LogInfo_FileName = paths_.folder + "Log/" + stamp + ".log";
    state_.LogTermo_FileName = paths_.folder + "Log/Termo_" + stamp + ".log";
    for (const SensorConf& sensor : settings_.Sensor.SensorList)
        state_.Sensors.Sensor.push_back(SensorParam::Create(sensor.ID, sensor.Use));
}

void Program::TakeOverRun(ProgVar state)
{
    // The log takes its file name from state_, so this assignment makes the warning below go on in
    // the predecessor's file.
    state_ = std::move(state);
    clock_.Sleep(TakeoverPause);
    log_.AddLog("Программа была перезапущена. Подробности ошибки; " + state_.Crash.Err, LogLevel::Warning);
    control_.TakeOver();
}

void Program::StartSensorThread()
{
    try {
        exchange_.emplace(state_.Sensors, settings_.Sensor);
    } catch (const std::system_error&) {
        // Does not return, so the code below can rely on exchange_.
        FailStart("Не удалось создать мьютекс.");
    }
    bus_.OW_Flags = OW_FlagYield;
    sensorThread_.emplace(exchange_->Record(), bus_, clock_, log_, QuitFlag, [this] { EventSensorData.emit(); });
    if (!sensorThread_->Start())
        FailStart("Не удалось создать поток чтения данных из датчиков.");
}

// A pin's files become writable only a moment after its export.
void Program::SetUpOutputs()
{
    OutputMask failed = 0;
    // Ten rounds with a pause of 200 ms give the pins about two seconds. Only the pins that failed
    // in the last round are named in the message.
    for (int attempt = 0; attempt < DirectionAttempts; ++attempt) {
        failed = pins_.SetPinsDirection();
        if (failed == 0) {
            pins_.SetOutputs(0, AllOutputs); // should this fail, the first tick writes and reports them all
            return;
        }
        clock_.Sleep(DirectionRetryPause);
    }
    FailStart("Ошибка конфигурации ", FailedPinText(failed));
}

void Program::SetUpGraph()
{
    // Posts instead of calling AddLog, so that the graph may report from a thread other than the
    // GUI's.
    const auto GraphLogCallback = [this](std::string_view text, LogLevel level) { log_.PostLogEvent(text, level); };
    // A graph that fails to initialise is logged but does not stop the start; it is just not
    // connected to scrolling.
    if (graph_.Graph_Init(
            {.Canvas = mainForm_.Canvas(), .FontName = "FreeSans", .FontSize = 8, .Callback = GraphLogCallback}))
        mainForm_.Canvas().scrolled.connect([this](int position) { graph_.Graph_OnScroll(position); });
    else
        log_.AddLog("Неудачная инициализация графика.", LogLevel::Error);
    graph_.ApplyGraphSettings(settings_);
    graph_.Graph_Redraw();
}

void Program::StartTimers()
{
    TimerLogic.emplace(1000ms, [this] { control_.LogicStep(); });
    TimerOutputs.emplace(100ms, [this] { outputs_.OutputsTimer(); });
    TimerGraph.emplace(100ms, [this] { graph_.GraphTimer(LocalNow()); });
}

void Program::OnSensorDataEvent()
{
    const SensorExchange::Merged merged = exchange_->OnSensorDataEvent();
    if (merged.data)
        control_.OnPortReported();
    if (merged.search)
        events_->UpdateDeleteButton();
}

// Releases nothing itself. That is left to ShutdownProgram, which Run calls when the loop has
// returned.
void Program::Quit()
{
    endRequested_ = true;
    DismissBoxes();
    loop_->quit();
}

void Program::ShutdownProgram()
{
    ReleasePinsAndSave(); // before anything that has to wait for the display
    // FailStart can come here before the timers, sensorData_ or events_ are set up; resetting or
    // disconnecting an empty one does nothing.
    TimerLogic.reset();
    TimerOutputs.reset();
    TimerGraph.reset();
    sensorData_.disconnect();

    mainForm_.hide();
    if (events_)
        events_->HideForms();
    // Sends the hiding to the X server now, or the window could stay visible while the sensor
    // thread is waited for, up to four seconds.
    mainForm_.get_display()->flush();
    WaitForThreads();
}

void Program::ReleasePinsAndSave()
{
    // Before the pins go, so that a crash from here on cannot start a successor that switches the
    // outputs on again.
    crashHandler_.ForbidRestart();
    QuitFlag = true;
    pins_.UnexportPins();
    if (settingsFile_.IsSavePending())
        settingsFile_.SaveSettings();
}

void Program::WaitForThreads()
{
    if (sensorThread_)
        sensorThread_->WaitForEnd(SensorThreadTimeout); // one that is stuck ends with the process
    graph_.WaitForExport();
    // Called directly, because after the loop has ended nothing delivers EventLog any more.
    log_.OnLogEvent(); // how the export went
}

void Program::FailStart(const std::string& what, const std::string& detail)
{
    log_.AddLog(what + detail, LogLevel::Error);
    // Before the message, so the pins are not held while the box waits for the operator.
    ShutdownProgram();
    ShowMessage(mainForm_, detail.empty() ? what : what + "\n" + detail, BoxIcon::Error);
    std::_Exit(EXIT_FAILURE);
}

} // namespace kelvara
