/*
 * Drives the bus adapter's serial line through termios and ioctl. Open sets up raw mode and keeps
 * the descriptor only when the settings have been accepted; the other port methods act on that
 * descriptor. Failed reads, writes and counts come out as 0, the same as when nothing has moved.
 */
#include "SerialPort.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

namespace kelvara {
namespace {

bool Apply(const FileDescriptor& file, termios& attributes, Baud baud)
{
    const speed_t speed = baud == Baud::Reset ? B9600 : B115200;
    return cfsetispeed(&attributes, speed) == 0 && cfsetospeed(&attributes, speed) == 0 &&
           tcsetattr(file.Get(), TCSANOW, &attributes) == 0;
}

std::size_t CountOrZero(ssize_t result)
{
    return result > 0 ? static_cast<std::size_t>(result) : 0;
}

bool OpensAsTerminal(const std::filesystem::path& path)
{
    const FileDescriptor file = FileDescriptor::Open(path.c_str(), O_RDWR);
    return file && isatty(file.Get()) == 1;
}

} // namespace

bool TermiosPort::Open(const std::string& path, Baud baud)
{
    FileDescriptor file = FileDescriptor::Open(path.c_str(), O_RDWR);
    termios attributes{};
    if (!file || tcgetattr(file.Get(), &attributes) != 0)
        return false;

    // Raw mode: no echo, line editing, flow control or newline conversion, so a byte such as 0x11
    // or 0x0D passes unchanged.
    attributes.c_iflag = 0;
    attributes.c_oflag = 0;
    attributes.c_lflag = 0;
    // Neither PARENB nor CSTOPB is set, which gives no parity and one stop bit. HUPCL stays as the
    // port had it.
    attributes.c_cflag = CS8 | CREAD | CLOCAL | (attributes.c_cflag & HUPCL);
    // With both at 0, read returns at once with whatever has arrived, even nothing.
    attributes.c_cc[VMIN] = 0;
    attributes.c_cc[VTIME] = 0;
    if (!Apply(file, attributes, baud))
        return false;

    tcflush(file.Get(), TCIFLUSH);
    // Only now is the old descriptor replaced, so a failed Open leaves file_ as it was.
    file_ = std::move(file);
    return true;
}

bool TermiosPort::SetBaud(Baud baud)
{
    termios attributes{};
    return tcgetattr(file_.Get(), &attributes) == 0 && Apply(file_, attributes, baud);
}

// A port without modem lines refuses this, and works all the same.
void TermiosPort::SetPower(bool on)
{
    for (const int line : {TIOCM_DTR, TIOCM_RTS})
        ioctl(file_.Get(), on ? TIOCMBIS : TIOCMBIC, &line);
}

std::size_t TermiosPort::Pending()
{
    int count = 0;
    return ioctl(file_.Get(), FIONREAD, &count) == 0 ? CountOrZero(count) : 0;
}

std::size_t TermiosPort::Read(std::span<std::uint8_t> bytes)
{
    return CountOrZero(read(file_.Get(), bytes.data(), bytes.size()));
}

std::size_t TermiosPort::Write(std::span<const std::uint8_t> bytes)
{
    return CountOrZero(write(file_.Get(), bytes.data(), bytes.size()));
}

std::vector<std::string> ListSerialPorts(const std::string& folder, std::string_view portInUse)
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened sets error and gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename();
        if (strncasecmp(name.c_str(), "tty", 3) == 0 && (name == portInUse || OpensAsTerminal(entry.path())))
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace kelvara
