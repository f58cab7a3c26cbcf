// The clock that the program's waits and bounded looks measure by.
#include "platform/platform.h"

#include <ctime>

long MonotonicMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}
