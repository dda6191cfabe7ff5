/*
 * Both kinds of box go through RunBox, which blocks in a nested main loop until there is a
 * response; DismissBoxes can supply that response from a timer or event served by the loop.
 */
#include "MessageBox.h"

#include <gtkmm/image.h>
#include <gtkmm/messagedialog.h>

namespace kelvara {
namespace {

int RunBox(Gtk::Window& owner, std::string_view text, Gtk::ButtonsType buttons, BoxIcon icon)
{
    // The first false turns markup off, so characters such as < and & in the text appear as they
    // are.
    Gtk::MessageDialog box(std::string(text), false, Gtk::MESSAGE_OTHER, buttons, true);
    box.set_title(owner.get_title());
    box.set_keep_above(); // the settings window could hide it completely
    // A hidden owner gives the box no place and no taskbar entry, so it gets its own.
    if (owner.get_visible()) {
        box.set_transient_for(owner);
    } else {
        box.set_position(Gtk::WIN_POS_CENTER);
        box.set_skip_taskbar_hint(false);
    }

    Gtk::Image image;
    if (icon != BoxIcon::None) {
        image.set_from_icon_name(icon == BoxIcon::Error ? "dialog-error" : "dialog-warning", Gtk::ICON_SIZE_DIALOG);
        image.show();
        box.set_image(image);
    }
    return box.run();
}

} // namespace

void ShowMessage(Gtk::Window& owner, std::string_view text, BoxIcon icon)
{
    RunBox(owner, text, Gtk::BUTTONS_OK, icon);
}

bool Confirm(Gtk::Window& owner, std::string_view question)
{
    return RunBox(owner, question, Gtk::BUTTONS_YES_NO, BoxIcon::None) == Gtk::RESPONSE_YES;
}

void DismissBoxes()
{
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        // Matches any open Gtk::Dialog, not only those made here.
        if (auto* box = dynamic_cast<Gtk::Dialog*>(window))
            box->response(Gtk::RESPONSE_CANCEL);
    }
}

} // namespace kelvara
