/*
 * Implements the bench's platform hooks on Linux with GLX, the proc filesystem and getrusage.
 * releaseGlContext stores the current display, drawable and context in file-scope variables before
 * unbinding, and restoreGlContext binds exactly those again, so each restore needs a release
 * before it.
 */
#include "bench_platform.h"

#include <GL/glx.h>

#include <sys/resource.h>

#include <fstream>

namespace {
Display* x11Display = nullptr;
GLXDrawable drawable = 0;
GLXContext context = nullptr;
}  // namespace

void releaseGlContext() {
    x11Display = glXGetCurrentDisplay();
    drawable = glXGetCurrentDrawable();
    context = glXGetCurrentContext();
    glXMakeCurrent(x11Display, None, nullptr);
}

void restoreGlContext() {
    glXMakeCurrent(x11Display, drawable, context);
}

std::string residentMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // A matching line looks like "VmRSS:    5120 kB"; the text after the six-character key,
        // with its leading spaces and tabs skipped, is returned unit and all.
        if (line.rfind("VmRSS:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 6));
    }
    return "unknown";
}

double processCpuSeconds() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    // User and system times are summed, each as seconds plus microseconds: 2 s and 500000 µs give
    // 2.5.
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long minorPageFaults() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
