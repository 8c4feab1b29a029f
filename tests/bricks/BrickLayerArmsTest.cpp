// The arm brick layer on hand-placed bricks: the arms' bands, their speed ramp, skipping and arms that cannot move.
#include "bricks/BrickLayerArms.h"

#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/Playfield.h"
#include "properties/PObjectProperty.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Builds plain bricks at their places, hidden.
class CPlacedLayout : public CBrickLayout
{
public:
    // The base builds first and the bricks are added afterwards. They enter the list in the order
    // of m_Places, which is what lets the tests address them by index.
    void BuildPlayfield(bool Hidden) override
    {
        CBrickLayout::BuildPlayfield(Hidden);
        for (const CFPoint& Place : m_Places)
        {
            CLayeredSprite* pSprite = JNEW CLayeredSprite;
            pSprite->SetPosition(Place);
            pSprite->AddAI(JNEW CBrickBase);
            pSprite->SetVisible(!Hidden);
            GetPlayfield()->m_pBricks->AddSprite(pSprite);
        }
    }
    std::vector<CFPoint> m_Places;
};

class BrickLayerArms : public DataRootTest
{
protected:
    // The sequences have to be in the list before any arm is given an index into it, and the
    // playfield has to be registered before the layer starts.
    void SetUp() override
    {
        DataRootTest::SetUp();
        g_SequenceList.Init("Sequences", "Resources", 0);
        AddSequence("!None", 1, false);
        // Ten frames whose tips run from x 40 to 490 in steps of 50, level with the arm's height.
        m_ArmSequence = AddSequence("Arm", 10, true);
        m_NoFrames = AddSequence("Empty", 0, false);
        m_pPlayfield.reset(JNEW CPlayfield);
        SetPlayfield(m_pPlayfield.get());
        GetStats()->Reset();
        m_pLayer.reset(JNEW CBrickLayerArms);
    }
    // Taken down in reverse: the layer works on the playfield's bricks and its arms on the
    // sequences, so it goes before both.
    void TearDown() override
    {
        m_pLayer.reset();
        m_pPlayfield.reset();
        SetPlayfield(nullptr);
        GetStats()->Reset();
        g_SequenceList.RemoveAll();
        DataRootTest::TearDown();
    }
    // Returns the index in the global list, which is what an arm stores. With 0 frames the
    // sequence is valid but gives an arm nothing to move through.
    static int AddSequence(const char* Name, int Frames, bool bCoordinates)
    {
        CSequence* pSequence = JNEW CSequence;
        for (int i = 0; i < Frames; ++i)
        {
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(4, 4, 16);
            pSequence->AddFrame(pFrame, false, false);
        }
        if (bCoordinates)
        {
            CSequenceOfCoordinates* pCoordinates = JNEW CSequenceOfCoordinates;
            // One tip position per frame: frame 0 reaches x 40, frame 3 reaches 190 and frame 9
            // reaches 490.
            for (int i = 0; i < Frames; ++i)
                pCoordinates->m_Coordinates.Add(CPoint(40 + 50 * i, 0));
            static_cast<CPObjectProperty*>(GetSequenceOfCoordinatesProperty())
                ->SetDynamicObject(pSequence, pCoordinates);
        }
        return g_SequenceList.AddItem(pSequence, Name);
    }
    // The band runs from Left up to but not including Right. The arm is handed to the layer and is
    // not deleted here; a negative Sequence stands for the ten-frame one.
    CBrickLayerArm* AddArm(int Left, int Right, int Sequence = -1)
    {
        CBrickLayerArm* pArm = JNEW CBrickLayerArm;
        pArm->m_ArmSequence = Sequence < 0 ? m_ArmSequence : Sequence;
        pArm->m_LeftBounds = Left;
        pArm->m_RightBounds = Right;
        m_pLayer->AddArm(pArm);
        return pArm;
    }
    // Starting the layer also builds the bricks through the layout, so Brick() has something to
    // return from here on.
    void Start(std::vector<CFPoint> Places)
    {
        m_Layout.m_Places = std::move(Places);
        m_pLayer->Start(&m_Layout);
    }
    // The limit turns a machine that does not finish into a failed check instead of a test that
    // hangs.
    void RunToEnd()
    {
        for (int i = 0; i < 20000 && m_pLayer->IsActive(); ++i)
            m_pLayer->Update();
    }
    // Null when the index is past the end of the list. IsVisible does not check for that, so
    // callers have to stay within the bricks they placed.
    CSprite* Brick(int Index) const
    {
        CSprite* pSprite = m_pPlayfield->m_pBricks->pHead;
        for (int i = 0; i < Index && pSprite; ++i)
            pSprite = pSprite->pNext;
        return pSprite;
    }
    static bool IsVisible(const CSprite* pSprite) { return (pSprite->m_Flags & SPRITE_FLAG_VISIBLE) != 0; }
    bool HasBall() const { return m_pPlayfield->m_pBalls->pHead != nullptr; }

