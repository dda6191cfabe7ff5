/*
 * Shows a finished graph picture and ties it to a scroll bar. ShowPicture keeps the picture for
 * later redraws; a move of the bar by the operator goes out through scrolled, one made by
 * SetScrollBar does not.
 */
#include "GraphCanvas.h"

#include "Board.h"
#include "ScopedFlag.h"

#include <gtkmm/adjustment.h>

#include <cmath>

namespace kelvara {

GraphCanvas::GraphCanvas(Size size) : size_(size)
{
    AddClass(*this, "sunken");
    scrollBar_.signal_value_changed().connect([this] {
        if (!settingScrollBar_)
            scrolled(static_cast<int>(std::lround(scrollBar_.get_value())));
    });
}

std::optional<Picture> GraphCanvas::CreatePicture()
{
    const auto onDisplay = get_screen()->get_root_window()->create_similar_surface(Cairo::CONTENT_COLOR, 1, 1);
    return Picture::Create(size_, onDisplay->cobj());
}

void GraphCanvas::ShowPicture(const Picture& picture)
{
    // The wrapper takes its own reference, so the surface outlives the Picture.
    picture_ = Cairo::RefPtr<Cairo::Surface>(new Cairo::Surface(picture.Surface()));
    queue_draw();
}

void GraphCanvas::SetScrollBar(int samples, int pageLength, int position)
{
    const ScopedFlag setting(settingScrollBar_);
    // With 20 samples and a page of 87 the range is one page, and the bar cannot move.
    scrollBar_.get_adjustment()->configure(position, 0, std::max(samples, pageLength), 1, pageLength, pageLength);
}

bool GraphCanvas::on_draw(const Cairo::RefPtr<Cairo::Context>& cairo)
{
    if (picture_) {
        cairo->set_source(picture_, 0, 0);
        cairo->paint();
    }
    get_style_context()->render_frame(cairo, 0, 0, size_.width, size_.height);
    return true;
}

} // namespace kelvara
