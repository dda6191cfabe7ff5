#pragma once

#include <sys/resource.h>

#include <csignal>

namespace kelvara::test {

// While it exists, the disk is full as soon as any file reaches the given size.
class DiskQuota {
public:
    explicit DiskQuota(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before_);
        const rlimit limit{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskQuota() { setrlimit(RLIMIT_FSIZE, &before_); }

    DiskQuota(const DiskQuota&) = delete;
    DiskQuota& operator=(const DiskQuota&) = delete;

private:
    rlimit before_{};
};

} // namespace kelvara::test
