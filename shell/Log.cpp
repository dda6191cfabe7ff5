/*
 * Sends each entry to the window, the file or both, as the switches for its level say. Other
 * threads only queue entries under postedMutex_ and wake the GUI thread, where OnLogEvent passes
 * them to AddLog. The crash path uses neither the queue nor the view.
 */
#include "Log.h"

#include "Files.h"

namespace kelvara {
namespace {

std::string Stamped(std::string_view mask, TimeStamp now, std::string_view text)
{
    return std::string(FormatDate(mask, now)).append(text);
}

} // namespace

Log::Log(const ProgVar& state, const SettingParam& settings, std::function<void()> postEvent)
    : fileName_(state.LogInfo_FileName), settings_(settings), postEvent_(std::move(postEvent))
{}

void Log::AddLog(std::string_view text, LogLevel level)
{
    if (text.empty())
        return;
    const TimeStamp now = LocalNow();
    const auto [show, file] = DestinationsOf(level);
    // Comes before the rows, so that a failed write can be shown too, even for a level that has no
    // rows.
    const bool failed = file && !AppendLineToFile(fileName_, Stamped(LogLineMask, now, text));
    if (view_ == nullptr)
        return;

    constexpr std::string_view RowMask = "[%hh:%ii:%ss]  ";
    if (show)
        view_->AddRow(Stamped(RowMask, now, text), level);
    if (failed)
        view_->AddRow(Stamped(RowMask, now, "Ошибка записи в лог-файл"), LogLevel::Warning);
    if ((show || failed) && settings_.LogAutoScroll)
        view_->SelectLastRow();
}

void Log::PostLogEvent(std::string_view text, LogLevel level)
{
    {
        const std::scoped_lock lock(postedMutex_);
        posted_.push_back({std::string(text), level});
    }
    // The mutex is released by now, so a receiver that runs at once can take it.
    postEvent_();
}

void Log::OnLogEvent()
{
    std::vector<LogEventRecord> records;
    {
        const std::scoped_lock lock(postedMutex_);
        // The swap keeps the lock short: posting threads do not wait for the file writes in
        // AddLog. One call may take several posts, and later events then find nothing.
        records.swap(posted_);
    }
    for (const LogEventRecord& record : records)
        AddLog(record.Text, record.Level);
}

void Log::AddLogAfterCrash(std::string_view text, LogLevel level) const
{
    if (!DestinationsOf(level).file)
        return;
    FixedText<1023> line;
    line << FormatDate(LogLineMask, LocalNowAfterCrash()) << text;
    [[maybe_unused]] const bool written = AppendLineToFile(fileName_, line); // there is nobody left to tell
}

Log::Destinations Log::DestinationsOf(LogLevel level) const
{
    // fileName_ refers to the run state, so the file is used as soon as a name is set there.
    const bool named = !fileName_.empty();
    switch (level) {
    case LogLevel::Info:
        return {settings_.InfoShow, named && settings_.InfoFile};
    case LogLevel::Warning:
        return {settings_.WarnShow, named && settings_.WarnFile};
    case LogLevel::Error:
        return {settings_.ErrShow, named && settings_.ErrFile};
    }
    return {false, false};
}

} // namespace kelvara