    int m_ArmSequence = 0;
    int m_NoFrames = 0;
    std::unique_ptr<CPlayfield> m_pPlayfield;
    std::unique_ptr<CBrickLayerArms> m_pLayer;
    CPlacedLayout m_Layout;
};
} // namespace

TEST_F(BrickLayerArms, EachArmLaysTheBricksOfItsBandWhoseLeftEdgeItIncludes)
{
    CBrickLayerArm* pLeft = AddArm(0, 300);
    CBrickLayerArm* pRight = AddArm(300, 600);
    // The bricks at 100 and 299.5 fall to the left arm, those at 300 and 450 to the right one. The
    // one at 600 sits on the right arm's excluded edge and belongs to neither.
    Start({{100, 200}, {300, 250}, {299.5f, 300}, {600, 100}, {450, 500}});
    EXPECT_TRUE(m_pLayer->IsActive());
    ASSERT_NE(pLeft->GetCurrentBrick(), nullptr);
    std::vector<bool> SeenBeforeEnd(5, false);
    for (int i = 0; i < 20000 && m_pLayer->IsActive(); ++i)
    {
        m_pLayer->Update();
        // The finishing update reveals every brick, so looking after it would hide which ones an
        // arm had really laid.
        if (!m_pLayer->IsActive()) break;
        for (int b = 0; b < 5; ++b)
            SeenBeforeEnd[b] = SeenBeforeEnd[b] || IsVisible(Brick(b));
    }
    EXPECT_FALSE(m_pLayer->IsActive());
    EXPECT_EQ(pLeft->GetBricksLaid(), 2u);
    EXPECT_EQ(pRight->GetBricksLaid(), 2u);
    EXPECT_TRUE(SeenBeforeEnd[0] && SeenBeforeEnd[1] && SeenBeforeEnd[2] && SeenBeforeEnd[4]);
    // In no band: shown only when the machine finished.
    EXPECT_FALSE(SeenBeforeEnd[3]);
    EXPECT_TRUE(IsVisible(Brick(3)));
    EXPECT_TRUE(HasBall());
    // The height at which an arm parks after finishing its work; a skipped arm is put at 999
    // instead.
    EXPECT_EQ(pLeft->GetHeight(), 720.0f);
}

