// The calling thread's time on a processor and its waits for one, as the scheduler counts them, and what one thread
// waited for besides.
#pragma once

struct SThreadTimes
{
    double Wall = 0;    // seconds on the monotonic clock
    double Running = 0; // seconds on a processor
    double Waiting = 0; // seconds ready to run while other threads had the processors

    // Seconds since Earlier that the thread was neither on a processor nor ready for one: asleep or blocked.
    double BlockedSince(const SThreadTimes& Earlier) const
    {
        return Wall - Earlier.Wall - (Running - Earlier.Running) - (Waiting - Earlier.Waiting);
    }
};

// The calling thread's clocks, read together (no wait for a processor falls between the readings); no waits where the
// kernel keeps no scheduler statistics. A picture late by the waiting was late for the machine, not for the program.
SThreadTimes ThisThreadTimes();

// Seconds a thread was blocked (neither on a processor nor ready for one) inside calls of each kind. The sound
// output's calls that wait for its mixer and the file system's calls wait for what the machine's devices and other
// processes do; the program's own locks are counted to say where the program's time went, and stay the program's.
struct SThreadWaits
{
    double SoundOutput = 0; // starting, stopping or deleting a source of the sound library
    double FileSystem = 0;  // opening, reading, writing, flushing, syncing or renaming a file
    double OwnLocks = 0;    // a lock of the program's (the sound streams' lock among them) that another thread held
};

// From now on the calling thread's waits are counted; one thread of the process at a time. The test programs are
// linked with these calls wrapped (CMakeLists.txt), so the code under test is not changed for it.
void CountThisThreadsWaits();
// The counted thread's totals so far.
SThreadWaits CountedThreadWaits();
