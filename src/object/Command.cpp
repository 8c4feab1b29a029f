// Command lists and the deferred command queue.
#include "object/Command.h"

namespace
{
// The lists executing now, innermost first. A member may destroy the window that owns the list (a message box's
// button whose command closes the box at once), and the list with it: the destructor marks it here, so the pass
// stops instead of reading the freed list. Main thread only.
struct SRunningList
{
    const CMultipleCommands* pList;
    bool bDestroyed;
    SRunningList* pOuter;
};
SRunningList* g_pRunningLists = nullptr;
} // namespace

CMultipleCommands::CMultipleCommands(CCommand* pFirst)
{
    if (pFirst) Add(pFirst);
}

CMultipleCommands::~CMultipleCommands()
{
    for (SRunningList* p = g_pRunningLists; p; p = p->pOuter)
        if (p->pList == this) p->bDestroyed = true;
    m_Commands.DeleteAll();
}

void CMultipleCommands::Execute()
{
    SRunningList Running{this, false, g_pRunningLists};
    g_pRunningLists = &Running;
    for (u32 i = 0; i < m_Commands.GetNumItems(); ++i)
    {
        m_Commands[i]->Execute();
        if (Running.bDestroyed) break;
    }
    g_pRunningLists = Running.pOuter;
}

bool CMultipleCommands::IsEnabled()
{
    for (u32 i = 0; i < m_Commands.GetNumItems(); ++i)
        if (!m_Commands[i]->IsEnabled()) return false;
    return true;
}

bool CMultipleCommands::HasEnableTest()
{
    for (u32 i = 0; i < m_Commands.GetNumItems(); ++i)
        if (m_Commands[i]->HasEnableTest()) return true;
    return false;
}

CCommandQueue& CCommandQueue::Instance()
{
    static CCommandQueue s_Queue;
    return s_Queue;
}

CCommandQueue::~CCommandQueue()
{
    while (m_Entries.GetNumItems() > 0)
        DeleteEntry(m_Entries.GetNumItems() - 1);
}

void CCommandQueue::DeleteEntry(u32 Index)
{
    SEntry* pEntry = m_Entries[Index];
    m_Entries.RemoveAt(Index);
    delete pEntry->pCommand;
    delete pEntry;
}

void CCommandQueue::Add(CCommand* pCommand, float Delay, int Count)
{
    m_Entries.Add(JNEW SEntry{pCommand, Delay, Delay, Count});
}

void CCommandQueue::Update(float Dt)
{
    // Entries added by a command run in this pass are advanced in the same pass.
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
    {
        SEntry* pEntry = m_Entries[i];
        pEntry->Remaining -= Dt;
        if (pEntry->Remaining > 0.f || pEntry->NumLeft <= 0) continue;
        do
        {
            --pEntry->NumLeft;
            // The interval is added, not assigned, so the schedule does not drift.
            pEntry->Remaining += pEntry->Interval;
            pEntry->pCommand->Execute();
        } while (pEntry->Remaining <= 0.f && pEntry->NumLeft > 0);
    }
    for (u32 i = m_Entries.GetNumItems(); i-- > 0;)
        if (m_Entries[i]->NumLeft <= 0) DeleteEntry(i);
}

void CCommandQueue::ExecuteAllNow()
{
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
    {
        SEntry* pEntry = m_Entries[i];
        while (pEntry->NumLeft > 0)
        {
            --pEntry->NumLeft;
            pEntry->pCommand->Execute();
        }
    }
    while (m_Entries.GetNumItems() > 0)
        DeleteEntry(m_Entries.GetNumItems() - 1);
}
