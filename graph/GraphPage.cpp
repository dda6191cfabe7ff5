/*
 * Draws a page of the temperature graph into a picture: background, legend, temperature axis, then
 * time grid and curves. DrawPage opens the drawing and runs a short-lived Painter through these
 * steps in order, so later parts lie on top of earlier ones. The page is given by Offset and
 * PointsPerPage in the state, and the Painter only reads the state and the samples. Time runs to
 * the right, but the plot is drawn from its newest sample leftwards, one sample every
 * PixelsPerSample pixels.
 */
#include "GraphPage.h"

#include <cmath>
#include <span>

namespace kelvara {
namespace {

constexpr int GridSeconds = 5;
constexpr int GridPixels = GridSeconds * PixelsPerSample;

struct LegendEntry {
    std::string_view label;
    // Index into GraphPoint::Termo; CurveColour uses the same index, so label and curve share a
    // colour.
    std::size_t curve;
};

// From right to left, as they are laid out.
constexpr std::array FirstLegendRow{LegendEntry{"д 2 (ав. Конденсатор)", 1}, LegendEntry{"д 1 (ав. ТСА)", 0}};
constexpr std::array SecondLegendRow{LegendEntry{"д6", 5}, LegendEntry{"д 5 (Брага)", 4}, LegendEntry{"д 4 (Куб)", 3},
                                     LegendEntry{"д 3 (Колонна)", 2}};

int Round(float value)
{
    return static_cast<int>(std::lround(value));
}

// Holds references only, so the drawing, state and samples must outlive it. DrawPage creates one
// for each page.
class Painter {
public:
    Painter(Drawing& drawing, Size size, const GraphState& state, const GraphPoints& points)
        : drawing_(drawing), state_(state), points_(points), frame_(Graph_PlotRect(size)), plot_(frame_.Inner())
    {}

    void Graph_DrawLegend(bool withDates);
    void Graph_DrawAxisY();
    void Graph_DrawPlot(bool onScreen, TimeStamp now);

private:
    // Where each curve was in the column to the right; nothing at a gap.
    using CurveEnds = std::array<std::optional<Point>, SensorUses.size()>;

    void DrawLegendRow(std::span<const LegendEntry> entries, int y);
    bool DrawTimeMark(TimeStamp date, int x);
    void DrawCurves(const GraphPoint& sample, int x, CurveEnds& ends);
    void Graph_DrawTimeGrid(int x);
    void DrawGridLine(int x);
    int RowOf(Tenths termo) const;

    int Count() const { return static_cast<int>(points_.size()); }
    const GraphPoint& Sample(int index) const
    {
        // An offset or page end beyond the samples yields the nearest one. There must be at least
        // one sample, as std::clamp needs its lower bound not to exceed the upper.
        return points_[static_cast<std::size_t>(std::clamp(index, 0, Count() - 1))];
    }
    // Inclusive, and possibly beyond the newest sample.
    int PageEnd() const { return state_.Offset + state_.PointsPerPage - 1; }

    Colour GridColour() const { return state_.Color[1]; }
    Colour TextColour() const { return state_.Color[2]; }
    // Entries 0 to 2 are background, grid and text; the curves follow from 3.
    Colour CurveColour(std::size_t curve) const { return state_.Color[3 + curve]; }

