// The plotter brick layer on hand-placed bricks: which brick it lays first and next, its speed ramp, skipping,
// parking before the ball comes, and bricks that go while it lays.
#include "bricks/BrickLayerGantry.h"

#include "game/BrickBase.h"
#include "game/Playfield.h"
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
// Adds nothing to the base, so it is treated by the layer as an ordinary brick to lay.
class CLaidBrick : public CBrickBase
{
};

// A kind every layer passes over: never hidden, never laid.
class CPassedOverBrick : public CBrickBase
{
public:
    bool IsSkippedByBrickLayer() override { return true; }
};

struct SPlacedBrick
{
    float x, y;
    // The defaults let a test write just a position for an ordinary brick.
    bool bPassedOver = false;
    bool bSpawnedByLayer = true;
};

// Builds its bricks at their places, hidden as the layer asks (unless passed over).
class CPlacedLayout : public CBrickLayout
{
public:
    // Bricks keep the order of m_Bricks in the list. A brick not meant for the layer is hidden
    // like the rest, and nothing here shows it again; a passed-over brick is visible from the
    // start.
    void BuildPlayfield(bool Hidden) override
    {
        CBrickLayout::BuildPlayfield(Hidden);
        for (const SPlacedBrick& Place : m_Bricks)
        {
            CLayeredSprite* pSprite = JNEW CLayeredSprite;
            pSprite->SetPosition(CFPoint(Place.x, Place.y));
            // The casts give both branches one type, which the conditional operator needs as the
            // two classes are unrelated siblings.
            CBrickBase* pBrick = Place.bPassedOver ? static_cast<CBrickBase*>(JNEW CPassedOverBrick)
                                                   : static_cast<CBrickBase*>(JNEW CLaidBrick);
            pBrick->m_bSpawnedByBrickLayer = Place.bSpawnedByLayer ? 1 : 0;
            pSprite->AddAI(pBrick);
            pSprite->SetVisible(!Hidden || Place.bPassedOver);
            GetPlayfield()->m_pBricks->AddSprite(pSprite);
        }
    }
    std::vector<SPlacedBrick> m_Bricks;
};

class BrickLayer : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_pPlayfield.reset(JNEW CPlayfield);
        SetPlayfield(m_pPlayfield.get());
        GetStats()->Reset();
        m_pLayer.reset(JNEW CBrickLayerGantryPloter);
    }
    // The layer goes first because it may still be aiming at one of the playfield's bricks.
    void TearDown() override
    {
        m_pLayer.reset();
        m_pPlayfield.reset();
        SetPlayfield(nullptr);
        GetStats()->Reset();
        DataRootTest::TearDown();
    }
    void Start(std::vector<SPlacedBrick> Bricks)
    {
        m_Layout.m_Bricks = std::move(Bricks);
        m_pLayer->Start(&m_Layout);
    }
    CSprite* Brick(int Index) const
    {
        CSprite* pSprite = m_pPlayfield->m_pBricks->pHead;
        for (int i = 0; i < Index && pSprite; ++i)
            pSprite = pSprite->pNext;
        return pSprite;
    }
    // The sprite of the brick being laid, comparable with Brick(); null when the layer has no
    // target.
    CSprite* Current() const
    {
        CBrickBase* pBrick = m_pLayer->GetCurrentBrick();
        return pBrick ? pBrick->GetSprite() : nullptr;
    }
    static bool IsVisible(const CSprite* pSprite) { return (pSprite->m_Flags & SPRITE_FLAG_VISIBLE) != 0; }
    bool HasBall() const { return m_pPlayfield->m_pBalls->pHead != nullptr; }
    // Updates until the current brick is laid (it shows); false when it never is.
    bool LayCurrent()
    {
        // Kept from before the loop, because the layer moves on to its next brick as soon as this
        // one shows.
        CSprite* pTarget = Current();
        for (int i = 0; i < 5000 && pTarget && !IsVisible(pTarget); ++i)
            m_pLayer->Update();
        return pTarget && IsVisible(pTarget);
    }

    std::unique_ptr<CPlayfield> m_pPlayfield;
    std::unique_ptr<CBrickLayerGantryPloter> m_pLayer;
    CPlacedLayout m_Layout;
};
} // namespace

TEST_F(BrickLayer, TheFirstBrickIsTheNearestToTheReferenceWithVerticalDistancesWeightedThenTheNearestToTheCarriage)
{
    // Unweighted the lower brick is nearer (60 against 82); weighted its 100 loses. Equal distances go to the
    // earlier brick in the list.
    Start({{318, 460}, {400, 400}, {236, 400}, {420, 400}});
    EXPECT_EQ(Current(), Brick(1));
    EXPECT_EQ(m_pLayer->GetTarget().x, 400.0f);
    ASSERT_TRUE(LayCurrent());
    EXPECT_EQ(Current(), Brick(3)); // 20 away from the carriage
    ASSERT_TRUE(LayCurrent());
    // From 420 the brick at 318 is 102 across and 60 down, still nearer than the one at 236, which
    // is 184 away.
    EXPECT_EQ(Current(), Brick(0));

    // A second Start replaces the bricks of the first, so Brick(0) is now the one at 400.
    Start({{400, 400}, {236, 400}});
    EXPECT_EQ(Current(), Brick(0));
}

