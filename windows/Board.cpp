/*
 * Gives widgets fixed places in pixels and makes text fit into them. A board keeps a rectangle for
 * each placed child and hands it out again, shifted by the board's own origin, whenever the board
 * is allocated. A fitted label works out its letter size from that room at each draw, so nothing
 * has to be refreshed when its text or its place changes.
 */
#include "Board.h"

#include "Resources.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>

namespace kelvara {

void InstallStyle()
{
    const auto css = Gtk::CssProvider::create();
    css->load_from_data(std::string(std::begin(resources::Style), std::end(resources::Style)));
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    // The log and the graph scroll all day; gliding there frame by frame would be most of the program's work.
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
}

void AddClass(Gtk::Widget& widget, const char* name)
{
    widget.get_style_context()->add_class(name);
}

FittedLabel::FittedLabel(const Glib::ustring& text, Pango::Alignment alignment)
    : Gtk::Label(text), alignment_(alignment)
{
    set_line_wrap();
}

Glib::RefPtr<Pango::Layout> FittedLabel::FittedLayout()
{
    // A layout of its own, so that shrinking it leaves the size that the label requests from GTK
    // alone.
    auto layout = create_pango_layout(get_text());
    layout->set_alignment(alignment_);
    layout->set_width(get_allocated_width() * PANGO_SCALE);

    const auto fits = [&] {
        const Pango::Rectangle box = layout->get_pixel_logical_extents();
        // A single line needs room only for its ink, because on_draw can move it up. Several lines
        // need their full height. The width can still be too large when one word is wider than the
        // box.
        const Pango::Rectangle needed = layout->get_line_count() == 1 ? layout->get_pixel_ink_extents() : box;
        return box.get_width() <= get_allocated_width() && needed.get_height() <= get_allocated_height();
    };
    // Tries full size first, then 97, 94 and so on down to 52 percent. Text that does not fit even
    // then is returned at 52.
    for (int percent = 97; percent >= 50 && !fits(); percent -= 3) {
        Pango::AttrList attributes;
        Pango::Attribute scale = Pango::Attribute::create_attr_scale(percent / 100.0);
        attributes.insert(scale);
        layout->set_attributes(attributes);
    }
    return layout;
}

bool FittedLabel::on_draw(const Cairo::RefPtr<Cairo::Context>& cairo)
{
    const auto layout = FittedLayout();
    // A line that is higher than its box gives up the blank space above its letters.
    const Pango::Rectangle ink = layout->get_pixel_ink_extents();
    // With a box 12 high and ink 10 high starting at 4, the text moves up by 2. It never moves by
    // more than the 4 blank pixels, so what is still too high loses its lower edge, not its top.
    const int top = std::max(std::min(get_allocated_height() - ink.get_y() - ink.get_height(), 0), -ink.get_y());
    get_style_context()->render_background(cairo, 0, 0, get_allocated_width(), get_allocated_height());
    get_style_context()->render_layout(cairo, 0, top, layout);
    return true;
}

Board::Board(int width, int height) : width_(width), height_(height)
{
    AddClass(*this, "board");
}

void Board::Place(Gtk::Widget& widget, Rect rect)
{
    places_.emplace_back(&widget, rect);
    put(widget, rect.x, rect.y);
    widget.show();
}

FittedLabel& Board::Label(Rect rect, const char* text, Pango::Alignment alignment)
{
    return Make<FittedLabel>(rect, text, alignment);
}

void Board::on_size_allocate(Gtk::Allocation& allocation)
{
    set_allocation(allocation);
    for (const auto& [widget, rect] : places_) {
        Gtk::Requisition minimum;
        Gtk::Requisition natural;
        widget->get_preferred_size(minimum, natural); // GTK insists on being asked
        // A Gtk::Fixed has no window of its own, so children are placed in the parent's
        // coordinates: 5 in a board that starts at 10 becomes 15.
        widget->size_allocate({allocation.get_x() + rect.x, allocation.get_y() + rect.y, rect.width, rect.height});
    }
}

void Board::on_remove(Gtk::Widget* widget)
{
    // Forgotten first, since the base class may drop the last reference to a managed widget and
    // the next allocation would then use a dead pointer.
    std::erase_if(places_, [widget](const auto& place) { return place.first == widget; });
    Gtk::Fixed::on_remove(widget);
}

} // namespace kelvara
