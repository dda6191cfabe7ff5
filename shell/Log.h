// The event log: rows in the main window and lines in a file, each as the settings say.
#pragma once

#include "Logger.h"
#include "Settings.h"
#include "TimeStamp.h"

#include <functional>
#include <mutex>

namespace kelvara {

class Log final : public Logger {
public:
    // postEvent is called in the posting thread, and has to make the GUI thread call OnLogEvent.
    Log(const ProgVar& state, const SettingParam& settings, std::function<void()> postEvent);

    // Without a view, entries only go to the file.
    void ShowIn(LogView* view) { view_ = view; }

    void AddLog(std::string_view text, LogLevel level) override;
    void PostLogEvent(std::string_view text, LogLevel level) override;
    // Logs what has been posted, in order.
    void OnLogEvent();

    // Safe after a crash, and for that reason writes to the file only.
    void AddLogAfterCrash(std::string_view text, LogLevel level) const;

private:
    struct LogEventRecord {
        std::string Text;
        LogLevel Level;
    };

    struct Destinations {
        bool show;
        bool file;
    };

    Destinations DestinationsOf(LogLevel level) const;

    const std::string& fileName_;
    const SettingParam& settings_;
    std::function<void()> postEvent_;
    LogView* view_ = nullptr;

    std::mutex postedMutex_;
    std::vector<LogEventRecord> posted_;
};

} // namespace kelvara
