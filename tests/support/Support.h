// Small things that tests of every folder need.
#pragma once

#include "Clock.h"
#include "Files.h"
#include "Logger.h"
#include "TimeStamp.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace kelvara::test {

using namespace std::chrono_literals;

// Polls until the condition holds. The limit only ends a test that has already failed.
template <class Condition>
[[nodiscard]] bool WaitUntil(Condition condition, std::chrono::seconds limit = 60s)
{
    // The steady clock is not affected when the system time is set.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // Looked at only after the condition has failed, so the condition is tried at least once,
        // and once more after the last sleep.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

inline bool Contains(std::string_view text, std::string_view piece)
{
    return text.find(piece) != std::string_view::npos;
}

// 7 March 2024, 09:05:03.
inline constexpr TimeStamp SomeMorning = std::chrono::local_days(2024y / 3 / 7) + 9h + 5min + 3s;

class TempFolder {
public:
    explicit TempFolder(const std::string& name = "kelvara-test")
        : path_(std::filesystem::temp_directory_path() / (name + "-XXXXXX"))
    {
        // Writes the random letters over the six X in the string's own buffer, so path_ holds the
        // real name afterwards.
        if (mkdtemp(path_.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), path_);
        // Added only now, because mkdtemp needs the X at the very end. The other methods rely on
        // it when they append a name or cut the path off.
        path_ += "/";
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }

    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends with "/".
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

    bool Has(const std::string& name) const { return std::filesystem::exists(path_ + name); }
    // A missing file reads like an empty one. Has tells them apart.
    std::string Read(const std::string& name) const { return ReadFile(path_ + name).value_or(""); }
    void Write(const std::string& name, std::string_view content) const
    {
        std::filesystem::create_directories(std::filesystem::path(path_ + name).parent_path());
        // The temporary stream is closed at the end of this statement, so the content can be read
        // back at once. Earlier content is replaced.
        std::ofstream(path_ + name) << content;
    }

    // The files whose path within this folder begins with the prefix.
    std::vector<std::string> Find(std::string_view prefix) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
            // Cuts off the folder with its slash, which leaves a name such as "Log/a.txt" that
            // Read accepts.
            const std::string name = entry.path().string().substr(path_.size());
            if (name.starts_with(prefix) && entry.is_regular_file())
                names.push_back(name);
        }
        // The order of a directory iterator is unspecified, and callers join files or take the
        // first name.
        std::ranges::sort(names);
        return names;
    }

private:
    std::string path_;
};

// Time passes only while somebody sleeps.
struct FakeClock : Clock {
    std::chrono::milliseconds Now() override { return now; }
    // Returns at once: after Sleep(100ms) at 0, Now gives 100 ms.
    void Sleep(std::chrono::milliseconds duration) override { now += duration; }

    std::chrono::milliseconds now{0};
};

// Keeps entries as "I text", "W text" and "E text".
class RecordingLog : public Logger {
public:
    void AddLog(std::string_view text, LogLevel level) override
    {
        const std::scoped_lock lock(mutex_);
        // The level is the index of its letter, so the values have to be 0, 1 and 2 in the order
        // I, W, E. Level 1 with "full" gives "W full".
        lines_.push_back("IWE"[static_cast<int>(level)] + (" " + std::string(text)));
    }
    // Must not lock here, since AddLog takes the same mutex, which is not recursive.
    void PostLogEvent(std::string_view text, LogLevel level) override { AddLog(text, level); }

    // The entries since the last call.
    std::vector<std::string> Take()
    {
        const std::scoped_lock lock(mutex_);
        // Hands the entries over and empties the list under one lock, so none is lost or returned
        // twice.
        return std::exchange(lines_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace kelvara::test
