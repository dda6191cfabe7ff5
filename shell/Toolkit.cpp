#include "Toolkit.h"

#include "Board.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <span>

// Last: its macros clash with names in the other headers.
#include <X11/Xlib.h>

namespace kelvara {
namespace {

std::function<void()> endRequested;
std::function<void()> displayLost;

// After an X protocol error GDK logs a warning and leaves by _exit, which would keep the valves as they are.
// It takes its error handler back whenever it likes, so the warning is the one place to make that a crash instead.
GLogWriterOutput AbortOnProtocolError(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    const GLogWriterOutput written = g_log_writer_default(level, fields, count, data);
    for (const GLogField& field : std::span(fields, count)) {
        if (field.key == std::string_view("MESSAGE") && field.length < 0 &&
            std::strstr(static_cast<const char*>(field.value), "received an X Window System error") != nullptr)
            std::abort();
    }
    return written;
}

} // namespace

bool StartToolkit()
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    gtk_disable_setlocale();

    setenv("GDK_BACKEND", "x11", 1);
    setenv("GDK_GL", "disable", 1); // nothing here needs OpenGL, and loading it more than doubles the memory
    g_log_set_writer_func(AbortOnProtocolError, nullptr, nullptr);
    XInitThreads();
    if (gtk_init_check(nullptr, nullptr) == FALSE)
        return false;

    Gtk::Main::init_gtkmm_internals();
    InstallStyle();
    return true;
}

void IgnoreStraySignals()
{
    for (const int signal :
         {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGSTKFLT, SIGPIPE, SIGXFSZ, SIGTSTP, SIGTTIN, SIGTTOU})
        std::signal(signal, SIG_IGN);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        std::signal(signal, SIG_IGN);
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
    for (const int signal : {SIGQUIT, SIGXCPU, SIGPWR}) // GLib does not take these
        std::signal(signal, [](int) { raise(SIGTERM); });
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
