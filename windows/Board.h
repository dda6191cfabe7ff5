// What the three windows are built from: a container with fixed places, and a label that fits its place.
#pragma once

#include <gtkmm/fixed.h>
#include <gtkmm/label.h>

namespace kelvara {

struct Rect {
    int x, y, width, height;
};

// Loads the program's CSS. Once, after the toolkit has started.
void InstallStyle();

void AddClass(Gtk::Widget& widget, const char* name);

// Wraps its text, and makes the letters smaller where the text would still not fit.
// The desktop's fonts differ from machine to machine; the operator must see all of it on each.
class FittedLabel : public Gtk::Label {
public:
    explicit FittedLabel(const Glib::ustring& text = {}, Pango::Alignment alignment = Pango::ALIGN_LEFT);

    // The text as it is drawn.
    Glib::RefPtr<Pango::Layout> FittedLayout();

private:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override;

    Pango::Alignment alignment_;
};

// Gives each child exactly its rectangle, also where GTK would rather give it more.
class Board : public Gtk::Fixed {
public:
    Board(int width, int height);

    // Adds the widget and shows it.
    void Place(Gtk::Widget& widget, Rect rect);

    // The same for a widget that the board makes and owns.
    template <class Widget, class... Arguments>
    Widget& Make(Rect rect, Arguments&&... arguments)
    {
        Widget& widget = *Gtk::manage(new Widget(std::forward<Arguments>(arguments)...));
        Place(widget, rect);
        return widget;
    }

    FittedLabel& Label(Rect rect, const char* text, Pango::Alignment alignment = Pango::ALIGN_LEFT);

private:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }
    void get_preferred_width_vfunc(int& minimum, int& natural) const override { minimum = natural = width_; }
    void get_preferred_height_vfunc(int& minimum, int& natural) const override { minimum = natural = height_; }
    void on_size_allocate(Gtk::Allocation& allocation) override;
    void on_remove(Gtk::Widget* widget) override;

    int width_;
    int height_;
    std::vector<std::pair<Gtk::Widget*, Rect>> places_;
};

} // namespace kelvara
