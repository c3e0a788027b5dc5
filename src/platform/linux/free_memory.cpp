/*
 * Linux: malloc_trim(0) asks glibc to release free heap memory, keeping no padding.
 */
#include "platform/free_memory.h"

#include <malloc.h>

void returnFreeMemory() {
    malloc_trim(0);
}
