#include "support/FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>

namespace mvtest
{
ScopedFileSizeLimit::ScopedFileSizeLimit (juce::int64 bytes)
{
    // Past the limit a write fails with EFBIG, once the signal it raises is ignored.
    previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit (RLIMIT_FSIZE, &limit);
    previousLimit = (juce::int64)limit.rlim_cur;
    limit.rlim_cur = (rlim_t)bytes;
    ::setrlimit (RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    ::getrlimit (RLIMIT_FSIZE, &limit);
    limit.rlim_cur = (rlim_t)previousLimit;
    ::setrlimit (RLIMIT_FSIZE, &limit);
    std::signal (SIGXFSZ, previousHandler);
}
} // namespace mvtest
