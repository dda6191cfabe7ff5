#pragma once

#include "Settings.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/window.h>

namespace kelvara {

// A patch of colour. A click or the space bar opens the colour chooser.
class ColourSample final : public Gtk::DrawingArea {
public:
    explicit ColourSample(Gtk::Window& owner);

    void PaintColorSample(Colour colour);

    sigc::signal<void(Colour)> chosen;

private:
    void Choose();

    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override;
    bool on_button_release_event(GdkEventButton* event) override;
    bool on_key_release_event(GdkEventKey* event) override;

    Gtk::Window& owner_;
    Gdk::RGBA colour_;
};

} // namespace kelvara
