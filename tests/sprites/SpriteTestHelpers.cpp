// Shared pieces of the sprite tests.
#include "sprites/SpriteTestHelpers.h"

#include "blit/BlitType.h"
#include "foundation/Debug.h"
#include "foundation/VirtualArray.h"

// Builds filled sequences that are listed for one test, lets a test hook into a behaviour's
// update, and replays a recorder's own stream into a frame. The fixture readies the blitters first
// and empties g_SequenceList afterwards.
IMPLEMENT_CLASS_INFO(CTestAI, CSpriteAI, 1.0f)
IMPLEMENT_CLASS_INFO(CMarkerAI, CSpriteAI, 1.0f)

CSequence* MakeSequence(const char* Name, int Frames, int W, int H, int Depth, int Fill)
{
    CSequence* pSequence = JNEW CSequence;
    g_SequenceList.AddItem(pSequence, Name);
    for (int i = 0; i < Frames; ++i)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(W, H, Depth);
        pFrame->FillWithByte(Fill);
        pSequence->AddFrame(pFrame, false, false);
    }
    pSequence->SetFramesPerSecond(20.0f);
    return pSequence;
}

int SequenceIndex(CSequence* pSequence)
{
    return g_SequenceList.FindIndexOfObject(pSequence);
}

void CTestAI::Update(CSprite* pWhich, int Context)
{
    ++m_Updates;
    if (m_pOnUpdate)
    {
        // A hook takes the place of the rest of the chain: UpdateNext is not reached while one is
        // set.
        m_pOnUpdate(pWhich, m_pContext);
        return;
    }
    UpdateNext(pWhich, Context);
}

bool CTestRecorder::PlayBack(CFrameInterface* pTarget)
{
    // The state changes before the first block is read, so GetState no longer answers recording
    // while blocks are played.
    m_State = STATE_PLAYING_BACK;
    m_pTarget = pTarget;
    CDataReadScope Scope("Demo");
    while (m_Stream.CanRead(1))
        if (!m_Stream.ProcessNextBlock() || Scope.HasFailed()) return false;
    return !Scope.HasFailed();
}

void SpriteTest::SetUp()
{
    InitBlitters();
    SetGameBitDepth(16);
}

void SpriteTest::TearDown()
{
    SetSpriteDemoRecorder(nullptr);
    g_SequenceList.RemoveAll();
    SetGameBitDepth(16);
}
