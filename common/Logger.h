// The event log as the lower folders see it.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvara {

enum class LogLevel : std::uint8_t { Info, Warning, Error };

class Logger {
public:
    virtual ~Logger() = default;

    // GUI thread only.
    virtual void AddLog(std::string_view text, LogLevel level) = 0;
    // Any thread. The entry is made when the GUI thread next takes its events.
    virtual void PostLogEvent(std::string_view text, LogLevel level) = 0;
};

// The list in which the operator reads the log.
class LogView {
public:
    virtual ~LogView() = default;

    virtual void AddRow(std::string_view text, LogLevel icon) = 0;
    virtual void SelectLastRow() = 0;
};

} // namespace kelvara