    Drawing& drawing_;
    const GraphState& state_;
    const GraphPoints& points_;
    PlotRect frame_;
    // Must stay declared after frame_, from which it is initialised.
    PlotRect plot_;
};

void Painter::Graph_DrawLegend(bool withDates)
{
    DrawLegendRow(FirstLegendRow, 4);
    DrawLegendRow(SecondLegendRow, drawing_.Measure(FirstLegendRow.back().label).height + 10);

    if (withDates && Count() > 2) {
        constexpr std::string_view Mask = "%dd/%mm/%yyyy  %hh:%ii:%ss";
        const auto first = FormatDate(Mask, Sample(state_.Offset).Date);
        drawing_.Text({4, 4}, first, TextColour());
        drawing_.Text({4, drawing_.Measure(first).height + 8}, FormatDate(Mask, Sample(PageEnd()).Date), TextColour());
    }
}

void Painter::DrawLegendRow(std::span<const LegendEntry> entries, int y)
{
    // x moves left through the row: label, a 16-pixel dash 4 pixels before it, then 10 pixels of
    // space to the next label.
    int x = frame_.right;
    for (const LegendEntry& entry : entries) {
        const Size label = drawing_.Measure(entry.label);
        x -= label.width;
        drawing_.Text({x, y}, entry.label, CurveColour(entry.curve));
        x -= 20;
        drawing_.Fill({x, y + label.height / 2}, {16, 2}, CurveColour(entry.curve));
        x -= 10;
    }
}

void Painter::Graph_DrawAxisY()
{
    drawing_.Outline({frame_.left - 1, frame_.top - 1}, {frame_.Width() + 2, frame_.Height() + 2}, GridColour());
    drawing_.Outline({frame_.left, frame_.top}, {frame_.Width(), frame_.Height()}, GridColour());

    constexpr int DegreesPerLine = 5;
    const int highest = state_.MaxT / 10;
    const int lowest = state_.MinT / 10;
    // With the default scale of 10 to 100 degrees and a frame 360 pixels high, the lines are 20
    // pixels apart. The step stays fractional so that rounding errors do not add up down the axis.
    const auto step = static_cast<float>(static_cast<double>(frame_.Height()) * DegreesPerLine / (highest - lowest));

    auto y = static_cast<float>(frame_.top);
    for (int degrees = highest; degrees >= lowest; degrees -= DegreesPerLine, y += step) {
        // The lowest degree needs no line of its own, because its row already belongs to the outer
        // outline.
        if (degrees > lowest)
            drawing_.Fill({frame_.left, Round(y)}, {frame_.Width(), 1}, GridColour());

        // The two outer labels are pulled towards the plot, the others centred on their lines.
        const std::string label = std::to_string(degrees);
        const Size size = drawing_.Measure(label);
        const int above = degrees == highest ? 4 : degrees == lowest ? size.height - 4 : size.height / 2;
        const int row = Round(y - static_cast<float>(above));
        drawing_.Text({frame_.left - 4 - size.width, row}, label, TextColour());
        drawing_.Text({frame_.right + 20 - size.width, row}, label, TextColour());
    }
}

// Walks from the page's newest sample at the right edge back in time. x counts from the plot's left edge.
void Painter::Graph_DrawPlot(bool onScreen, TimeStamp now)
{
    if (points_.empty()) {
        // With no samples the clock places the grid: it moves right by one pixel a second and
        // jumps back after five.
        Graph_DrawTimeGrid(plot_.Width() - PixelsPerSample + SecondOfMinute(now) % GridSeconds);
        return;
    }
    const bool fitsOnePage = Count() <= state_.PointsPerPage;
    // When everything fits on one page, the newest sample is shown whatever the offset says.
    const int last = fitsOnePage ? Count() - 1 : std::min(PageEnd(), Count() - 1);
    if (plot_.Width() <= 0 || plot_.Height() <= 0 || last < 0)
        return;
    if (onScreen)
        drawing_.Text({4, 4}, FormatDate("%hh:%ii:%ss", Sample(last).Date), TextColour());

    CurveEnds ends;
    // Column of the last multiple of five seconds: a newest sample at second 13 puts it 15 pixels
    // left of the edge, where second 10 belongs. DrawTimeMark corrects it as soon as a line is
    // drawn.
    int nextGridX = plot_.Width() - PixelsPerSample * (SecondOfMinute(Sample(last).Date) % GridSeconds);
    // The bound admits one sample beyond the left edge, which the next line moves to column 0.
    for (int index = last, x = plot_.Width(); index >= 0 && x > -PixelsPerSample; --index, x -= PixelsPerSample) {
        x = std::max(x, 0); // so that the curves reach the edge
        if (DrawTimeMark(Sample(index).Date, x))
            nextGridX = x - GridPixels;
        DrawCurves(Sample(index), x, ends);
        // The oldest sample was reached with room to spare, so the grid goes on to the left
        // without samples.
        if (index == 0 && x > 0 && fitsOnePage)
            Graph_DrawTimeGrid(nextGridX);
    }
}

// A line every five seconds and a label every ten. True when this column has a line.
bool Painter::DrawTimeMark(TimeStamp date, int x)
{
    const int second = SecondOfMinute(date);
    // The sample's own time decides, not its position, so a missing second brings two lines closer
    // together. Columns at the plot's edges get no line.
    if (second % GridSeconds != 0 || x <= 1 || x >= plot_.Width())
        return false;
    DrawGridLine(x);
    if (second % 10 == 0) {
        const auto label = FormatDate(second == 0 ? "%hh:%ii" : "%ss", date);
        drawing_.Text({plot_.left + x - drawing_.Measure(label).width / 2, plot_.bottom + 4}, label, TextColour());
    }
    return true;
}

void Painter::DrawCurves(const GraphPoint& sample, int x, CurveEnds& ends)
{
    for (std::size_t curve = 0; curve < ends.size(); ++curve) {
        const Tenths termo = sample.Termo[curve];
        if (termo < LowestTermo || termo > HighestTermo) {
            // Forgetting the end leaves a gap; otherwise the next valid sample would be joined
            // across it.
            ends[curve].reset();
            continue;
        }
        const Point here{plot_.left + x, RowOf(termo)};
        // After a gap there is no previous end, and the line shrinks to a single pixel.
        drawing_.Line(here, ends[curve].value_or(here), CurveColour(curve));
        ends[curve] = here;
    }
}

// Continues the grid leftwards from x, where there are no samples.
void Painter::Graph_DrawTimeGrid(int x)
{
    for (; x > 2; x -= GridPixels) {
        if (x < plot_.Width() - 4)
            DrawGridLine(x);
    }
}

void Painter::DrawGridLine(int x)
{
    // The two extra rows bridge the space that Inner() leaves below, down to the frame.
    drawing_.Fill({plot_.left + x, plot_.top}, {1, plot_.Height() + 2}, GridColour());
}

// Rounded up, in integers: in floating point the bottom of the scale falls outside the plot at some heights.
int Painter::RowOf(Tenths termo) const
{
    // MaxT must be above MinT, or the division fails. With a scale of 100 to 1000 and a plot 200
    // high, 551 lies 449 below the top: 99.8 rows, rounded up to 100. Values off the scale run
    // along its edge.
    const int range = state_.MaxT - state_.MinT;
    const int belowTop = state_.MaxT - std::clamp(termo, state_.MinT, state_.MaxT);
    return plot_.top + (belowTop * plot_.Height() + range - 1) / range;
}

} // namespace

PlotRect Graph_PlotRect(Size size)
{
    if (size.width <= 0 || size.height <= 0)
        return {};
    // The margins hold the legend above, the time labels below and the degrees at both sides. A
    // very small picture gives a negative width or height, for which Graph_DrawPlot draws nothing.
    return {.left = 27, .top = 44, .right = size.width - 24, .bottom = size.height - 20};
}

bool DrawPage(Picture& picture, const GraphState& state, const GraphPoints& points, PageFor target, TimeStamp now)
{
    Drawing drawing(picture, state.Font);
    if (!drawing.IsOpen())
        return false;
    drawing.Fill({0, 0}, picture.GetSize(), state.Color[0]);

    Painter painter(drawing, picture.GetSize(), state, points);
    painter.Graph_DrawLegend(target == PageFor::File);
    painter.Graph_DrawAxisY();
    painter.Graph_DrawPlot(target == PageFor::Screen, now);
    return true;
}

} // namespace kelvara
