#pragma once

#include "Icons.h"
#include "Logger.h"

#include <gtkmm/liststore.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

namespace kelvara {

// The event log in the main window. It keeps every row, and a new one costs the same however many there are.
class LogList final : public Gtk::ScrolledWindow, public LogView {
public:
    explicit LogList(const Icons& icons);

    void AddRow(std::string_view text, LogLevel icon) override;
    void SelectLastRow() override;

    Gtk::TreeView& Rows() { return view_; }

private:
    struct Columns : Gtk::TreeModelColumnRecord {
        Gtk::TreeModelColumn<Icons::Image> icon;
        Gtk::TreeModelColumn<Glib::ustring> text;

        Columns()
        {
            add(icon);
            add(text);
        }
    };

    const Icons& icons_;
    Columns columns_;
    Glib::RefPtr<Gtk::ListStore> store_;
    Gtk::TreeViewColumn column_;
    Gtk::TreeView view_;
    Gtk::TreeIter lastRow_;
};

// Pango rejects a whole text for one bad byte, and names from files and folders may hold any.
Glib::ustring ValidText(std::string_view text);

} // namespace kelvara
