/*
 * Opens a pseudo-terminal and answers what the program writes to it with what the bus makes of
 * each character. The speed that the program has set on its side tells a reset from a time slot.
 */
#include "Adapter.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace kelvara::sim {

Adapter::Adapter(Bus& bus) : bus_(bus), master_(FileDescriptor::Open("/dev/ptmx", O_RDWR))
{
    if (!master_ || grantpt(master_.Get()) != 0 || unlockpt(master_.Get()) != 0)
        throw std::system_error(errno, std::generic_category(), "pseudo-terminal");
    devicePath_ = ptsname(master_.Get());
    // Serve also reads the port's speed through this descriptor.
    device_ = FileDescriptor::Open(devicePath_.c_str(), O_RDWR);
}

void Adapter::Serve(Time now)
{
    std::array<char, 256> slots{};
    const ssize_t count = read(master_.Get(), slots.data(), slots.size());
    termios attributes{};
    if (count <= 0 || tcgetattr(device_.Get(), &attributes) != 0)
        return;

    const speed_t speed = cfgetospeed(&attributes);
    std::string echo(slots.data(), static_cast<std::size_t>(count));
    if (speed == B9600 || speed == B115200) { // at any other speed the chips make nothing of it
        // The characters go through one by one and in order, because each moves the chips on by a
        // slot.
        for (char& slot : echo)
            slot = static_cast<char>(bus_.Echo(static_cast<std::uint8_t>(slot), speed == B9600, now));
    }
    [[maybe_unused]] const bool taken = master_.WriteAll(echo); // a port that is not read overruns
}

} // namespace kelvara::sim
