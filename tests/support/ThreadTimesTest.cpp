// Tests of the accounting of a thread's time that the recordings rely on: another thread's hold of one of our locks,
// a core shared with a busy loop, the sleeps asked for and the file calls each come out as the program's or as the
// machine's, whatever else the machine is doing.
#include "support/ThreadTimes.h"

#include "platform/Mutex.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// What each row holds, spins or sleeps, in seconds, and the least of it each row must find where it belongs: a third
// less, for the moments around it. Whatever is booked where it does not belong stays under kStray.
constexpr double kHeld = 0.060;
constexpr double kFound = 0.040;
constexpr double kStray = 0.010;

pid_t ThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

double RunningSeconds()
{
    timespec Time;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Time);
    return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_nsec) * 1e-9;
}

// Keeps a processor busy until the calling thread has run Seconds on one, however long a busy machine makes that.
void Spin(double Seconds)
{
    const double Until = RunningSeconds() + Seconds;
    while (RunningSeconds() < Until)
    {
    }
}

void PinTo(int Core)
{
    cpu_set_t One;
    CPU_ZERO(&One);
    CPU_SET(Core, &One);
    sched_setaffinity(0, sizeof One, &One);
}

// The core, among those this process may use, that was idle longest over a tenth of a second.
int QuietestCore()
{
    const auto IdleTimes = [] {
        std::vector<unsigned long long> Idle(CPU_SETSIZE);
        std::ifstream Stat("/proc/stat");
        for (std::string Line; std::getline(Stat, Line);)
        {
            int Cpu = -1;
            unsigned long long User, Nice, System, IdleTime;
            if (std::sscanf(Line.c_str(), "cpu%d %llu %llu %llu %llu", &Cpu, &User, &Nice, &System, &IdleTime) == 5 &&
                Cpu >= 0 && Cpu < CPU_SETSIZE)
                Idle[static_cast<size_t>(Cpu)] = IdleTime;
        }
        return Idle;
    };
    cpu_set_t Mine;
    if (sched_getaffinity(0, sizeof Mine, &Mine) != 0) return 0;
    const std::vector<unsigned long long> Before = IdleTimes();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<unsigned long long> After = IdleTimes();
    const auto Idle = [&](int Cpu) { return After[static_cast<size_t>(Cpu)] - Before[static_cast<size_t>(Cpu)]; };
    int Quietest = -1;
    for (int Cpu = 0; Cpu < CPU_SETSIZE; ++Cpu)
        if (CPU_ISSET(Cpu, &Mine) && (Quietest < 0 || Idle(Cpu) > Idle(Quietest))) Quietest = Cpu;
    return Quietest < 0 ? 0 : Quietest;
}

