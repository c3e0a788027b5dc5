#pragma once

// Hands the heap's free pages back to the system. The renderer's frames
// allocate and free large blocks; once the screen is still, nothing will
// reuse them soon.
void returnFreeMemory();
