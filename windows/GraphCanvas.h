#pragma once

#include "Graph.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/scrollbar.h>

namespace kelvara {

// Shows the graph's picture in a sunken frame, and owns the scroll bar that goes under it.
class GraphCanvas final : public Gtk::DrawingArea, public GraphView {
public:
    explicit GraphCanvas(Size size);

    std::optional<Picture> CreatePicture() override;
    void ShowPicture(const Picture& picture) override;
    void SetScrollBar(int samples, int pageLength, int position) override;

    Gtk::Scrollbar& ScrollBar() { return scrollBar_; }

    // The operator has moved the scroll bar to this sample.
    sigc::signal<void(int)> scrolled;

private:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override;

    Size size_;
    Cairo::RefPtr<Cairo::Surface> picture_;
    Gtk::Scrollbar scrollBar_;
    bool settingScrollBar_ = false;
};

} // namespace kelvara
