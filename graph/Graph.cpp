/*
 * Collects one temperature sample per second, shows a page of them and hands the finished day to a
 * background export. GraphTimer drives it: it reads the sensors, appends the sample through
 * Graph_AddPoint and redraws. When the day of the month changes, BeginDay moves the old samples
 * into a job of its own, so the export thread and the new day share no samples. Graph_Init has to
 * succeed first, because it supplies the picture, the view and the page length.
 */
#include "Graph.h"

#include "GraphPage.h"
#include "ScopedFlag.h"
#include "SignalStack.h"

namespace kelvara {
namespace {

constexpr int SecondsSkippedAtStart = 4; // the sensors have not been read yet
constexpr std::size_t MinSamplesToExport = 60;
// At one sample a second this is about 55 hours, so a full day fits without losing its beginning.
constexpr std::size_t MaxSamples = 200000;

} // namespace

Graph::Graph(const Sensors& sensors, std::string programFolder)
    : sensors_(sensors), programFolder_(std::move(programFolder))
{}

bool Graph::Graph_Init(const GraphInitParam& param)
{
    // The picture comes first: if it fails, view_ stays null and Graph_AddPoint keeps ignoring
    // samples.
    picture_ = param.Canvas.CreatePicture();
    if (!picture_)
        return false;

    view_ = &param.Canvas;
    callback_ = param.Callback;
    state_.Font = param.FontName + " " + std::to_string(param.FontSize);
    const int plotWidth = Graph_PlotRect(picture_->GetSize()).Inner().Width();
    // Rounded up, so that a partly visible sample counts: a plot 747 pixels wide gives 150
    // samples.
    state_.PointsPerPage = (plotWidth + PixelsPerSample - 1) / PixelsPerSample;
    view_->SetScrollBar(0, state_.PointsPerPage, 0);
    return true;
}

void Graph::ApplyGraphSettings(const SettingParam& settings)
{
    Graph_SetOptions({.Color = settings.Color, .NewDay = settings.NewDay, .AutoScroll = settings.GraphAutoScroll});
}

void Graph::Graph_SetOptions(const GraphOptions& options)
{
    // Replaces only the options part of the state; font, scale and scroll position stay as they
    // are.
    static_cast<GraphOptions&>(state_) = options;
}

void Graph::GraphTimer(TimeStamp now)
{
    if (GraphTimerBusy || now == GraphLastSecond)
        return;
    const ScopedFlag busy(GraphTimerBusy);
    GraphLastSecond = now;

    if (GraphStartSkip < SecondsSkippedAtStart) {
        ++GraphStartSkip;
        return;
    }
    AddGraphSample(now);
    Graph_Redraw();
}

void Graph::AddGraphSample(TimeStamp now)
{
    GraphPoint point{.Date = now};
    // The slots follow the order of SensorUses. A sensor that is absent or in error gets NoTermo,
    // which keeps the sample in its place on the time axis.
    std::ranges::transform(SensorUses, point.Termo.begin(), [this](SensorUse use) {
        const SensorParam* sensor = sensors_.PortID != 0 ? sensors_.GetSensorByUse(use) : nullptr;
        return sensor != nullptr && !sensor->Has(FlagFault) && !sensor->Has(FlagError) ? sensor->Termo : NoTermo;
    });
    Graph_AddPoint(point);
}

void Graph::Graph_AddPoint(const GraphPoint& point)
{
    if (view_ == nullptr)
        return;
    // Should the clock jump to yet another day during an export, that day begins when the export has ended.
    if (DayOfMonth(point.Date) != GraphLastDay && !IsExporting())
        BeginDay(point.Date);

    points_.push_back(point);
    if (points_.size() > MaxSamples)
        points_.pop_front();

    const auto count = static_cast<std::int32_t>(points_.size());
    // With 200 samples and 150 per page the page starts at sample 50. Without auto-scroll the
    // offset stays where the operator left it.
    if (state_.AutoScroll)
        state_.Offset = std::max(count - state_.PointsPerPage, 0);
    view_->SetScrollBar(count, state_.PointsPerPage, state_.Offset);
}

void Graph::Graph_OnScroll(int position)
{
    state_.Offset = position;
    Graph_Redraw();
}

void Graph::Graph_Redraw()
{
    if (picture_ && DrawPage(*picture_, state_, points_, PageFor::Screen, LocalNow()))
        view_->ShowPicture(*picture_);
}

void Graph::BeginDay(TimeStamp now)
{
    if (state_.NewDay && points_.size() >= MinSamplesToExport)
        StartExport(now);
    // Needed after an export too, since a moved-from deque has no guaranteed content. Samples that
    // were not exported are discarded here.
    points_.clear();
    state_.Offset = 0;
    GraphLastDay = DayOfMonth(now);
}

void Graph::StartExport(TimeStamp now)
{
    GraphExport job{.state = state_,
                    .points = std::move(points_),
                    .pageHeight = picture_->GetSize().height,
                    .folder = programFolder_ + "График/" + FormatDate(FileNameMask, now).c_str() + "/",
                    .report = callback_};
    try {
        // Assigning over the future of an unfinished task would block the GUI thread;
        // Graph_AddPoint prevents that by asking IsExporting first. The result is never fetched
        // with get(), so noexcept makes an escaping exception end the program instead of vanishing
        // in the future.
        GraphSaveThreadID = std::async(std::launch::async, [job = std::move(job)]() mutable noexcept {
            const SignalStack signalStack;
            Graph_SaveThread(std::move(job));
        });
    } catch (const std::system_error&) {
        callback_("Не удалось создать поток для сохранения графика", LogLevel::Error);
    }
}

bool Graph::IsExporting() const
{
    // A zero wait only polls the task. Before the first export the future is not valid and must
    // not be waited on.
    return GraphSaveThreadID.valid() &&
           GraphSaveThreadID.wait_for(std::chrono::seconds::zero()) != std::future_status::ready;
}

void Graph::WaitForExport()
{
    if (GraphSaveThreadID.valid())
        GraphSaveThreadID.wait();
}

} // namespace kelvara
