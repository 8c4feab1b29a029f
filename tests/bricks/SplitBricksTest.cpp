// Split-N bricks placed by hand: where the children appear, and what a blast does to them.
#include "ActiveBrickFixture.h"
#include "bricks/BrickSplitN.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const char* const kSplitter = "CBrickStyleSheetSplitN\r\n{\r\n"
                              "Child to Spawn=CBrickSplitNChild\r\n{\r\nChild Brick=CBrickNormal\r\n{\r\n"
                              "Brick Position=-30,5\r\nStyle Sheet=Normal\r\n}\r\nDrift Velocity=-2,0\r\n}\r\n"
                              "Child to Spawn=CBrickSplitNChild\r\n{\r\n}\r\n"
                              "Child to Spawn=CBrickSplitNChild\r\n{\r\nChild Brick=CBrickNormal\r\n{\r\n"
                              "Brick Position=0,0\r\nStyle Sheet=Normal\r\n}\r\n}\r\n"
                              "}\r\n";

class SplitTest : public ActiveBrickTest
{
protected:
    void SetUp() override
    {
        ActiveBrickTest::SetUp();
        AddSheet("Splitter", kSplitter);
    }
    std::vector<CSprite*> NewSprites(CSprite* pAfter)
    {
        std::vector<CSprite*> Sprites;
        for (CSprite* p = pAfter->pNext; p; p = p->pNext)
            Sprites.push_back(p);
        return Sprites;
    }
};
} // namespace

TEST_F(SplitTest, ChildrenAppearAtTheirOffsetsInTheDestroyingUpdateAndAnEmptyEntryIsSkipped)
{
    CBrickSplitN* pSplitter = Add<CBrickSplitN>("Splitter", 300.0f, 200.0f);
    ASSERT_NE(pSplitter, nullptr);
    EXPECT_EQ(pSplitter->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f)), EBrickHit::Destroy);
    EXPECT_TRUE(pSplitter->IsDestroyed());
    const std::vector<CSprite*> Children = NewSprites(pSplitter->GetSprite());
    ASSERT_EQ(Children.size(), 2u);
    EXPECT_EQ(Children[0]->m_Position, CFPoint(270.0f, 205.0f));
    EXPECT_EQ(Children[1]->m_Position, CFPoint(300.0f, 200.0f));
    CBrickBase* pFirst = CBrickBase::GetBrick(Children[0]);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetStyleSheetIndex(), SheetIndex("Normal"));
    EXPECT_EQ(pFirst->GetNudgeVelocity(), CFPoint(-2.0f, 0.0f));
    // The children drift apart and slow down.
    Step();
    EXPECT_LT(Children[0]->m_Position.x, 270.0f);
    EXPECT_NE(m_pPlayfield->FindRemainingBrick(), nullptr);
}

TEST_F(SplitTest, ASplitterCaughtInABlastLeavesItsChildrenStanding)
{
    CBrickSplitN* pSplitter = Add<CBrickSplitN>("Splitter", 300.0f, 200.0f);
    CBrickBase* pExploder = Add("Exploder", 330.0f, 200.0f);
    CBrickBase::DestroyBricksInRadius(pExploder->GetSprite(), 100.0f, 100.0f, 0.0f);
    EXPECT_TRUE(pSplitter->IsDestroyed());
    const std::vector<CSprite*> Children = NewSprites(pExploder->GetSprite());
    ASSERT_EQ(Children.size(), 2u);
    for (CSprite* pChild : Children)
        EXPECT_FALSE(CBrickBase::GetBrick(pChild)->IsDestroyed());
}

// Splitters whose children are splitters again: however many are broken, the brick list holds at its limit.
TEST_F(SplitTest, SplittersOfSplittersHoldAtTheBrickLimit)
{
    std::string Chain = "CBrickStyleSheetSplitN\r\n{\r\n";
    for (int i = 0; i < 3; ++i)
        Chain += "Child to Spawn=CBrickSplitNChild\r\n{\r\nChild Brick=CBrickSplitN\r\n{\r\nBrick Position=" +
                 std::to_string(i * 10) + ",0\r\nStyle Sheet=Chain\r\n}\r\n}\r\n";
    Chain += "}\r\n";
    AddSheet("Chain", Chain.c_str());
    Add<CBrickSplitN>("Chain", 300.0f, 200.0f);
    int Most = 0;
    // Past the limit the list would grow threefold each round: stop as soon as it is passed.
    for (int Round = 0; Round < 12 && Most <= CPlayfield::kMaxBrickSprites; ++Round)
    {
        std::vector<CBrickBase*> Whole;
        for (CSprite* p = m_pPlayfield->m_pBricks->pHead; p; p = p->pNext)
            if (CBrickBase* pBrick = CBrickBase::GetBrick(p); pBrick && !pBrick->IsDestroyed()) Whole.push_back(pBrick);
        for (CBrickBase* pBrick : Whole)
        {
            pBrick->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f));
            Most = std::max(Most, m_pPlayfield->m_pBricks->GetNumSprites());
            if (Most > CPlayfield::kMaxBrickSprites) break;
        }
        m_pPlayfield->m_pBricks->Update();
    }
    EXPECT_EQ(Most, CPlayfield::kMaxBrickSprites);
    EXPECT_LE(m_pPlayfield->m_pBricks->GetNumSprites(), CPlayfield::kMaxBrickSprites);
}

// With a "Splitting Seq" the destruction waits for the animation: the brick stands, without children, while its four
// frames play (at 60 a second, one an update), and goes, leaving its children, only once they have all shown.
TEST_F(SplitTest, TheSplittingAnimationHoldsTheDestructionUntilItEnds)
{
    g_SequenceList.Init("Sequences", "Resources", 0);
    for (const char* Name : {"!None", "Splitting"})
    {
        CSequence* pSequence = JNEW CSequence;
        for (int i = 0; i < 4; ++i)
        {
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(4, 4, 16);
            pSequence->AddFrame(pFrame, false, false);
        }
        pSequence->SetFramesPerSecond(60.0f);
        g_SequenceList.AddItem(pSequence, Name);
    }
    // The splitter above with a splitting animation.
    const std::string Whole = kSplitter, Opening = "CBrickStyleSheetSplitN\r\n{\r\n";
    AddSheet("Animated Splitter", (Opening + "Splitting Seq=Splitting\r\n" + Whole.substr(Opening.size())).c_str());
    CBrickSplitN* pSplitter = Add<CBrickSplitN>("Animated Splitter", 300.0f, 200.0f);
    ASSERT_NE(pSplitter, nullptr);
    pSplitter->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f));
    auto* pSprite = dynamic_cast<CLayeredSprite*>(pSplitter->GetSprite());
    ASSERT_TRUE(pSprite && pSprite->GetNumLayers() > 0);
    EXPECT_EQ(pSprite->GetLayer(0)->m_pSequence, g_SequenceList.GetItem(g_SequenceList.Find("Splitting", -1)));
    int Updates = 0;
    for (; Updates < 20 && !pSplitter->IsDestroyed(); ++Updates)
    {
        EXPECT_TRUE(NewSprites(pSprite).empty()) << "children before the destruction, update " << Updates;
        Step();
    }
    EXPECT_TRUE(pSplitter->IsDestroyed());
    // Four updates play the frames, the fifth destroys the brick.
    EXPECT_EQ(Updates, 5);
    EXPECT_EQ(NewSprites(pSprite).size(), 2u);
    CBrickStyleSheetArray::Instance()->RemoveAll();
    g_SequenceList.RemoveAll();
}
