// The thread's scheduler statistics, read from /proc, the counted thread's waits in the calls that the test programs
// are linked to wrap and in its sleeps, and the machine's share of them.
#include "support/ThreadTimes.h"

#include <AL/al.h>
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

// The calls the linker hands to the wrappers below (--wrap): __real_ names the call itself.
extern "C"
{
    void __real_alSourcePlay(ALuint Source);
    void __real_alSourceStop(ALuint Source);
    void __real_alDeleteSources(ALsizei Count, const ALuint* pSources);
    FILE* __real_fopen(const char* pPath, const char* pMode);
    int __real_fclose(FILE* pStream);
    size_t __real_fread(void* pData, size_t Size, size_t Count, FILE* pStream);
    size_t __real_fwrite(const void* pData, size_t Size, size_t Count, FILE* pStream);
    int __real_fseek(FILE* pStream, long Offset, int Whence);
    int __real_fflush(FILE* pStream);
    ssize_t __real_pread(int File, void* pData, size_t Count, off_t Offset);
    int __real_fsync(int File);
    int __real_rename(const char* pFrom, const char* pTo);
    int __real_pthread_mutex_lock(pthread_mutex_t* pMutex);
    int __real_SDL_mutexP(SDL_mutex* pMutex);
}

namespace
{
unsigned long long Nanoseconds(clockid_t Clock)
{
    timespec Time;
    clock_gettime(Clock, &Time);
    return static_cast<unsigned long long>(Time.tv_sec) * 1000000000ULL + static_cast<unsigned long long>(Time.tv_nsec);
}

// The thread's waits for a processor so far, in nanoseconds, from its statistics file: the scheduler adds each wait as
// the thread gets a processor, so the figure is whole while the thread runs. (Its time on a processor is taken from
// the thread's clock instead: the file's figure leaves out the current turn on a processor.)
bool ReadWaiting(int File, unsigned long long* pWaiting)
{
    char Text[128];
    const ssize_t Length = __real_pread(File, Text, sizeof Text - 1, 0);
    if (Length <= 0) return false;
    Text[Length] = 0;
    unsigned long long Running = 0;
    return std::sscanf(Text, "%llu %llu", &Running, pWaiting) == 2;
}

// The three clocks of the thread whose statistics file File is, in nanoseconds, read together: when a wait for a
// processor fell between the readings (a system call may end in one), they are read again, so that no wait is ever
// counted on one clock and not on the other.
struct STimes
{
    unsigned long long Wall = 0, Running = 0, Waiting = 0;
};

STimes ReadTimes(int File)
{
    STimes Times;
    unsigned long long Before = 0;
    const bool bWaits = ReadWaiting(File, &Before);
    for (int Tries = 0;; ++Tries)
    {
        Times.Wall = Nanoseconds(CLOCK_MONOTONIC);
        Times.Running = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
        if (!bWaits || !ReadWaiting(File, &Times.Waiting) || Times.Waiting == Before || Tries == 10) return Times;
        Before = Times.Waiting;
    }
}

// The counted thread's statistics file (opened by it, so it keeps reading that thread's), its totals, and its waits
// for a processor as last read with the count of its switches off a processor then: the waits change only across a
// switch, so a call that starts with the same count needs no reading of the file. All touched by that thread only.
// A thread is counted while the generation it was counted in is the latest.
std::atomic<int> g_CountedGeneration{0};
thread_local int t_CountedGeneration = -1;
int g_CountedFile = -1;
SThreadWaits g_Waits;
long g_KnownSwitches = -1;
unsigned long long g_KnownWaiting = 0;

bool IsCounted()
{
    return t_CountedGeneration == g_CountedGeneration.load(std::memory_order_relaxed);
}

// The calling thread's switches off a processor so far.
long Switches()
{
    rusage Usage;
    getrusage(RUSAGE_THREAD, &Usage);
    return Usage.ru_nvcsw + Usage.ru_nivcsw;
}

// The counted thread's waits for a processor as of Switches (read again while a switch falls within the reading).
unsigned long long KnownWaiting(long Count)
{
    while (Count != g_KnownSwitches)
    {
        ReadWaiting(g_CountedFile, &g_KnownWaiting);
        g_KnownSwitches = Count;
        Count = Switches();
    }
    return g_KnownWaiting;
}

// Adds to one total the time the counted thread spent blocked in a call: the wall clock's time less the time on a
// processor and the waits for one. Cheap when the call did not leave the processor, which a call that reads from
// the file system's cache or takes a free lock does not: the calls are many. Other threads' calls pass untimed.
class CBlockedIn
{
public:
    explicit CBlockedIn(double SThreadWaits::*pKind) : m_pKind(IsCounted() ? pKind : nullptr)
    {
        if (!m_pKind) return;
        m_Switches = Switches();
        m_Waiting = KnownWaiting(m_Switches);
        m_Running = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
        m_Wall = Nanoseconds(CLOCK_MONOTONIC);
    }
    ~CBlockedIn()
    {
        if (!m_pKind) return;
        const unsigned long long Wall = Nanoseconds(CLOCK_MONOTONIC);
        const long Count = Switches();
        // A call that never left the processor was not blocked.
        if (Count == m_Switches) return;
        const unsigned long long Running = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
        const long long Blocked = static_cast<long long>(Wall - m_Wall) - static_cast<long long>(Running - m_Running) -
                                  static_cast<long long>(KnownWaiting(Count) - m_Waiting);
        if (Blocked > 0) g_Waits.*m_pKind += static_cast<double>(Blocked) * 1e-9;
    }
    CBlockedIn(const CBlockedIn&) = delete;
    CBlockedIn& operator=(const CBlockedIn&) = delete;

private:
    double SThreadWaits::*m_pKind;
    unsigned long long m_Wall = 0, m_Running = 0, m_Waiting = 0;
    long m_Switches = 0;
};
} // namespace

