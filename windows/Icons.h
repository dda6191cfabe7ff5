// The six pictures that are built into the program.
#pragma once

#include "Logger.h"
#include "Panel.h"

#include <gdkmm/pixbuf.h>

namespace kelvara {

// A picture that cannot be decoded is empty and shows nothing.
class Icons {
public:
    using Image = Glib::RefPtr<Gdk::Pixbuf>;

    Icons();

    const Image& ForLamp(Indicator state) const { return lamps_.at(state - IndicatorOff); }
    const Image& ForLevel(LogLevel level) const { return levels_.at(static_cast<std::size_t>(level)); }

private:
    std::array<Image, 3> lamps_;
    std::array<Image, 3> levels_;
};

} // namespace kelvara
