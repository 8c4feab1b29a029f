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

int CSequenceList::AddNewItem(const CJString&)
{
    m_pObjects.Add(JNEW CSequence);
    return static_cast<int>(m_pObjects.GetNumItems()) - 1;
}

void CSequenceList::RemoveAll()
{
    for (u32 i = 0; i < m_pObjects.GetNumItems(); ++i)
        delete m_pObjects[i];
    m_pObjects.FreeAll();
}
