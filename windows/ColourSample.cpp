/*
 * Draws a patch of colour and lets the operator pick another. Releasing the primary button or the
 * space bar leads to Choose, which blocks until the dialog is answered. Only OK changes the patch
 * and emits chosen; a call to PaintColorSample from outside changes it silently.
 */
#include "ColourSample.h"

#include "Board.h"

#include <gdkmm/general.h>
#include <gtkmm/colorchooserdialog.h>

#include <cmath>

namespace kelvara {

ColourSample::ColourSample(Gtk::Window& owner) : owner_(owner)
{
    AddClass(*this, "colour-sample");
    set_can_focus();
    // A drawing area receives no such events unless it asks for them.
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_RELEASE_MASK);
}

void ColourSample::PaintColorSample(Colour colour)
{
    const Rgb rgb = Rgb::From(colour);
    colour_.set_rgba(rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0);
    queue_draw();
}

void ColourSample::Choose()
{
    Gtk::ColorChooserDialog chooser("Color Chooser");
    chooser.set_transient_for(owner_);
    chooser.set_use_alpha(false);
    chooser.set_rgba(colour_);
    if (chooser.run() != Gtk::RESPONSE_OK)
        return;

    // 100 / 255 times 255 may land just below 100. Rounding brings the byte back where a plain
    // cast would give 99.
    const auto byte = [](double channel) { return static_cast<std::uint8_t>(std::lround(channel * 255)); };
    const Gdk::RGBA picked = chooser.get_rgba();
    const Colour colour = Rgb{byte(picked.get_red()), byte(picked.get_green()), byte(picked.get_blue())}.ToColour();
    // Painted first, so the patch is already up to date when the listeners run.
    PaintColorSample(colour);
    chosen(colour);
}

bool ColourSample::on_draw(const Cairo::RefPtr<Cairo::Context>& cairo)
{
    Gdk::Cairo::set_source_rgba(cairo, colour_);
    cairo->paint();
    get_style_context()->render_frame(cairo, 0, 0, get_width(), get_height());
    if (has_focus())
        get_style_context()->render_focus(cairo, 0, 0, get_width(), get_height());
    return true;
}

bool ColourSample::on_button_release_event(GdkEventButton* event)
{
    if (event->button != GDK_BUTTON_PRIMARY)
        return false;
    grab_focus();
    Choose();
    return true;
}

bool ColourSample::on_key_release_event(GdkEventKey* event)
{
    if (event->keyval != GDK_KEY_space)
        return false;
    Choose();
    return true;
}

} // namespace kelvara
