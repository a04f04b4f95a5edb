#pragma once
// The processors this process may run on (its affinity: what taskset, start /affinity or a
// job object leave it), at least 1; the machine's count where the system does not say.

#include "shell/windows_api.h"

#include <algorithm>
#include <bit>
#include <thread>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

inline unsigned 可用处理器数()
{
#if defined(Q_OS_LINUX)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#elif defined(Q_OS_WIN)
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}
