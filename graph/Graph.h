// The temperature graph: one sample a second, a page of them on the screen, and an export when the day changes.
#pragma once

#include "GraphExport.h"
#include "Picture.h"

#include <future>

namespace kelvara {

// The canvas and its scroll bar.
class GraphView {
public:
    virtual ~GraphView() = default;

    // A picture of the canvas's size; nothing when the canvas cannot be drawn on.
    virtual std::optional<Picture> CreatePicture() = 0;
    virtual void ShowPicture(const Picture& picture) = 0;
    // Does not come back as Graph_OnScroll.
    virtual void SetScrollBar(int samples, int pageLength, int position) = 0;
};

struct GraphInitParam {
    GraphView& Canvas;
    std::string FontName;
    std::uint8_t FontSize = 0; // points
    GraphCallback Callback;
};

// GUI thread only. Until Graph_Init has succeeded it does nothing.
class Graph {
public:
    Graph(const Sensors& sensors, std::string programFolder);

    [[nodiscard]] bool Graph_Init(const GraphInitParam& param);
    void ApplyGraphSettings(const SettingParam& settings);

    // Called several times a second; acts once in each.
    void GraphTimer(TimeStamp now);
    void Graph_AddPoint(const GraphPoint& point);
    void Graph_OnScroll(int position);
    void Graph_Redraw();

    void WaitForExport();

    const GraphPoints& Points() const { return points_; }

private:
    void Graph_SetOptions(const GraphOptions& options);
    void AddGraphSample(TimeStamp now);
    void BeginDay(TimeStamp now);
    void StartExport(TimeStamp now);
    bool IsExporting() const;

    const Sensors& sensors_;
    std::string programFolder_;
    GraphView* view_ = nullptr;
    GraphCallback callback_;
    std::optional<Picture> picture_;
    GraphState state_;
    GraphPoints points_;

    bool GraphTimerBusy = false;
    TimeStamp GraphLastSecond;
    int GraphStartSkip = 0;
    int GraphLastDay = 0;
    std::future<void> GraphSaveThreadID;
};

} // namespace kelvara
