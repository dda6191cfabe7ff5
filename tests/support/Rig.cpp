/*
 * Drives the program from outside, as a person would. Start runs it under the launcher, whose
 * printed lines tell which pins were switched, while xdotool and Xlib find windows, send clicks
 * and keys and look at pixels. Nearly everything happens in other processes, so results are polled
 * for. Await adds the launcher's output and both logs to its error, which is why Start has to come
 * before the calls that use it.
 */
#include "Rig.h"

#include <iterator>
#include <sstream>

// Last: its macros clash with names in the other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kelvara::test {
namespace {

constexpr int MenuBarHeight = 28;
constexpr int PulsePin = 4;
constexpr const char* Launcher = BINARY_DIR "/kelvara-sim";

std::string Environment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    // The default iterator marks the end. Runs of white space separate words, so an empty text
    // gives no words.
    return {std::istream_iterator<std::string>(stream), {}};
}

std::vector<std::string> Xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    Process tool(std::move(arguments));
    // Waiting first makes sure that the output is complete when it is read.
    tool.WaitForExit();
    return Words(tool.Output());
}

} // namespace

Rig::Rig()
{
    std::filesystem::copy_file(Environment("KELVARA_PROGRAM", BINARY_DIR "/kelvara"), folder / "kelvara");
}

void Rig::Preset(const std::string& groups)
{
    // The command "true" ends at once, so this run serves only to have the launcher write
    // Setting.ini, to which the groups are then appended.
    Process({Launcher, "--settings", folder / "Setting.ini", "true"}).WaitForExit();
    folder.Write("Setting.ini", folder.Read("Setting.ini") + groups);
}

void Rig::Start(Sensors sensors)
{
    std::vector<std::string> command{Launcher};
    if (sensors == Sensors::Assigned)
        command.insert(command.end(), {"--settings", folder / "Setting.ini"});
    // Placed behind the launcher, env sets the variable for what follows it and not for the
    // launcher itself.
    if (!preload_.empty())
        command.insert(command.end(), {"env", "LD_PRELOAD=" + preload_});
    // An emulator given with options is split into separate arguments, and an empty setting adds
    // none.
    std::ranges::copy(Words(Environment("KELVARA_EMULATOR", "")), std::back_inserter(command));
    command.push_back(folder / "kelvara");
    launcher_.emplace(command);
    AwaitWindow(MainTitle);
}

pid_t Rig::ProgramPid(std::size_t windows) const
{
    // The launcher's own pid would be the wrong one, so the window is asked. When xdotool prints
    // nothing, at(0) throws.
    return std::stoi(Xdotool({"getwindowpid", AwaitWindow(MainTitle, windows)}).at(0));
}

std::vector<Rig::Switch> Rig::Switches()
{
    std::vector<Switch> switches;
    std::istringstream output(launcher_->Output());
    for (std::string line; std::getline(output, line);) {
        const std::vector<std::string> words = Words(line);
        // The output may stop in the middle of a line. A fifth word proves that the fourth, the
        // state, has arrived whole, so a cut "on" is not taken for off. From "GPIO17" the number
        // 17 is left after four characters.
        if (words.size() > 4 && words[2].starts_with("GPIO"))
            switches.push_back({std::stod(words[0]), std::stoi(words[2].substr(4)), words[3] == "on"});
    }
    return switches;
}

std::set<int> Rig::PinsOn()
{
    std::set<int> on;
    // Replays the changes in order, so the last one decides: 17 on, 27 on, 17 off leaves {27}.
    for (const Switch& change : Switches()) {
        if (change.on && change.pin != PulsePin)
            on.insert(change.pin);
        else
            on.erase(change.pin);
    }
    return on;
}

void Rig::AwaitPins(const std::set<int>& on)
{
    std::string wanted = "pins";
    for (const int pin : on)
        wanted += " " + std::to_string(pin);
    Await(wanted, [&] { return PinsOn() == on; });
}

std::string Rig::EventLog() const
{
    std::string log;
    // Find sorts the names, so the files are joined in that order. The temperature logs share the
    // folder and are left out.
    for (const std::string& name : folder.Find("Log/"))
        log += name.starts_with("Log/Termo_") ? "" : folder.Read(name);
    return log;
}

std::string Rig::TermoLog() const
{
    std::string log;
    for (const std::string& name : folder.Find("Log/Termo_"))
        log += folder.Read(name);
    return log;
}

void Rig::AwaitLog(const std::string& text)
{
    Await(text, [&] { return Contains(EventLog(), text); });
}

