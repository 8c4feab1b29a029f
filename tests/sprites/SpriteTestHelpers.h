// Shared pieces of the sprite tests: sequences of plain frames, a behaviour that counts and answers what the tests
// need, a recorder of demo blocks, and the fixture that sets up the blitters.
#pragma once

#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "math/Polygon2D.h"
#include "object/NetworkMessageStream.h"
#include "sprites/SpriteAI.h"
#include "sprites/SpriteHooks.h"

#include <gtest/gtest.h>

// A new sequence of g_SequenceList with Frames frames of W x H at Depth, every byte set to Fill.
CSequence* MakeSequence(const char* Name, int Frames, int W, int H, int Depth, int Fill = 0x55);
// The index of the sequence in g_SequenceList.
int SequenceIndex(CSequence* pSequence);

// Counts its calls, gives a polygon and a pass-through answer, and may run an action of the test on update.
class CTestAI : public CSpriteAI
{
    DECLARE_CLASS_INFO(CTestAI)
    static void DeclareProperties() {}

public:
    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override {}
    void Draw(CSprite*, CFrameInterface*) override { ++m_Draws; }
    CPolygon2D* GetCollisionPolygon(CSprite* pSprite) override
    {
        return m_pPolygon ? m_pPolygon : CSpriteAI::GetCollisionPolygon(pSprite);
    }
    bool PassesThrough(CSprite* pThis, CSprite* pOther, const CMoveVector& Move) override
    {
        return m_bPassThrough || CSpriteAI::PassesThrough(pThis, pOther, Move);
    }

    int m_Updates = 0;
    int m_Draws = 0;
    CPolygon2D* m_pPolygon = nullptr;
    bool m_bPassThrough = false;
    void (*m_pOnUpdate)(CSprite* pWhich, void* pContext) = nullptr;
    void* m_pContext = nullptr;
};

// A second behaviour class for the chain look-ups.
class CMarkerAI : public CSpriteAI
{
    DECLARE_CLASS_INFO(CMarkerAI)
    static void DeclareProperties() {}

public:
    void Update(CSprite* pWhich, int Context) override { UpdateNext(pWhich, Context); }
    void SyncCheck() override {}
};

// Records into its own stream while its state is recording, and draws played-back blocks into a target.
class CTestRecorder : public CSpriteDemoRecorder
{
public:
    CTestRecorder()
    {
        m_Stream.ResetRemapManagers();
        m_Stream.AddRegisteredBlockReaders(3);
    }
    int GetState() override { return m_State; }
    CNetworkMessageStream* GetStream() override { return &m_Stream; }
    CFrameInterface* GetPlaybackTarget() override { return m_pTarget; }
    // Plays every block recorded; false when one could not be read.
    bool PlayBack(CFrameInterface* pTarget);

    int m_State = STATE_RECORDING;
    CNetworkMessageStream m_Stream;
    CFrameInterface* m_pTarget = nullptr;
};

class SpriteTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
