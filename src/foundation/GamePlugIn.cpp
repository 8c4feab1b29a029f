// The global plug-in list and the message broadcast.
#include "foundation/GamePlugIn.h"

void CGamePlugInList::Remove(CGamePlugIn* pPlugIn)
{
    const int Index = m_PlugIns.Find(pPlugIn, -1);
    if (Index >= 0) m_PlugIns.RemoveAt(static_cast<u32>(Index));
}

bool CGamePlugInList::SendMessage(CMessage* pMessage)
{
    bool bHandled = false;
    for (u32 Index = 0; Index < m_PlugIns.GetNumItems(); ++Index)
        bHandled = m_PlugIns[Index]->HandleMessage(pMessage) || bHandled;
    return bHandled;
}

CGamePlugInList& CGamePlugIn::GetPlugInList()
{
    // Never destroyed: plug-ins that are static objects of other files leave it while the program ends.
    static CGamePlugInList* s_pList = JNEW CGamePlugInList;
    return *s_pList;
}

CGamePlugIn::CGamePlugIn()
{
    GetPlugInList().Add(this);
}

CGamePlugIn::~CGamePlugIn()
{
    GetPlugInList().Remove(this);
}
