#include "Toolkit.h"

#include "Board.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <clocale>
#include <cstdlib>

// Last: its macros clash with names in the other headers.
#include <X11/Xlib.h>

namespace kelvara {
namespace {

std::function<void()> endRequested;
std::function<void()> displayLost;

} // namespace

bool StartToolkit()
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    gtk_disable_setlocale();

    setenv("GDK_BACKEND", "x11", 1);
    setenv("GDK_GL", "disable", 1); // nothing here needs OpenGL, and loading it more than doubles the memory
    XInitThreads();
    if (gtk_init_check(nullptr, nullptr) == FALSE)
        return false;

    Gtk::Main::init_gtkmm_internals();
    InstallStyle();
    return true;
}

void OnEndRequest(std::function<void()> handler)
{
    endRequested = std::move(handler);
    const auto call = [](gpointer) -> gboolean {
        endRequested();
        return G_SOURCE_CONTINUE;
    };
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        g_unix_signal_add(signal, call, nullptr);
}

void OnDisplayLost(std::function<void()> handler)
{
    displayLost = std::move(handler);
    XSetIOErrorHandler([](Display*) -> int {
        displayLost();
        std::_Exit(EXIT_FAILURE);
    });
}

} // namespace kelvara
