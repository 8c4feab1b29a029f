// Tests of the look-and-trail plug-in family on a ball: one of the family at a time, the look it gives.
#include "GameTestSupport.h"

#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BallPlugIn.h"
#include "game/Playfield.h"
#include "program/Tavolin.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/ShipTestContent.h"

#include <gtest/gtest.h>

namespace
{
// Two members of the family, as the fire and acid balls are.
class CTestFireBall : public CBallPlugInType1
{
    // The class adds nothing but its own class info, and that is what lets FindPlugIn tell it from
    // its sibling.
    DECLARE_CLASS_INFO(CTestFireBall)
    static void DeclareProperties() {}
};
IMPLEMENT_CLASS_INFO(CTestFireBall, CBallPlugInType1, 1.0f)

class CTestAcidBall : public CBallPlugInType1
{
    DECLARE_CLASS_INFO(CTestAcidBall)
    static void DeclareProperties() {}
};
IMPLEMENT_CLASS_INFO(CTestAcidBall, CBallPlugInType1, 1.0f)

int AddSequence(const char* Name)
{
    // Makes a sequence of one 6 by 6 frame at 16 bits and returns its index in the global list,
    // the form in which a plug-in names its look.
    CSequence* pSequence = JNEW CSequence;
    CFrame* pFrame = JNEW CFrame;
    pFrame->Create(6, 6, 16);
    pFrame->FillWithByte(0x7f);
    pSequence->AddFrame(pFrame, false, true);
    return g_SequenceList.AddItem(pSequence, Name);
}

// The fixture fills the global sequence list with distinct looks and puts balls into the world.
// Tests then add plug-ins and compare the sequence on the ball's sprite with the list's entry, by
// pointer.
class BallPlugIns : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        g_SequenceList.Init("Sequences", "Resources", 0);
        AddShipTestContent();
        AddSequence("!Blank"); // index 0 reads as none
        m_Ball = AddSequence("Ball");
        m_SmallBall = AddSequence("Small Ball");
        m_FireLook = AddSequence("Fire Look");
        m_AcidLook = AddSequence("Acid Look");
    }
    void TearDown() override
    {
        GameObjectTest::TearDown();
        // Sprite layers point at sequences in this list, so it is emptied after the base class has
        // cleared up the game objects.
        g_SequenceList.RemoveAll();
    }
    // Builds a moving ball by hand: the sprite gets its position and velocity, the AI is attached,
    // and the sprite joins the world's ball list.
    CBallAI* AddBall()
    {
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->SetPosition(CFPoint(300.0f, 300.0f));
        pSprite->m_Velocity = CFPoint(2.0f, -3.0f);
        CBallAI* pBall = JNEW CBallAI;
        pBall->AttachToSprite(pSprite, nullptr, false);
        GetWorld()->m_pBalls->AddSprite(pSprite);
        return pBall;
    }
    // Layer 0 carries the ball's own look, so this is the sequence a plug-in replaces.
    static CSequence* Look(CBallAI* pBall) { return pBall->GetSprite()->GetLayer(0)->m_pSequence; }

    int m_Ball = 0, m_SmallBall = 0, m_FireLook = 0, m_AcidLook = 0;
};
} // namespace

TEST_F(BallPlugIns, ANewMemberOfTheFamilyReplacesTheOldOneAndItsLook)
{
    CBallAI* pBall = AddBall();
    CTestAcidBall* pAcid = JNEW CTestAcidBall;
    pAcid->m_PrimarySequence = m_AcidLook;
    pBall->AddPlugIn(pAcid);
    EXPECT_EQ(Look(pBall), g_SequenceList.GetItem(m_AcidLook));
    CTestFireBall* pFire = JNEW CTestFireBall;
    pFire->m_PrimarySequence = m_FireLook;
    pBall->AddPlugIn(pFire);
    // Both classes derive from CBallPlugInType1, so the arriving fire plug-in pushes out the acid
    // one. pAcid must not be used after this.
    ASSERT_EQ(pBall->GetNumPlugIns(), 1u);
    EXPECT_EQ(pBall->GetPlugIn(0), pFire);
    EXPECT_EQ(Look(pBall), g_SequenceList.GetItem(m_FireLook));
    // Asking for the base class finds a derived plug-in, whereas asking for the replaced class
    // finds nothing.
    EXPECT_EQ(pBall->FindPlugIn(CBallPlugInType1::SGetClassInfo()), pFire);
    EXPECT_EQ(pBall->FindPlugIn(CTestAcidBall::SGetClassInfo()), nullptr);
    // Small, it shows the small ball unless the plug-in names a small look of its own.
    pBall->MakeSmall();
    EXPECT_EQ(Look(pBall), g_SequenceList.GetItem(m_SmallBall));
}

TEST_F(BallPlugIns, WithoutGeneratorsThereIsNoTrailAndWithoutAnOverlayNothingIsDrawn)
{
    CBallAI* pBall = AddBall();
    // The plug-in is added with no sequence, generator or overlay set, so updating and drawing it
    // should leave no trace.
    pBall->AddPlugIn(JNEW CTestFireBall);
    // A trail sprite put at the front of the foreground list would change its head, so the head is
    // remembered for comparison.
    const CSprite* pBefore = GetWorld()->m_pForegroundSprites->pHead;
    pBall->GetPlugIn(0)->Update(nullptr);
    EXPECT_EQ(GetWorld()->m_pForegroundSprites->pHead, pBefore);
    CFrame Dest;
    Dest.Create(64, 64, 16);
    // Starting from zeros, a drawn pixel shows up as a non-zero byte.
    Dest.FillWithByte(0);
    SBallPlugInDrawContext Context;
    Context.m_pDest = &Dest;
    pBall->GetPlugIn(0)->Draw(&Context);
    CRect All(0, 0, 64, 64);
    const u8* pBytes = Dest.GetBuffer(All);
    bool bAllZero = true;
    // At 16 bits a pixel takes two bytes, so the frame has 64 * 64 * 2 = 8192 bytes to check.
    for (int i = 0; i < 64 * 64 * 2; ++i)
        bAllZero = bAllZero && pBytes[i] == 0;
    EXPECT_TRUE(bAllZero);
}
