/*
 * Keeps one process-wide timings record behind a mutex; Get returns a copy, and Set swaps in a new
 * record and returns the old one.
 */
#include "comm/CConnectionTimings.h"

#include <mutex>

namespace {
std::mutex g_lock;
CConnectionTimings g_timings;
}

CConnectionTimings CConnectionTimings::Get()
{
    std::lock_guard guard(g_lock);
    return g_timings;
}

CConnectionTimings CConnectionTimings::Set(const CConnectionTimings& timings)
{
    std::lock_guard guard(g_lock);
    CConnectionTimings previous = g_timings;
    g_timings = timings;
    return previous;
}
