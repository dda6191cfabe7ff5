/*
 * Builds a dialog of fixed size around a board and settles how it ends. OK, Cancel and the close
 * box all go through Close, which calls OnClosing, then OnApply or OnCancel, and hides the window
 * last. Apply calls OnApply alone and leaves it open.
 */
#include "Form.h"

#include <gtkmm/button.h>

namespace kelvara {

Form::Form(Gtk::Window& mainWindow, const char* title, int width, int height) : board_(width, height)
{
    set_title(title);
    set_resizable(false);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_transient_for(mainWindow);
    set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
    // The GDK window exists only once the form is realised.
    signal_realize().connect([this] { get_window()->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_CLOSE); });

    AddClass(board_, "form");
    add(board_);
    board_.show();
}

void Form::AddButtons(Rect ok, Rect cancel, Rect apply)
{
    board_.Make<Gtk::Button>(ok, "ОК").signal_clicked().connect([this] { Close(true); });
    board_.Make<Gtk::Button>(cancel, "Отмена").signal_clicked().connect([this] { Close(false); });
    board_.Make<Gtk::Button>(apply, "Применить").signal_clicked().connect([this] { OnApply(); });
}

void Form::Close(bool keepChanges)
{
    OnClosing();
    if (keepChanges)
        OnApply();
    else
        OnCancel();
    hide();
}

bool Form::on_delete_event(GdkEventAny* /*event*/)
{
    Close(false);
    // Keeps GTK from destroying the window, which is only hidden here.
    return true;
}

} // namespace kelvara
