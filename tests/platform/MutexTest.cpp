// Tests of the engine's recursive lock.
#include "platform/Mutex.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CMutex, OwnerMayLockAgainAndOthersWait)
{
    CMutex Mutex;
    int Counter = 0;
    Mutex.Lock();
    Mutex.Lock();
    std::thread Other([&] {
        for (int i = 0; i < 1000; ++i)
        {
            Mutex.Lock();
            ++Counter;
            Mutex.Unlock();
        }
    });
    // The other thread cannot count while the lock is held twice here.
    for (int i = 0; i < 1000; ++i)
        ++Counter;
    EXPECT_EQ(Counter, 1000);
    Mutex.Unlock();
    Mutex.Unlock();
    Other.join();
    EXPECT_EQ(Counter, 2000);
}
