/*
 * Wraps a GLib source that fires at absolute deadlines on the monotonic clock. Each firing sets
 * the next deadline and then runs the callback. The source holds a bare pointer to the timer, so
 * the destructor takes it out of the loop.
 */
#include "Timer.h"

namespace kelvara {
namespace {

using std::chrono::microseconds;

microseconds Now()
{
    return microseconds{g_get_monotonic_time()};
}

// A source that does nothing but become ready at a set time.
GSource* NewDeadlineSource()
{
    static GSourceFuncs functions = [] {
        GSourceFuncs only{};
        only.dispatch = [](GSource*, GSourceFunc callback, gpointer data) { return callback(data); };
        return only;
    }();
    return g_source_new(&functions, sizeof(GSource));
}

} // namespace

Timer::Timer(std::chrono::milliseconds period, std::function<void()> callback)
    : period_(period), deadline_(Now()), callback_(std::move(callback)), source_(NewDeadlineSource())
{
    // An exception must not unwind through GLib's C frames; noexcept ends the process instead.
    const auto fire = [](gpointer timer) noexcept -> gboolean {
        static_cast<Timer*>(timer)->Fire();
        return G_SOURCE_CONTINUE;
    };
    g_source_set_callback(source_, fire, this, nullptr);
    Schedule();
    g_source_attach(source_, nullptr);
}

Timer::~Timer()
{
    g_source_destroy(source_);
    g_source_unref(source_);
}

microseconds Timer::NextDeadline(microseconds deadline, microseconds period, microseconds now)
{
    // Deadline 100, period 50 and now 230 give 100 + (2 + 1) * 50 = 250.
    return deadline + ((now - deadline) / period + 1) * period;
}

void Timer::Fire()
{
    // Set first, so a callback that outlasts the next deadline is followed by a late tick, not a
    // skipped one.
    Schedule();
    callback_();
}

void Timer::Schedule()
{
    deadline_ = NextDeadline(deadline_, period_, Now());
    g_source_set_ready_time(source_, deadline_.count());
}

} // namespace kelvara
