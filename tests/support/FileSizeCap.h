#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace testing_support {

/// Files of this process capped at 256 KB while the object lives (RLIMIT_FSIZE, with SIGXFSZ
/// ignored): a store commit that would grow its log past that fails as on a full disk. A log
/// already past the cap makes every later commit fail, however small.
class FileSizeCap {
public:
    static constexpr rlim_t kBytes = 256 * 1024;

    FileSizeCap()
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        rlimit capped = m_saved;
        capped.rlim_cur = kBytes;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &capped), 0);
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace testing_support
