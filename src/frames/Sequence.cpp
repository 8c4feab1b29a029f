// CSequence and the sequence list: their frame and item tables.
#include "frames/Sequence.h"

#include "frames/Frame.h"

CSequenceList g_SequenceList;

CSequence::~CSequence()
{
    for (u32 i = 0; i < m_Frames.GetNumItems(); ++i)
        delete m_Frames[i];
}

void CSequence::AddFrame(CFrame* pFrame, bool, bool)
{
    m_Frames.Add(pFrame);
    m_NumFrames = static_cast<int>(m_Frames.GetNumItems());
}

int CSequenceList::AddNewItem(const CJString& Name)
{
    m_pObjects.Add(JNEW CSequence);
    m_Names.Add(Name);
    return static_cast<int>(m_pObjects.GetNumItems()) - 1;
}

int CSequenceList::FindIndexOfObject(const CSequence* pSequence) const
{
    for (u32 i = 0; i < m_pObjects.GetNumItems(); ++i)
        if (m_pObjects[i] == pSequence) return static_cast<int>(i);
    return -1;
}

const char* CSequenceList::GetItemName(int Index)
{
    return static_cast<u32>(Index) < m_Names.GetNumItems() ? m_Names[static_cast<u32>(Index)].GetpChars() : nullptr;
}

void CSequenceList::RemoveAll()
{
    for (u32 i = 0; i < m_pObjects.GetNumItems(); ++i)
        delete m_pObjects[i];
    m_pObjects.FreeAll();
    m_Names.RemoveAll();
}
