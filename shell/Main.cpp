#include "Program.h"
#include "Toolkit.h"

#include <cstdio>

namespace kelvara {
namespace {

int ProgramMain(std::span<const std::string> arguments)
{
    if (!StartToolkit()) {
        std::fputs("kelvara: cannot open an X11 display. Start it from the desktop, or set DISPLAY.\n", stderr);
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
