/*
 * Supplies context menus and the right click that opens them. Items of both kinds pass through
 * Add, which wraps the callback so that it stays silent while Open is refreshing the marks.
 */
#include "PopupMenu.h"

#include "ScopedFlag.h"

#include <gtkmm/separatormenuitem.h>

namespace kelvara {

void OnRightClick(Gtk::Widget& widget, std::function<void(const GdkEventButton&)> handler)
{
    widget.add_events(Gdk::BUTTON_PRESS_MASK);
    // The final false connects ahead of GTK's own handler, and returning true keeps the press from
    // it. The extra event of a double click is swallowed as well, but does not call the handler
    // again.
    widget.signal_button_press_event().connect(
        [handler = std::move(handler)](GdkEventButton* event) {
            if (event->button == GDK_BUTTON_SECONDARY && event->type == GDK_BUTTON_PRESS)
                handler(*event);
            return event->button == GDK_BUTTON_SECONDARY;
        },
        false);
}

void PopupMenu::AddItem(const char* caption, std::function<void()> chosen)
{
    Add(*Gtk::make_managed<Gtk::MenuItem>(caption), std::move(chosen));
}

void PopupMenu::AddCheckItem(const char* caption, std::function<bool()> isMarked, std::function<void()> chosen)
{
    auto* item = Gtk::make_managed<Gtk::CheckMenuItem>(caption);
    marks_.emplace_back(item, std::move(isMarked));
    Add(*item, std::move(chosen));
}

void PopupMenu::Open(const GdkEventButton& click)
{
    {
        const ScopedFlag marking(marking_); // GTK reports a changed mark as a choice
        for (const auto& [item, isMarked] : marks_)
            item->set_active(isMarked());
    }
    popup_at_pointer(reinterpret_cast<const GdkEvent*>(&click));
}

void PopupMenu::Add(Gtk::MenuItem& item, std::function<void()> chosen)
{
    item.signal_activate().connect([this, chosen = std::move(chosen)] {
        if (!marking_)
            chosen();
    });
    // True only when the second item arrives. The line and that item make three children, so no
    // further line is added.
    if (get_children().size() == 1)
        append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
    append(item);
    show_all_children();
}

} // namespace kelvara
