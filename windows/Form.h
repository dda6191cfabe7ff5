#pragma once

#include "Board.h"

#include <gtkmm/window.h>

namespace kelvara {

// What the settings window and the sensors window have in common: a fixed window over the main one, in which nothing
// counts before OK or Apply. Closing hides it; whoever opened it then destroys it.
class Form : public Gtk::Window {
protected:
    Form(Gtk::Window& mainWindow, const char* title, int width, int height);

    void AddButtons(Rect ok, Rect cancel, Rect apply);

    // OK and Apply.
    virtual void OnApply() = 0;
    // OK, Cancel and the close box, before the changes are applied or dropped.
    virtual void OnClosing() {}
    // Cancel and the close box.
    virtual void OnCancel() {}

    Board board_;

private:
    void Close(bool keepChanges);
    bool on_delete_event(GdkEventAny* event) override;
};

} // namespace kelvara
