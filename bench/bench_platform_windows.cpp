#include "bench_platform.h"

#include <windows.h>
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
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return "unknown";
    return std::to_string(counters.WorkingSetSize / 1024) + " kB";
}
