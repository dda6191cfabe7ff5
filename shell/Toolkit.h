// The process's dealings with GTK and X11 that belong to no window.
#pragma once

#include <functional>

namespace kelvara {

// Starts GTK on X11, in the user's locale but with "." as the decimal point. False when there is no display.
[[nodiscard]] bool StartToolkit();

// Called from the main loop on SIGTERM, SIGINT, SIGQUIT and SIGHUP.
// From then on the terminal cannot suspend the program, which would leave an open valve unwatched.
void OnEndRequest(std::function<void()> handler);

// Called from inside Xlib when the display has gone. It must not touch a window; the process ends after it.
void OnDisplayLost(std::function<void()> handler);

} // namespace kelvara
