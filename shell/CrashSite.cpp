// Everything here runs after a crash.
#include "CrashSite.h"

#include "Files.h"

#include <backtrace.h>
#include <link.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

// libbacktrace would read the debugging information of every library it is shown, which can take a Pi seconds.
// The linker's --wrap lets it see only the first loaded object, the program itself.
// NOLINTBEGIN(bugprone-reserved-identifier)
using ObjectVisitor = int(dl_phdr_info*, std::size_t, void*);
extern "C" int __real_dl_iterate_phdr(ObjectVisitor* visitor, void* data);
extern "C" int __wrap_dl_iterate_phdr(ObjectVisitor* visitor, void* data)
{
    using Call = std::pair<ObjectVisitor*, void*>;
    Call call{visitor, data};
    const auto visitAndStop = [](dl_phdr_info* object, std::size_t size, void* context) {
        const auto& [visit, argument] = *static_cast<Call*>(context);
        visit(object, size, argument);
        return 1;
    };
    return __real_dl_iterate_phdr(visitAndStop, &call);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace kelvara {
namespace {

constexpr int TimeoutMilliseconds = 1000;

int OnFrame(void* result, std::uintptr_t /*address*/, const char* path, int line, const char* /*function*/)
{
    const std::string_view source = path != nullptr ? path : "";
    const std::string_view file = source.substr(source.rfind('/') + 1);
    if (!source.starts_with(KELVARA_SOURCE_DIR) || file == "CrashSite.cpp" || file == "CrashHandler.cpp")
        return 0;

    CrashSite& site = *static_cast<CrashSite*>(result);
    site.file << file;
    site.line = line;
    return 1;
}

[[noreturn]] void ReportSite(int output)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL); // left behind, this copy would keep the claim on the pins
    for (const int fatal : {SIGSEGV, SIGBUS, SIGILL, SIGABRT})
        std::signal(fatal, _exit);

    const auto ignoreError = [](void*, const char*, int) {};
    CrashSite site;
    if (backtrace_state* state = backtrace_create_state("/proc/self/exe", 0, ignoreError, nullptr))
        backtrace_full(state, 0, OnFrame, ignoreError, &site);
    _exit(write(output, &site, sizeof site) == sizeof site ? 0 : 1);
}

} // namespace

// Following a damaged stack can itself crash or wait for ever, so a copy of the process does it.
CrashSite FindCrashSite()
{
    std::optional<Pipe> pipe = Pipe::Create();
    const pid_t copy = pipe ? _Fork() : -1; // fork would take the allocator's locks
    if (copy == 0)
        ReportSite(pipe->output.Get());
    if (copy < 0)
        return {};
    pipe->output.Close();

    CrashSite site;
    pollfd answer{.fd = pipe->input.Get(), .events = POLLIN, .revents = 0};
    if (poll(&answer, 1, TimeoutMilliseconds) != 1 || read(answer.fd, &site, sizeof site) != sizeof site)
        site = {};
    kill(copy, SIGKILL);
    return site;
}

} // namespace kelvara
