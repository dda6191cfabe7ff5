// The yardstick for memory: what gtkmm takes before a program has done anything.
#include <gtkmm/main.h>
#include <gtkmm/window.h>

int main()
{
    setenv("GDK_GL", "disable", 1);
    const Gtk::Main toolkit;
    Gtk::Window window;
    window.set_title("Empty window");
    window.set_default_size(1004, 684);
    Gtk::Main::run(window);
}
