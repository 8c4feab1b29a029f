// The calling thread's time on a processor and its waits for one, as the scheduler counts them, what one thread
// waited for besides, and which of its time the machine added.
#pragma once

#include "foundation/Types.h"

#include <string>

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
// A sleep the thread asked for is the program's as long as it asked, the machine's beyond that.
struct SThreadWaits
{
    double SoundOutput = 0; // starting, stopping or deleting a source of the sound library
    double FileSystem = 0;  // opening, reading, writing, flushing, syncing or renaming a file
    double OwnLocks = 0;    // a lock of the program's (the sound streams' lock among them) that another thread held
    double Asleep = 0;      // in the sleeps of SleepCounted, as long as they asked
    double Overslept = 0;   // ... and beyond it
};

// From now on the calling thread's waits are counted, from zero; one thread of the process at a time: a thread
// counted later takes the place of the one before. The test programs are linked with these calls wrapped
// (CMakeLists.txt), so the code under test is not changed for it.
void CountThisThreadsWaits();
// The counted thread's totals so far.
SThreadWaits CountedThreadWaits();
// Sleeps as SDL_Delay does (a main loop's sleep); in the counted thread, counts the sleep. A sleep that ends when no
// processor is free waits for one: that is counted with the other waits for one, not as the sleep's.
void SleepCounted(u32 Milliseconds);

// The counted thread's clocks and totals, read by that thread.
struct SThreadClocks
{
    SThreadTimes Times;
    SThreadWaits Waits;
};
SThreadClocks CountedThreadClocks();

// Seconds the machine added to the counted thread between two readings: its waits for a processor that other threads
// had, its sleeps beyond what they asked, and its waits in the sound output and the files. The rest is the program's:
// its work, the sleeps it asked for, and its waits for its own locks and threads.
double MachineAdded(const SThreadClocks& Before, const SThreadClocks& After);
// Where the time between two readings went, in milliseconds, for a report: the machine's share, the program's, and
// each kind of wait within them.
std::string WhereTimeWent(const SThreadClocks& Before, const SThreadClocks& After);
