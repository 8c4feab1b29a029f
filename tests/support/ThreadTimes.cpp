// The calling thread's scheduler statistics, read from /proc.
#include "support/ThreadTimes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

SThreadTimes ThisThreadTimes()
{
    // Opened afresh: a file kept open would read another thread's figures when called from another thread.
    SThreadTimes Times;
    const int File = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (File < 0) return Times;
    char Text[128];
    const ssize_t Length = read(File, Text, sizeof Text - 1);
    close(File);
    if (Length <= 0) return Times;
    Text[Length] = 0;
    unsigned long long Running = 0, Waiting = 0;
    if (std::sscanf(Text, "%llu %llu", &Running, &Waiting) != 2) return Times;
    Times.Running = static_cast<double>(Running) * 1e-9;
    Times.Waiting = static_cast<double>(Waiting) * 1e-9;
    return Times;
}