SThreadTimes ThisThreadTimes()
{
    // Opened afresh: a file kept open would read another thread's figures when called from another thread.
    const int File = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    const STimes Read = ReadTimes(File);
    if (File >= 0) close(File);
    SThreadTimes Times;
    Times.Wall = static_cast<double>(Read.Wall) * 1e-9;
    Times.Running = static_cast<double>(Read.Running) * 1e-9;
    Times.Waiting = static_cast<double>(Read.Waiting) * 1e-9;
    return Times;
}

void CountThisThreadsWaits()
{
    // The thread counted before, if any, is counted no more from here.
    const int Generation = g_CountedGeneration.fetch_add(1) + 1;
    if (g_CountedFile >= 0) close(g_CountedFile);
    g_CountedFile = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    g_Waits = SThreadWaits();
    g_KnownSwitches = -1;
    unsigned long long Waiting = 0;
    t_CountedGeneration = ReadWaiting(g_CountedFile, &Waiting) ? Generation : -1;
}

SThreadWaits CountedThreadWaits()
{
    return g_Waits;
}

void SleepCounted(u32 Milliseconds)
{
    if (!IsCounted())
    {
        SDL_Delay(Milliseconds);
        return;
    }
    const SThreadTimes From = ThisThreadTimes();
    SDL_Delay(Milliseconds);
    // Asleep is the time off a processor and not waiting for one: a sleep that ends when no processor is free waits
    // for one, which the waits for a processor count already.
    const double Asleep = ThisThreadTimes().BlockedSince(From), Asked = Milliseconds / 1000.0;
    g_Waits.Asleep += std::min(Asleep, Asked);
    g_Waits.Overslept += std::max(0.0, Asleep - Asked);
}

SThreadClocks CountedThreadClocks()
{
    SThreadClocks Clocks;
    Clocks.Times = ThisThreadTimes();
    Clocks.Waits = CountedThreadWaits();
    return Clocks;
}

double MachineAdded(const SThreadClocks& Before, const SThreadClocks& After)
{
    const SThreadWaits &From = Before.Waits, &To = After.Waits;
    return After.Times.Waiting - Before.Times.Waiting + To.Overslept - From.Overslept + To.SoundOutput -
           From.SoundOutput + To.FileSystem - From.FileSystem;
}

