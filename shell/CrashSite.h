#pragma once

#include "FixedText.h"

namespace kelvara {

struct CrashSite {
    FixedText<127> file; // without its folder
    int line = 0;
};

// For the crash handler only: the innermost place in our own source on the failing thread's stack.
// Returns within a second, with an empty site when the stack cannot be followed.
CrashSite FindCrashSite();

} // namespace kelvara
