// CMutex: the engine's recursive lock, over the platform layer's lock implementation.
#pragma once

class CMutexImplementation;

class CMutex
{
public:
    CMutex();
    ~CMutex();
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    // The owning thread may lock again; it unlocks as often as it locked.
    void Lock();
    void Unlock();

private:
    CMutexImplementation* m_pImplementation;
};
