// The process's dealings with GTK, X11 and signals that belong to no window.
#pragma once

#include <functional>

namespace kelvara {

// Starts GTK on X11, in the user's locale but with "." as the decimal point. False when there is no display.
[[nodiscard]] bool StartToolkit();

// Ignores the signals that mean nothing here, yet would end or suspend the process with a valve open.
// Call it before any handler is installed.
void IgnoreStraySignals();

// Called from the main loop on SIGTERM, SIGINT, SIGQUIT and SIGHUP, and on SIGXCPU and SIGPWR, which announce
// an end that cannot be caught.
void OnEndRequest(std::function<void()> handler);

// Called from inside Xlib when the display has gone. It must not touch a window; the process ends after it.
void OnDisplayLost(std::function<void()> handler);

} // namespace kelvara
