// What a benchmark that runs once reports: the seconds a step takes and the process's peak
// resident memory so far.
#pragma once

#include <sys/resource.h>

#include <chrono>

inline double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

template <typename F> double secondsOf(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
