// Crash.json: the run state on its way from a crashed instance to its successor.
#pragma once

#include "ConstStruct.h"
#include "Files.h"

#include <span>

namespace kelvara {

inline constexpr std::string_view CrashFileName = "Crash.json";
inline constexpr const char* CrashFileSwitch = "/CrashFile";

// One compact JSON object. Safe after a crash.
void WriteRunState(FileWriter& out, const ProgVar& state);

// Nothing when the text is not JSON. Members that are missing or of the wrong kind keep their initial value,
// and a state that the program could not have been in becomes one with the valves shut.
std::optional<ProgVar> ParseRunState(std::string_view json);

// Whether the command line (without the program's name) hands a file over.
bool IsSuccessor(std::span<const std::string> arguments);

// Reads and deletes that file, if there is one.
std::optional<ProgVar> LoadCrashFile(std::span<const std::string> arguments);

} // namespace kelvara
