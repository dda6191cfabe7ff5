#include "CrashFile.h"
#include "MessageBox.h"
#include "Program.h"
#include "Toolkit.h"

#include <cstdio>

namespace kelvara {
namespace {

using namespace std::chrono_literals;

// A successor is started just before its predecessor ends. No other copy waits, or it could get in between the two.
constexpr auto PredecessorTimeout = 3000ms;

void SayAlreadyRunning()
{
    Gtk::Window owner;
    owner.set_title(MainWindowTitle());
    OnEndRequest(DismissBoxes);
    ShowMessage(owner, "Программа уже запущена.", BoxIcon::Error);
}

int ProgramMain(std::span<const std::string> arguments)
{
    IgnoreStraySignals();
    const std::optional<FileDescriptor> claim = ClaimPins(IsSuccessor(arguments) ? PredecessorTimeout : 0ms);
    if (!StartToolkit()) {
        std::fputs("kelvara: cannot open an X11 display. Start it from the desktop, or set DISPLAY.\n", stderr);
        return EXIT_FAILURE;
    }
    if (!claim) { // before there is a Program, which releases the pins however it ends
        SayAlreadyRunning();
        return EXIT_FAILURE;
    }
    Program program;
    program.Run(arguments);
}

} // namespace
} // namespace kelvara

int main(int argc, char** argv)
{
    return kelvara::ProgramMain(std::vector<std::string>(argv + 1, argv + argc));
}
