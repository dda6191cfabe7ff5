#pragma once

namespace kelvara {

// Starts a program in the given folder, in a session of its own, with no blocked signal and no descriptor but the
// standard three. The arguments end with null and begin with the program's path. False when it could not be run;
// what it does afterwards is not watched. Safe after a crash.
[[nodiscard]] bool StartSuccessor(const char* const* arguments, const char* folder);

} // namespace kelvara