TEST_F(BrickLayer, WithThreeBricksTheSpeedRampsOnlyAfterTheSecondIsLaid)
{
    Start({{318, 400}, {350, 400}, {600, 100}});
    float Previous = m_pLayer->GetSpeed();
    bool bRamped = false;
    for (int i = 0; i < 5000 && m_pLayer->IsActive(); ++i)
    {
        // Read before the update: the one that lays the second brick starts with 1 laid and must
        // still end at 1.0. The next one raises the speed by 0.05.
        const u32 LaidBefore = m_pLayer->GetBricksLaid();
        m_pLayer->Update();
        if (!m_pLayer->IsActive()) break;
        if (LaidBefore <= 1)
            ASSERT_EQ(m_pLayer->GetSpeed(), 1.0f) << "update " << i << ", " << LaidBefore << " laid";
        else if (!bRamped && m_pLayer->GetBricksLaid() == 2)
        {
            EXPECT_FLOAT_EQ(m_pLayer->GetSpeed(), Previous + 0.05f);
            bRamped = true;
        }
        Previous = m_pLayer->GetSpeed();
    }
    EXPECT_TRUE(bRamped);
}

TEST_F(BrickLayer, SkipRevealsEveryBrickToLayAndServesTheBallInTheSameUpdate)
{
    Start({{100, 100}, {200, 100}, {300, 100, false, false}, {400, 100, true}});
    EXPECT_TRUE(IsVisible(Brick(3))); // passed over: never hidden
    for (int i = 0; i < 30; ++i)
        m_pLayer->Update();
    // The carriage must still be working after 30 updates, or the skip would prove nothing.
    ASSERT_TRUE(m_pLayer->IsActive());
    EXPECT_FALSE(HasBall());
    m_pLayer->Skip();
    EXPECT_FALSE(m_pLayer->IsActive());
    EXPECT_TRUE(IsVisible(Brick(0)));
    EXPECT_TRUE(IsVisible(Brick(1)));
    EXPECT_FALSE(IsVisible(Brick(2))); // not the layer's to show
    EXPECT_TRUE(HasBall());
    EXPECT_EQ(m_pLayer->GetCurrentBrick(), nullptr);
}

// Laying the last brick does not end the work: the carriage still travels to its park position,
// and until it arrives there is no ball. With no brick to lay it makes that trip all the same.
TEST_F(BrickLayer, TheBallComesOnlyOnceTheCarriageReachedTheParkPosition)
{
    const struct
    {
        const char* Name;
        std::vector<SPlacedBrick> Bricks;
    } Cases[] = {{"two bricks", {{500, 200}, {300, 300}}}, {"no brick", {}}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The ball served in the previous case would otherwise fail the first check of this one.
        m_pPlayfield->m_pBalls->DeleteAllSprites();
        Start(Case.Bricks);
        int Updates = 0;
        for (; Updates < 5000 && m_pLayer->IsActive(); ++Updates)
        {
            ASSERT_FALSE(HasBall());
            m_pLayer->Update();
        }
        ASSERT_FALSE(m_pLayer->IsActive());
        // Compared exactly, so the carriage has to end on the park position itself and not just
        // near it.
        EXPECT_EQ(m_pLayer->GetPosition().x, 34.0f);
        EXPECT_EQ(m_pLayer->GetPosition().y, 500.0f);
        EXPECT_EQ(m_pLayer->GetBricksLaid(), Case.Bricks.size());
        EXPECT_TRUE(HasBall());
        for (CSprite* p = m_pPlayfield->m_pBricks->pHead; p; p = p->pNext)
            EXPECT_TRUE(IsVisible(p));
    }
}

TEST_F(BrickLayer, ABrickDestroyedWhileTheCarriageTravelsToItLeavesTheCarriageGoingOn)
{
    Start({{318, 400}, {500, 200}, {100, 300}});
    ASSERT_TRUE(LayCurrent());
    CSprite* pTarget = Current();
    ASSERT_NE(pTarget, nullptr);
    for (int i = 0; i < 10; ++i)
        m_pLayer->Update();
    // Ten updates are too few to arrive, so the brick is destroyed while the carriage is on its
    // way.
    ASSERT_EQ(Current(), pTarget);
    // Unlinked before it is deleted, so that the list does not keep a pointer to freed memory. The
    // layer must drop its target as well, which the null check below proves.
    m_pPlayfield->m_pBricks->RemoveSprite(pTarget);
    delete pTarget;
    EXPECT_EQ(m_pLayer->GetCurrentBrick(), nullptr);

    for (int i = 0; i < 5000 && m_pLayer->IsActive(); ++i)
        m_pLayer->Update();
    EXPECT_FALSE(m_pLayer->IsActive());
    // The first brick and the one that was left; the destroyed brick is not counted.
    EXPECT_EQ(m_pLayer->GetBricksLaid(), 2u);
    EXPECT_TRUE(HasBall());
}
