/*
 * Starts GTK on a virtual display before the first test runs, then finds, works and measures
 * widgets for the tests. Show has to come before ExpectNothingClipped, which reads places that
 * exist only after a layout. AnswerNextBox has to come just before the call that opens the box,
 * because its answer waits for the next idle moment of the main loop.
 */
#include "Widgets.h"

#include "Process.h"
#include "Support.h"

#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/image.h>
#include <gtkmm/main.h>
#include <gtkmm/messagedialog.h>

namespace kelvara::test {
namespace {

constexpr int LowestLegibleLine = 12; // pixels

class Desktop : public testing::Environment {
    void SetUp() override
    {
        // Never stopped: GTK would end the process over it. The server goes when this process does.
        static const auto* const display = new VirtualDisplay;
        static_cast<void>(display);
        // GDK reads these when it opens the display, so they have to be set before gtk_init.
        setenv("GDK_BACKEND", "x11", 1);
        setenv("GDK_GL", "disable", 1);
        gtk_disable_setlocale();
        gtk_init(nullptr, nullptr);
        // gtk_init is the C call and knows nothing of the C++ wrappers, which have to be
        // registered separately.
        Gtk::Main::init_gtkmm_internals();
        InstallStyle();
        // A critical message from GLib or GTK now ends the run instead of scrolling past.
        g_log_set_always_fatal(G_LOG_LEVEL_CRITICAL);
    }
};

// Registered during static initialisation, ahead of the test run. Googletest owns and deletes the
// object.
const testing::Environment* const desktop = testing::AddGlobalTestEnvironment(new Desktop);

} // namespace

Gtk::Button& ButtonNamed(Gtk::Widget& root, const Glib::ustring& caption)
{
    for (Gtk::Button* button : All<Gtk::Button>(root)) {
        // Compares bytes, since == on two ustrings collates by the locale.
        if (button->get_label().raw() == caption.raw())
            return *button;
    }
    throw std::runtime_error("no button " + caption.raw());
}

void Type(Gtk::Entry& entry, std::string_view keys)
{
    entry.set_text("");
    // Sends one byte at a time, so the keys must be ASCII; a Cyrillic letter would arrive as two
    // broken halves.
    for (const char key : keys)
        g_signal_emit_by_name(entry.gobj(), "insert-at-cursor", std::string(1, key).c_str());
}

void Show(Gtk::Window& window)
{
    window.show();
    window.check_resize();
    while (gtk_events_pending() != FALSE)
        gtk_main_iteration();
}

void ExpectNothingClipped(Gtk::Window& window)
{
    for (Board* board : All<Board>(window)) {
        for (Gtk::Widget* child : board->get_children()) {
            if (!child->get_mapped() || dynamic_cast<Gtk::Image*>(child) != nullptr) // a lamp has a blank rim
                continue;
            const Gtk::Allocation place = child->get_allocation();
            Gtk::Requisition needed;
            Gtk::Requisition natural;
            child->get_preferred_size(needed, natural);
            if (auto* label = dynamic_cast<FittedLabel*>(child)) {
                const auto layout = label->FittedLayout();
                const Pango::Rectangle ink = layout->get_pixel_ink_extents();
                // The average height of a line: 36 pixels over 3 lines gives 12 and just passes.
                EXPECT_GE(layout->get_pixel_logical_extents().get_height() / layout->get_line_count(),
                          LowestLegibleLine)
                    << label->get_text().raw();
                // The label's own request is for letters at full size. What counts is the shrunken
                // text, and of its height only the ink, because drawing may push the blank space
                // above it out of the box.
                needed = {ink.get_x() + ink.get_width(), ink.get_height()};
            }
            EXPECT_TRUE(needed.width <= place.get_width() && needed.height <= place.get_height())
                << child->get_name() << " at " << place.get_x() << ", " << place.get_y() << " needs " << needed.width
                << " x " << needed.height;
        }
    }
}

std::shared_ptr<std::string> AnswerNextBox(int response)
{
    auto text = std::make_shared<std::string>();
    Glib::signal_idle().connect([text, response] {
        for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
            if (auto* box = dynamic_cast<Gtk::MessageDialog*>(window)) {
                *text = box->property_text().get_value();
                box->response(response);
            }
        }
        // Runs once, whether or not a box was open; without one the text stays empty.
        return false;
    });
    return text;
}

} // namespace kelvara::test
