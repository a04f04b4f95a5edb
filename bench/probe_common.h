#pragma once
// Shared by the start-up probes: the time since the driver script launched the process
// (TARVO_PROBE_T0, nanoseconds since the epoch), printed once the first content is drawn.
#include <chrono>
#include <cstdio>
#include <cstdlib>

inline void 报告启动时间()
{
    const char* t0 = std::getenv("TARVO_PROBE_T0");
    const long long start = t0 ? std::atoll(t0) : 0;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    std::printf("%.3f\n", static_cast<double>(now - start) / 1e6);
    std::fflush(stdout);
}
