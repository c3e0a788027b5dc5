/*
 * Asks the C runtime to hand its unused heap memory back to the system.
 */
#include "platform/free_memory.h"

#include <malloc.h>

void returnFreeMemory() {
    _heapmin();
}
