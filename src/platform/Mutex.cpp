// CMutex over the platform's lock implementation.
#include "platform/Mutex.h"

#include "platform/HalSystem.h"

// Forwards locking to an implementation object that it creates, owns and deletes, one for each
// CMutex.
CMutex::CMutex() : m_pImplementation(HalCreateMutexImplementation(__FILE__, __LINE__)) {}

CMutex::~CMutex()
{
    delete m_pImplementation;
}

void CMutex::Lock()
{
    m_pImplementation->Lock();
}

void CMutex::Unlock()
{
    m_pImplementation->Unlock();
}
