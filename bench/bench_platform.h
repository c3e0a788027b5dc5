#pragma once

#include <string>

// What the game bench needs from the system it runs on.

// Releases the current GL context, so that GL calls return at once without
// drawing, and makes it current again.
void releaseGlContext();
void restoreGlContext();

// The process's resident memory, as text with its unit.
std::string residentMemory();

// CPU time the whole process (every thread, the renderer's included) has used.
double processCpuSeconds();

// Page faults the process has taken that needed no disk: pages given back to
// the system and touched again.
long minorPageFaults();
