/*
 * Implements the same hooks on Windows with WGL and the process-status API. Release keeps the
 * current device context and GL context at file scope, and restore hands them back, so a release
 * must come first. Memory, CPU time and fault counts are read from the current process's counters;
 * if a query fails the result is "unknown" or 0.
 */
#include "bench_platform.h"

#include <windows.h>

#include <cstdint>
// After windows.h, whose types it uses.
#include <psapi.h>

namespace {
HDC deviceContext = nullptr;
HGLRC context = nullptr;
}  // namespace

void releaseGlContext() {
    deviceContext = wglGetCurrentDC();
    context = wglGetCurrentContext();
    wglMakeCurrent(nullptr, nullptr);
}

void restoreGlContext() {
    wglMakeCurrent(deviceContext, context);
}

std::string residentMemory() {
    PROCESS_MEMORY_COUNTERS counters = {};
    // cb must hold the structure's size before the query reads into it.
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return "unknown";
    // WorkingSetSize is in bytes, so 3145728 bytes print as "3072 kB".
    return std::to_string(counters.WorkingSetSize / 1024) + " kB";
}

double processCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    auto seconds = [](const FILETIME& t) {
        // FILETIME counts 100-nanosecond units in two 32-bit halves; joined into 64 bits and
        // divided by 1e7 they give seconds, so 25000000 units are 2.5 s.
        return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

long minorPageFaults() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return long(counters.PageFaultCount);
}
