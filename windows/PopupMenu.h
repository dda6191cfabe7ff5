#pragma once

#include <gtkmm/checkmenuitem.h>
#include <gtkmm/menu.h>

#include <functional>

namespace kelvara {

// Calls the handler for a right click on the widget, in place of whatever GTK would do.
void OnRightClick(Gtk::Widget& widget, std::function<void(const GdkEventButton&)> handler);

// A context menu with a line under its first item.
class PopupMenu : public Gtk::Menu {
public:
    void AddItem(const char* caption, std::function<void()> chosen);
    // The mark is asked for each time the menu opens.
    void AddCheckItem(const char* caption, std::function<bool()> isMarked, std::function<void()> chosen);

    void Open(const GdkEventButton& click);

private:
    void Add(Gtk::MenuItem& item, std::function<void()> chosen);

    std::vector<std::pair<Gtk::CheckMenuItem*, std::function<bool()>>> marks_;
    bool marking_ = false;
};

} // namespace kelvara