void Rig::AwaitTemperatures()
{
    // All six values have to stand in one line, so a line written while one of them still differs
    // does not match.
    constexpr std::string_view AtRest =
        "]  d1 24.5 °C      d2 19.0 °C      d3 26.0 °C      d4 31.5 °C      d5 28.0 °C      d6 22.0 °C\n";
    Await("the six temperatures", [&] { return Contains(TermoLog(), AtRest); });
}

std::vector<std::string> Rig::Windows(const std::string& title) const
{
    std::vector<std::string> windows = Xdotool({"search", "--onlyvisible", "--name", title});
    // Sorted as numbers, because as text "10" would come before "9". The callers take the last one
    // as the newest window.
    std::ranges::sort(windows, {}, [](const std::string& id) { return std::stoul(id); });
    return windows;
}

std::string Rig::AwaitWindow(const std::string& title, std::size_t count) const
{
    std::vector<std::string> windows;
    // The number has to match exactly: a count of 1 also waits for a message box to go, and a
    // count of 0 waits until no window is left and returns an empty string.
    if (!WaitUntil([&] { return (windows = Windows(title)).size() == count; }))
        throw std::runtime_error("not " + std::to_string(count) + " windows named " + title);
    return windows.empty() ? "" : windows.back();
}

void Rig::Click(const std::string& window, Spot spot, int button)
{
    Xdotool({"mousemove", "--window", window, std::to_string(spot.x), std::to_string(spot.y), "click",
             std::to_string(button)});
}

void Rig::Keys(const std::string& window, const std::vector<std::string>& keys)
{
    // With --sync xdotool waits for the focus to arrive before it sends the keys, which could
    // otherwise go to another window.
    std::vector<std::string> arguments{"windowfocus", "--sync", window, "key"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Xdotool(arguments);
}

void Rig::ClickDesk(Spot spot, int button)
{
    // {10, 5} becomes {10, 33} in the window's own coordinates.
    Click(AwaitWindow(MainTitle), {spot.x, spot.y + MenuBarHeight}, button);
}

void Rig::AwaitColour(std::uint32_t colour, Spot topLeft, Spot bottomRight)
{
    const Window window = std::stoul(AwaitWindow(MainTitle));
    // A null name means the display in DISPLAY, which VirtualDisplay has set.
    const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(nullptr), XCloseDisplay);
    const int width = bottomRight.x - topLeft.x;
    const int height = bottomRight.y - topLeft.y;
    Await("colour " + std::to_string(colour), [&] {
        // A fresh picture for each poll. The area has to lie within the visible window, or the X
        // server answers with an error, which by default ends the test program.
        XImage* image = XGetImage(connection.get(), window, topLeft.x, topLeft.y + MenuBarHeight,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
        bool found = false;
        // Goes through the pixels row by row: with a width of 3, i = 4 is x 1, y 1. The right and
        // bottom edges are not included.
        for (int i = 0; i < width * height && !found; ++i)
            found = XGetPixel(image, i % width, i / width) == colour;
        XDestroyImage(image);
        return found;
    });
}

// GTK names a menu's window after the program.
bool Rig::IsMenuOpen()
{
    return !Xdotool({"search", "--onlyvisible", "--name", "^kelvara$"}).empty();
}

void Rig::ChooseFromMenu(int item)
{
    if (!WaitUntil(IsMenuOpen))
        throw std::runtime_error("no menu has opened");
    // The first Down selects the first item, so item 3 takes three.
    for (int step = 0; step < item; ++step)
        Xdotool({"key", "Down"});
    Xdotool({"key", "Return"});
    if (!WaitUntil([] { return !IsMenuOpen(); }))
        throw std::runtime_error("the menu has not closed");
}

// What a window manager sends.
void Rig::PressCloseBox()
{
    const Window window = std::stoul(AwaitWindow(MainTitle));
    Display* connection = XOpenDisplay(nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    // Xlib passes 32-bit items as longs, hence data.l. The zeroed event leaves the time stamp in
    // l[1] at CurrentTime.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    XSendEvent(connection, window, False, NoEventMask, &event);
    // XSendEvent only queues the event, and closing the connection sends it off.
    XCloseDisplay(connection);
}

void Rig::Await(const std::string& what, const std::function<bool()>& condition)
{
    if (!WaitUntil(condition))
        throw std::runtime_error("waited in vain for " + what + "\n" + launcher_->Output() + EventLog() + TermoLog());
}

} // namespace kelvara::test