std::string WhereTimeWent(const SThreadClocks& Before, const SThreadClocks& After)
{
    const auto Ms = [](double Earlier, double Later) { return (Later - Earlier) * 1000.0; };
    const SThreadWaits &From = Before.Waits, &To = After.Waits;
    const double Wall = Ms(Before.Times.Wall, After.Times.Wall),
                 Running = Ms(Before.Times.Running, After.Times.Running);
    const double Blocked = After.Times.BlockedSince(Before.Times) * 1000.0;
    const double Asleep = Ms(From.Asleep, To.Asleep), Overslept = Ms(From.Overslept, To.Overslept);
    const double Sound = Ms(From.SoundOutput, To.SoundOutput), Files = Ms(From.FileSystem, To.FileSystem);
    const double Locks = Ms(From.OwnLocks, To.OwnLocks);
    const double Machine = MachineAdded(Before, After) * 1000.0;
    char Text[512];
    std::snprintf(Text, sizeof Text,
                  "(%.1f ms on the clock, %.1f ms of it on a processor; the machine's %.1f ms: %.1f waiting for a "
                  "processor, %.1f over the loop's sleeps, %.1f in the sound output, %.1f in files; the program's "
                  "%.1f ms: %.1f running, %.1f in the sleeps it asked for, %.1f waiting for its locks, %.1f blocked "
                  "elsewhere)",
                  Wall, Running, Machine, Ms(Before.Times.Waiting, After.Times.Waiting), Overslept, Sound, Files,
                  Wall - Machine, Running, Asleep, Locks, Blocked - Asleep - Overslept - Sound - Files - Locks);
    return Text;
}

extern "C"
{
    // The sound library's calls that change which sources its mixer plays wait for the mixer's lock, which it holds
    // while it mixes an update.
    void __wrap_alSourcePlay(ALuint Source)
    {
        CBlockedIn Wait(&SThreadWaits::SoundOutput);
        __real_alSourcePlay(Source);
    }

    void __wrap_alSourceStop(ALuint Source)
    {
        CBlockedIn Wait(&SThreadWaits::SoundOutput);
        __real_alSourceStop(Source);
    }

    void __wrap_alDeleteSources(ALsizei Count, const ALuint* pSources)
    {
        CBlockedIn Wait(&SThreadWaits::SoundOutput);
        __real_alDeleteSources(Count, pSources);
    }

    FILE* __wrap_fopen(const char* pPath, const char* pMode)
    {
        CBlockedIn Wait(&SThreadWaits::FileSystem);
        return __real_fopen(pPath, pMode);
    }

    int __wrap_fclose(FILE* pStream)
    {
        CBlockedIn Wait(&SThreadWaits::FileSystem);
        return __real_fclose(pStream);
    }

    size_t __wrap_fread(void* pData, size_t Size, size_t Count, FILE* pStream)
    {
        CBlockedIn Wait(&SThreadWaits::FileSystem);
        return __real_fread(pData, Size, Count, pStream);
    }

    size_t __wrap_fwrite(const void* pData, size_t Size, size_t Count, FILE* pStream)
    {
        CBlockedIn Wait(&SThreadWaits::FileSystem);
        return __real_fwrite(pData, Size, Count, pStream);
    }

    int __wrap_fseek(FILE* pStream, long Offset, int Whence)
    {
        CBlockedIn Wait(&SThreadWaits::FileSystem);
        return __real_fseek(pStream, Offset, Whence);
    }

    int __wrap_fflush(FILE* pStream)
    {
        CBlockedIn Wait(&SThreadWaits::FileSystem);
        return __real_fflush(pStream);
    }

    ssize_t __wrap_pread(int File, void* pData, size_t Count, off_t Offset)
    {
        CBlockedIn Wait(&SThreadWaits::FileSystem);
        return __real_pread(File, pData, Count, Offset);
    }

    int __wrap_fsync(int File)
    {
        CBlockedIn Wait(&SThreadWaits::FileSystem);
        return __real_fsync(File);
    }

    int __wrap_rename(const char* pFrom, const char* pTo)
    {
        CBlockedIn Wait(&SThreadWaits::FileSystem);
        return __real_rename(pFrom, pTo);
    }

    // A lock of the program's: timed only when another thread holds it.
    int __wrap_pthread_mutex_lock(pthread_mutex_t* pMutex)
    {
        if (!IsCounted() || pthread_mutex_trylock(pMutex) != 0)
        {
            CBlockedIn Wait(&SThreadWaits::OwnLocks);
            return __real_pthread_mutex_lock(pMutex);
        }
        return 0;
    }

    int __wrap_SDL_mutexP(SDL_mutex* pMutex)
    {
        CBlockedIn Wait(&SThreadWaits::OwnLocks);
        return __real_SDL_mutexP(pMutex);
    }
}
