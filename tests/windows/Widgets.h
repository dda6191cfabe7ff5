// Finds and works real widgets, on a display that Widgets.cpp starts for the whole test run.
#pragma once

#include "Board.h"

#include <gmock/gmock.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

namespace kelvara::test {

// Every widget of this type within the root, in the order in which they were added.
template <class Type>
std::vector<Type*> All(Gtk::Widget& root)
{
    std::vector<Type*> found;
    if (auto* match = dynamic_cast<Type*>(&root))
        found.push_back(match);
    if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
        for (Gtk::Widget* child : container->get_children())
            std::ranges::copy(All<Type>(*child), std::back_inserter(found));
    }
    return found;
}

Gtk::Button& ButtonNamed(Gtk::Widget& root, const Glib::ustring& caption);

// Selects the text and types over it, key by key.
void Type(Gtk::Entry& entry, std::string_view keys);

// Shows the window and lets it lay itself out.
void Show(Gtk::Window& window);

// Every shown widget that a board has placed gets at least the room it needs, and every label's text fits
// without shrinking too far to be read.
void ExpectNothingClipped(Gtk::Window& window);

// Answers the next message box, and gives its text once it has been shown.
std::shared_ptr<std::string> AnswerNextBox(int response);

} // namespace kelvara::test