TEST_F(BrickLayerArms, TheArmReachesEachBrickWithTheTipOverItAndRampsOnlyAfterTheFifth)
{
    CBrickLayerArm* pArm = AddArm(0, 626);
    std::vector<CFPoint> Places;
    // The x positions fall exactly on the tips of frames 0 to 4, so a brick at 190 calls for frame
    // 3.
    for (int i = 0; i < 8; ++i)
        Places.push_back(CFPoint(40.0f + 50.0f * static_cast<float>(i % 5), 100.0f + 40.0f * static_cast<float>(i)));
    Start(Places);
    bool bRamped = false;
    for (int i = 0; i < 20000 && m_pLayer->IsActive(); ++i)
    {
        // Count and target are read before the update, because laying a brick raises the one and
        // moves the other on to the next brick. The update that lays the fifth brick starts with 4
        // laid and still ends at speed 1.0; the one after it gives 1.04.
        const u32 LaidBefore = pArm->GetBricksLaid();
        CBrickBase* pTarget = pArm->GetCurrentBrick();
        m_pLayer->Update();
        if (LaidBefore <= 4)
            ASSERT_EQ(pArm->GetSpeed(), 1.0f) << LaidBefore << " laid";
        else if (!bRamped)
        {
            EXPECT_FLOAT_EQ(pArm->GetSpeed(), 1.04f);
            bRamped = true;
        }
        // A brick is laid where the arm's tip stands: frame and height reached.
        if (pArm->GetBricksLaid() == LaidBefore + 1 && pTarget)
        {
            // The laid brick is still in the list, so its place can be read after the arm has
            // turned to another one.
            const CFPoint Place = pTarget->GetSprite()->m_Position;
            EXPECT_NEAR(pArm->GetFrame(), (Place.x - 40.0f) / 50.0f, 0.1f);
            EXPECT_NEAR(pArm->GetHeight(), Place.y, 0.1f);
        }
    }
    EXPECT_TRUE(bRamped);
    EXPECT_EQ(pArm->GetBricksLaid(), 8u);
}

TEST_F(BrickLayerArms, SkipStopsEveryArmAtOnceAndRevealsTheRest)
{
    CBrickLayerArm* pLeft = AddArm(0, 300);
    CBrickLayerArm* pRight = AddArm(300, 626);
    Start({{100, 200}, {400, 200}, {200, 400}});
    for (int i = 0; i < 10; ++i)
        m_pLayer->Update();
    // Both arms must be in the middle of their work, or the skip would have nothing to stop.
    ASSERT_TRUE(pLeft->IsActive() && pRight->IsActive());
    EXPECT_FALSE(HasBall());
    // All of it happens inside this call: both arms go idle without a target, the remaining bricks
    // appear and the ball is served, with no further update.
    m_pLayer->Skip();
    EXPECT_FALSE(m_pLayer->IsActive());
    for (CBrickLayerArm* pArm : {pLeft, pRight})
    {
        EXPECT_EQ(pArm->GetState(), CBrickLayerArm::kIdle);
        EXPECT_EQ(pArm->GetHeight(), 999.0f);
        EXPECT_EQ(pArm->GetCurrentBrick(), nullptr);
    }
    for (int b = 0; b < 3; ++b)
        EXPECT_TRUE(IsVisible(Brick(b)));
    EXPECT_TRUE(HasBall());
}

// An arm that cannot move must not keep the machine waiting, or the round would never get its
// ball.
TEST_F(BrickLayerArms, AnArmWithoutFramesCountsAsParkedAndAMachineWithoutArmsFinishesAtOnce)
{
    CBrickLayerArm* pStuck = AddArm(0, 626, m_NoFrames);
    Start({{100, 200}});
    EXPECT_FALSE(pStuck->IsActive());
    EXPECT_FALSE(m_pLayer->IsActive());
    m_pLayer->Update();
    EXPECT_TRUE(IsVisible(Brick(0)));
    EXPECT_TRUE(HasBall());

    // Beside a working arm the machine waits for that one only.
    m_pLayer.reset(JNEW CBrickLayerArms);
    // Both arms cover the same band, so the count below also shows that the stuck arm does not
    // keep the brick from the working one.
    AddArm(0, 626, m_NoFrames);
    CBrickLayerArm* pWorking = AddArm(0, 626);
    Start({{100, 200}});
    EXPECT_TRUE(m_pLayer->IsActive());
    RunToEnd();
    EXPECT_EQ(pWorking->GetBricksLaid(), 1u);
}
