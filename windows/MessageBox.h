// Modal boxes, titled like the window they belong to. Each call returns when its box has closed;
// timers and posted events are served meanwhile.
#pragma once

#include <gtkmm/window.h>

#include <string_view>

namespace kelvara {

enum class BoxIcon { None, Warning, Error };

void ShowMessage(Gtk::Window& owner, std::string_view text, BoxIcon icon = BoxIcon::None);

// True only for Yes.
bool Confirm(Gtk::Window& owner, std::string_view question);

// Closes every open box as if it had been cancelled.
void DismissBoxes();

} // namespace kelvara
