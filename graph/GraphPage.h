// One page of the graph, for the screen or for a file.
#pragma once

#include "GraphState.h"
#include "Picture.h"

namespace kelvara {

struct PlotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // The area inside the frame, where the curves go.
    PlotRect Inner() const { return {left, top + 1, right - 2, bottom - 2}; }
};

PlotRect Graph_PlotRect(Size size);

// The screen shows the time of the page's last sample, a file the dates of its first and last.
enum class PageFor { Screen, File };

// Costs the same however many samples lie outside the page. `now` places the grid of an empty graph.
// False when the picture cannot be drawn on.
bool DrawPage(Picture& picture, const GraphState& state, const GraphPoints& points, PageFor target, TimeStamp now);

} // namespace kelvara
