// Preloaded into the program, makes it fail at chosen moments. A fault strikes once, when the program's folder
// holds a file of its name.
#include <alloca.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string_view>

#include <X11/Xlib.h>

namespace {

bool IsDue(const char* fault)
{
    return unlinkat(AT_FDCWD, fault, 0) == 0;
}

void OverflowStack()
{
    while (true)
        *static_cast<volatile char*>(alloca(256)) = 0;
}

template <class Function>
Function* Real(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The sensor thread changes the port's speed for every reset.
extern "C" int tcsetattr(int port, int when, const termios* attributes) noexcept
{
    if (IsDue("sensor-stack"))
        OverflowStack();
    return Real<decltype(tcsetattr)>("tcsetattr")(port, when, attributes);
}

// A successor deletes the run state as soon as it has read it.
extern "C" int unlink(const char* path) noexcept
{
    if (std::string_view(path).ends_with("Crash.json") && IsDue("takeover"))
        raise(SIGSEGV);
    return unlinkat(AT_FDCWD, path, 0);
}

// The main window is hidden on closing.
extern "C" Status XWithdrawWindow(Display* display, Window window, int screen)
{
    if (IsDue("closing"))
        raise(SIGSEGV);
    return Real<decltype(XWithdrawWindow)>("XWithdrawWindow")(display, window, screen);
}

// The main loop asks at every turn.
extern "C" int XPending(Display* display)
{
    if (IsDue("x-error"))
        XFreePixmap(display, None);
    return Real<decltype(XPending)>("XPending")(display);
}
