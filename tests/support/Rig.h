#pragma once

#include "Process.h"
#include "Support.h"

#include <functional>
#include <set>

namespace kelvara::test {

inline constexpr const char* MainTitle = "Келвара 1.0 Raspberry Pi";

struct Spot {
    int x, y;
};

// The real executable in a folder and on a display of its own, on the stand-in hardware, worked by mouse and keys.
// KELVARA_PROGRAM and KELVARA_EMULATOR name another build and what runs it. A wait that fails throws.
class Rig {
public:
    enum class Sensors { Assigned, Unknown };

    struct Switch {
        double seconds;
        int pin;
        bool on;
    };

    Rig();

    // Makes the next Start begin with the sensors assigned and these further groups of Setting.ini.
    void Preset(const std::string& groups);
    // Makes the next Start load this library into the program.
    void Preload(const std::string& library) { preload_ = library; }
    // Returns when the main window is up.
    void Start(Sensors sensors = Sensors::Assigned);
    std::optional<int> WaitForExit() { return launcher_->WaitForExit(); }
    pid_t ProgramPid(std::size_t windows = 1) const;

    // The stand-in hardware.
    void Tell(const std::string& command) { launcher_->SendLine(command); }
    std::vector<Switch> Switches();
    std::set<int> PinsOn(); // without the pulse
    void AwaitPins(const std::set<int>& on);

    std::string EventLog() const;
    std::string TermoLog() const;
    void AwaitLog(const std::string& text);
    void AwaitTemperatures();

    // Windows are named by a piece of their title. A message box has its owner's, and is the newer of the two.
    std::vector<std::string> Windows(const std::string& title) const;
    std::string AwaitWindow(const std::string& title, std::size_t count = 1) const;
    static void Click(const std::string& window, Spot spot, int button = 1);
    static void Keys(const std::string& window, const std::vector<std::string>& keys);
    // A place in the main window, counted from below its menu bar.
    void ClickDesk(Spot spot, int button = 1);
    // Waits until a pixel of this colour, 0xRRGGBB, is on show between two such places.
    void AwaitColour(std::uint32_t colour, Spot topLeft, Spot bottomRight);
    static bool IsMenuOpen();
    // Picks the n-th item, from 1, of the menu that the last click has opened.
    static void ChooseFromMenu(int item);
    void PressCloseBox();

    TempFolder folder{"kelvara 'odd\" $name"};
    VirtualDisplay display;

private:
    void Await(const std::string& what, const std::function<bool()>& condition);

    std::string preload_;
    std::optional<Process> launcher_;
};

} // namespace kelvara::test