// Returns once the thread Tid is blocked in the kernel (its state S or D), or after ten seconds.
void WaitUntilBlocked(pid_t Tid)
{
    const std::string Path = "/proc/self/task/" + std::to_string(Tid) + "/stat";
    for (int Look = 0; Look < 50000; ++Look)
    {
        std::ifstream Stat(Path);
        const std::string Text((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
        const size_t Name = Text.rfind(')');
        if (Name != std::string::npos && Name + 2 < Text.size() && (Text[Name + 2] == 'S' || Text[Name + 2] == 'D'))
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// A loop on a processor, pinned to one core, for as long as the object lives.
class CBusyLoop
{
public:
    explicit CBusyLoop(int Core)
        : m_Thread([this, Core] {
              PinTo(Core);
              while (!m_bStop.load(std::memory_order_relaxed))
              {
              }
          })
    {
    }
    ~CBusyLoop()
    {
        m_bStop = true;
        m_Thread.join();
    }
    CBusyLoop(const CBusyLoop&) = delete;
    CBusyLoop& operator=(const CBusyLoop&) = delete;

private:
    std::atomic<bool> m_bStop{false};
    std::thread m_Thread;
};

// Where the counted thread's time went between two readings, in seconds, and the report of it.
struct SSplit
{
    double Running = 0, Waiting = 0, OwnLocks = 0, Asleep = 0, Overslept = 0, FileSystem = 0, SoundOutput = 0;
    double Machine = 0, Program = 0;
    std::string Report;
};

SSplit Measured(const std::function<void()>& Act)
{
    const SThreadClocks Before = CountedThreadClocks();
    Act();
    const SThreadClocks After = CountedThreadClocks();
    SSplit Split;
    Split.Running = After.Times.Running - Before.Times.Running;
    Split.Waiting = After.Times.Waiting - Before.Times.Waiting;
    Split.OwnLocks = After.Waits.OwnLocks - Before.Waits.OwnLocks;
    Split.Asleep = After.Waits.Asleep - Before.Waits.Asleep;
    Split.Overslept = After.Waits.Overslept - Before.Waits.Overslept;
    Split.FileSystem = After.Waits.FileSystem - Before.Waits.FileSystem;
    Split.SoundOutput = After.Waits.SoundOutput - Before.Waits.SoundOutput;
    Split.Machine = MachineAdded(Before, After);
    Split.Program = After.Times.Wall - Before.Times.Wall - Split.Machine;
    Split.Report = WhereTimeWent(Before, After);
    return Split;
}

// Another thread takes something (Take) and gives it back (Give) kHeld seconds after the counted thread has blocked in
// Wait for it; the counted thread's time in Wait.
SSplit WaitForAnotherThread(const std::function<void()>& Take, const std::function<void()>& Give,
                            const std::function<void()>& Wait)
{
    const pid_t Waiter = ThreadId();
    std::atomic<int> Stage{0};
    std::thread Other([&] {
        Take();
        Stage = 1;
        while (Stage.load() < 2)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        WaitUntilBlocked(Waiter);
        std::this_thread::sleep_for(std::chrono::duration<double>(kHeld));
        Give();
    });
    while (Stage.load() < 1)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const SSplit Split = Measured([&] {
        Stage = 2;
        Wait();
    });
    Other.join();
    return Split;
}

// kHeld seconds of sleeps asked for, each about as long as a main loop's between two steps.
void SleepThreeTimes()
{
    for (int i = 0; i < 3; ++i)
        SleepCounted(static_cast<u32>(kHeld * 1000 / 3));
}

// A file whose every read keeps the processor kHeld seconds, with a moment off it halfway (a call that never leaves
// the processor is not looked at further).
FILE* SpinningFile()
{
    cookie_io_functions_t Calls = {};
    Calls.read = [](void*, char* pData, size_t Size) -> ssize_t {
        Spin(kHeld / 2);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        Spin(kHeld / 2);
        if (Size > 0) pData[0] = 'x';
        return Size > 0 ? 1 : 0;
    };
    return fopencookie(nullptr, "r", Calls);
}

// A row: what the counted thread does on the core chosen for it, the part of its time that must take at least kFound
// of it and whether that part is the machine's; optionally another part the row needs to show anything at all.
struct SRow
{
    const char* Name;
    std::function<SSplit(int Core)> Act;
    double SSplit::*Found;
    bool bMachines;
    double SSplit::*Needs = nullptr;
    const char* NeedsWhy = "";
};
} // namespace

// Another thread's hold of one of our locks is the program's wait, however the lock is taken; a core that a busy
// loop shares is a wait for a processor, the machine's; a sleep is the program's as long as it was asked for, and a
// sleep that ends on a core kept busy waits for a processor, not over the sleep; a file call that keeps the processor
// is running, not blocked, and one that waits for another's write is the machine's.
TEST(ThreadTimes, EachWaitIsBookedAsTheProgramsOrTheMachines)
{
    if (access("/proc/thread-self/schedstat", R_OK) != 0)
        GTEST_SKIP() << "the kernel keeps no scheduler statistics: no wait for a processor can be told";
    const std::vector<SRow> Rows = {
        {"another thread holds a std::mutex",
         [](int) {
             std::mutex Lock;
             return WaitForAnotherThread([&] { Lock.lock(); }, [&] { Lock.unlock(); },
                                         [&] { std::lock_guard<std::mutex> Guard(Lock); });
         },
         &SSplit::OwnLocks, false},
        {"another thread holds the engine's lock",
         [](int) {
             CMutex Lock;
             return WaitForAnotherThread([&] { Lock.Lock(); }, [&] { Lock.Unlock(); },
                                         [&] {
                                             Lock.Lock();
                                             Lock.Unlock();
                                         });
         },
#ifdef TAVOLIN_SHARED_ENGINE
         // The engine takes it inside its own library, which the wrapped calls do not reach: the wait is counted as
         // no kind, and stays the program's.
         &SSplit::Program, false},
#else
         &SSplit::OwnLocks, false},
#endif
        {"a busy loop shares the thread's core",
         [](int Core) {
             CBusyLoop Loop(Core);
             return Measured([] { Spin(kHeld); });
         },
         &SSplit::Waiting, true},
        {"sleeps asked for on a core of their own", [](int) { return Measured(SleepThreeTimes); }, &SSplit::Asleep,
         false},
        {"sleeps asked for on a core that a busy loop keeps",
         [](int Core) {
             CBusyLoop Loop(Core);
             // The loop keeps the core from the thread a while as each sleep ends: the thread is the one that waits.
             const sched_param Lowest = {};
             if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &Lowest) != 0)
                 setpriority(PRIO_PROCESS, static_cast<id_t>(ThreadId()), 19);
             // How long depends on where in the loop's turn each sleep ends: the sleeps go on (twenty at most) until
             // the waits add up to kFound.
             return Measured([] {
                 const double From = ThisThreadTimes().Waiting;
                 SleepThreeTimes();
                 for (int i = 0; i < 20 && ThisThreadTimes().Waiting - From < kFound; ++i)
                     SleepCounted(static_cast<u32>(kHeld * 1000 / 3));
             });
         },
         &SSplit::Asleep, false, &SSplit::Waiting,
         "the busy loop did not keep the processor from the thread as its sleeps ended: the row shows nothing"},
        {"a file call keeps the processor",
         [](int) {
             FILE* pFile = SpinningFile();
             char Byte = 0;
             const SSplit Split = Measured([&] { EXPECT_EQ(std::fread(&Byte, 1, 1, pFile), 1u); });
             std::fclose(pFile);
             return Split;
         },
         &SSplit::Running, false},
        {"a file call waits for another thread's write",
         [](int) {
             int Pipe[2];
             EXPECT_EQ(pipe(Pipe), 0);
             FILE* pRead = fdopen(Pipe[0], "r");
             char Byte = 0;
             const SSplit Split = WaitForAnotherThread([] {}, [&] { EXPECT_EQ(write(Pipe[1], "x", 1), 1); },
                                                       [&] { EXPECT_EQ(std::fread(&Byte, 1, 1, pRead), 1u); });
             std::fclose(pRead);
             close(Pipe[1]);
             return Split;
         },
         &SSplit::FileSystem, true},
    };
    const int Core = QuietestCore();
    const std::pair<const char*, double SSplit::*> Booked[] = {{"waiting for its locks", &SSplit::OwnLocks},
                                                               {"over its sleeps", &SSplit::Overslept},
                                                               {"in files", &SSplit::FileSystem},
                                                               {"in the sound output", &SSplit::SoundOutput}};
    for (const SRow& Row : Rows)
    {
        SCOPED_TRACE(Row.Name);
        SSplit Split;
        std::thread Counted([&] {
            PinTo(Core);
            CountThisThreadsWaits();
            Split = Row.Act(Core);
        });
        Counted.join();
        std::printf("%s on core %d: %s\n", Row.Name, Core, Split.Report.c_str());
        if (Row.Needs)
        {
            ASSERT_GE(Split.*Row.Needs, kStray * 2) << Row.NeedsWhy << " " << Split.Report;
        }
        EXPECT_GE(Split.*Row.Found, kFound) << Split.Report;
        if (Row.bMachines)
            EXPECT_GE(Split.Machine, kFound) << "the machine's wait is taken for the program's " << Split.Report;
        else
            EXPECT_GE(Split.Program, kFound) << "the program's time is taken for the machine's " << Split.Report;
        for (const auto& [Where, Part] : Booked)
            if (Part != Row.Found)
            {
                EXPECT_LT(Split.*Part, kStray) << "booked " << Where << ": " << Split.Report;
            }
    }
}
