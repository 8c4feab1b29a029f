// Change areas and factories: bricks restyled or destroyed from a centre outwards, bricks made from a template, and
// the shutdown of factories.
#include "ActiveBrickFixture.h"
#include "bricks/BrickBasicDestructible.h"
#include "bricks/BrickBallDeflector.h"
#include "bricks/BrickChangeArea.h"
#include "bricks/BrickFactoryBrick.h"
#include "frames/Color.h"
#include "frames/Frame.h"

// A style sheet whose brick class cannot be made.
class CTestAbstractKindSheet : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CTestAbstractKindSheet)
    static void DeclareProperties() {}

public:
    CClassInfo* GetBrickClassInfo() override { return CBrickBasicDestructible::SGetClassInfo(); }
    CSequence* GetPrimarySequence() override { return nullptr; }
};
IMPLEMENT_CLASS_INFO(CTestAbstractKindSheet, CBrickStyleSheet, 1.0f)

namespace
{
const CFPoint kUp(0.0f, -1.0f);

class ChangeBrickTest : public ActiveBrickTest
{
protected:
    // The brick standing at (x, y) now, live or not; null when none.
    CBrickBase* BrickAt(float x, float y) const
    {
        for (CSprite* pSprite = m_pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
            if (pSprite->m_Position.x == x && pSprite->m_Position.y == y) return CBrickBase::GetBrick(pSprite);
        return nullptr;
    }
    int StyleAt(float x, float y) const
    {
        CBrickBase* pBrick = BrickAt(x, y);
        return pBrick ? pBrick->GetStyleSheetIndex() : -1;
    }
};
} // namespace

TEST_F(ChangeBrickTest, ChangeAreaRestylesFromTheCentreOutwardsAndLeavesOtherKindsAlone)
{
    CBrickChangeArea* pArea = Add<CBrickChangeArea>("Change Area", 300.0f, 300.0f);
    pArea->m_ChangeToStyleSheetIndex = SheetIndex("Changed");
    const int Normal = SheetIndex("Normal"), Changed = SheetIndex("Changed");
    Add("Normal", 300.0f, 300.0f); // at the very centre
    Add("Normal", 330.0f, 300.0f);
    Add("Normal", 300.0f, 240.0f); // on the rim
    Add("Normal", 300.0f, 239.0f); // outside
    Add("Deflector", 270.0f, 300.0f);
    pArea->Destroy(nullptr, 1);
    // Each list update replaces the bricks whose count ran out in it.
    m_pPlayfield->m_pBricks->Update();
    EXPECT_EQ(StyleAt(300.0f, 300.0f), Changed);
    EXPECT_EQ(StyleAt(330.0f, 300.0f), Normal);
    for (int i = 2; i <= 7; ++i)
        m_pPlayfield->m_pBricks->Update();
    EXPECT_EQ(StyleAt(330.0f, 300.0f), Normal);
    m_pPlayfield->m_pBricks->Update();
    EXPECT_EQ(StyleAt(330.0f, 300.0f), Changed);
    for (int i = 9; i <= 14; ++i)
        m_pPlayfield->m_pBricks->Update();
    EXPECT_EQ(StyleAt(300.0f, 240.0f), Normal);
    m_pPlayfield->m_pBricks->Update();
    EXPECT_EQ(StyleAt(300.0f, 240.0f), Changed);
    EXPECT_EQ(StyleAt(300.0f, 239.0f), Normal);
    EXPECT_TRUE(BrickAt(270.0f, 300.0f)->IsA(CBrickBallDeflector::SGetClassInfo()));
    EXPECT_EQ(m_pPlayfield->m_pBricks->GetNumSprites(), 5);
}

TEST_F(ChangeBrickTest, ChangeAreaWithoutATargetDestroysTheSameBricksInstead)
{
    CBrickBase* pArea = Add("Change Area", 300.0f, 300.0f);
    CBrickBase* pCentre = Add("Normal", 300.0f, 300.0f);
    CBrickBase* pNear = Add("Normal", 330.0f, 300.0f);
    CBrickBase* pRim = Add("Normal", 360.0f, 300.0f);
    pArea->Destroy(nullptr, 0);
    Step();
    EXPECT_TRUE(pCentre->IsDestroyed());
    Step(5);
    EXPECT_FALSE(pNear->IsDestroyed());
    Step();
    EXPECT_TRUE(pNear->IsDestroyed());
    Step(7);
    EXPECT_FALSE(pRim->IsDestroyed());
    Step();
    EXPECT_TRUE(pRim->IsDestroyed());
}

TEST_F(ChangeBrickTest, FactoryMakesItsCountOfBricksAndSlidesEachClear)
{
    CBrickFactory* pFactory = Add<CBrickFactory>("Factory", 300.0f, 300.0f);
    pFactory->SetGenerateBrickStyle(SheetIndex("Normal"));
    ASSERT_NE(pFactory->m_pGenerateBrickDetails, nullptr);
    pFactory->m_NumBricksToGenerate = 2;
    EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), EBrickHit::Hit);
    CBrickBase* pMade = pFactory->GetBrickBeingGenerated();
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(m_pPlayfield->m_pBricks->pHead, pMade->GetSprite());
    // The default grid boxes are 40 wide: 40 pixels to the right, 5 a step.
    EXPECT_FLOAT_EQ(pFactory->m_MovementLeftOver.x, 40.0f);
    EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), EBrickHit::None);
    Step(7);
    EXPECT_TRUE(pFactory->IsGenerating());
    Step();
    EXPECT_FALSE(pFactory->IsGenerating());
    EXPECT_FLOAT_EQ(Position(pMade).x, 340.0f);
    EXPECT_FLOAT_EQ(Position(pFactory).x, 300.0f);

    // The second brick is destroyed during its slide: the slide is dropped and the next hit is the last.
    EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), EBrickHit::Hit);
    CBrickBase* pSecond = pFactory->GetBrickBeingGenerated();
    Step(2);
    pSecond->Destroy(nullptr, 0);
    m_pPlayfield->m_pBricks->Update();
    EXPECT_FALSE(pFactory->IsGenerating());
    EXPECT_EQ(pFactory->m_MovementLeftOver.x, 0.0f);
    EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), EBrickHit::Destroy);
}

TEST_F(ChangeBrickTest, FactoryCountsAndTemplatesTable)
{
    AddSheet("Abstract", "CTestAbstractKindSheet\r\n{\r\n}\r\n");
    // The default 20: the 21st accepted hit destroys it, each brick made left on top of the still factory.
    CBrickFactory* pFactory = Add<CBrickFactory>("Factory Still", 300.0f, 300.0f);
    pFactory->SetGenerateBrickStyle(SheetIndex("Normal"));
    for (int Hit = 1; Hit <= 21; ++Hit)
    {
        // A still factory keeps answering no hit until the brick on top of it goes.
        if (CBrickBase* pOnTop = pFactory->GetBrickBeingGenerated())
        {
            EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), EBrickHit::None);
            EXPECT_FLOAT_EQ(Position(pOnTop).x, 300.0f);
            pOnTop->Destroy(nullptr, 1);
            m_pPlayfield->m_pBricks->Update();
        }
        EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), Hit <= 20 ? EBrickHit::Hit : EBrickHit::Destroy) << Hit;
    }
    m_pPlayfield->m_pBricks->Update();
    EXPECT_EQ(m_pPlayfield->m_pBricks->GetNumSprites(), 0);

    // 0 bricks: the first hit destroys it; no template: hits make nothing.
    CBrickFactory* pEmpty = Add<CBrickFactory>("Factory", 300.0f, 300.0f);
    pEmpty->m_NumBricksToGenerate = 0;
    EXPECT_EQ(pEmpty->HitByBallOrShot(nullptr, kUp), EBrickHit::Destroy);
    CBrickFactory* pNoTemplate = Add<CBrickFactory>("Factory", 300.0f, 200.0f);
    EXPECT_EQ(pNoTemplate->HitByBallOrShot(nullptr, kUp), EBrickHit::Hit);
    EXPECT_EQ(pNoTemplate->m_NumBricksToGenerate, 20u);

    // A style sheet of another class replaces the template; one whose brick class is abstract leaves none.
    CBrickFactory* pChanging = Add<CBrickFactory>("Factory", 200.0f, 200.0f);
    pChanging->SetGenerateBrickStyle(SheetIndex("Normal"));
    pChanging->m_pGenerateBrickDetails->m_bSpawnedByBrickLayer = 0;
    pChanging->SetGenerateBrickStyle(SheetIndex("Exploder"));
    ASSERT_NE(pChanging->m_pGenerateBrickDetails, nullptr);
    EXPECT_STREQ(pChanging->m_pGenerateBrickDetails->GetBrickTypeName(), "Exploder");
    EXPECT_EQ(pChanging->m_pGenerateBrickDetails->m_bSpawnedByBrickLayer, 0);
    EXPECT_EQ(pChanging->m_pGenerateBrickDetails->GetStyleSheetIndex(), SheetIndex("Exploder"));
    pChanging->SetGenerateBrickStyle(SheetIndex("Abstract"));
    EXPECT_EQ(pChanging->m_pGenerateBrickDetails, nullptr);
    EXPECT_EQ(pChanging->HitByBallOrShot(nullptr, kUp), EBrickHit::Hit);
    EXPECT_EQ(pChanging->GetBrickBeingGenerated(), nullptr);
}

TEST_F(ChangeBrickTest, FactoryStopsMakingBricksAtTheBrickCap)
{
    CBrickFactory* pFactory = Add<CBrickFactory>("Factory Still", 300.0f, 300.0f);
    pFactory->SetGenerateBrickStyle(SheetIndex("Normal"));
    while (m_pPlayfield->m_pBricks->GetNumSprites() < CPlayfield::kMaxBrickSprites)
        m_pPlayfield->m_pBricks->AddSprite(JNEW CLayeredSprite);
    EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), EBrickHit::Hit);
    EXPECT_EQ(pFactory->GetBrickBeingGenerated(), nullptr);
    EXPECT_EQ(pFactory->m_NumBricksToGenerate, 20u);
}

TEST_F(ChangeBrickTest, ShutdownCountsDownEveryFactoryAndOtherShutdownButNotItself)
{
    CBrickBase* pShutdown = Add("Shutdown", 100.0f, 100.0f);
    CBrickBase* pFactory = Add("Factory", 300.0f, 300.0f);
    // Later in the list: when it goes it restarts the countdowns of those still standing.
    CBrickBase* pOtherShutdown = Add("Shutdown", 500.0f, 500.0f);
    CBrickBase* pNormal = Add("Normal", 200.0f, 200.0f);
    EXPECT_EQ(pShutdown->HitByBallOrShot(nullptr, kUp), EBrickHit::Destroy);
    EXPECT_EQ(pFactory->GetDestroyCountdown(), 6u);
    EXPECT_EQ(pOtherShutdown->GetDestroyCountdown(), 6u);
    EXPECT_EQ(pNormal->GetDestroyCountdown(), 0u);
    Step(6);
    EXPECT_TRUE(pFactory->IsDestroyed());
    EXPECT_TRUE(pOtherShutdown->IsDestroyed());
    EXPECT_FALSE(pNormal->IsDestroyed());
}

TEST_F(ChangeBrickTest, ChangeAreaPreviewIsACircleOfItsXRadiusForTheSelectedBrick)
{
    CBrickBase* pArea = Add("Change Area", 300.0f, 200.0f);
    for (s32 bSelected : {1, 0})
    {
        CFrame Frame;
        Frame.Create(640, 480, 32);
        CBrickEditorDrawInfo Info;
        Info.m_pDest = &Frame;
        Info.m_pSprite = pArea->GetSprite();
        Info.m_FrameCounter = 6;
        Info.m_bSelected = bSelected;
        pArea->DrawEditorOverlay(&Info);
        // On the rim 60 pixels to the right and below: green (the circle is drawn smooth, so partly covered).
        bool bGreen = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
            {
                CColor c;
                if (Frame.GetPixelColor(360 + dx, 200 + dy, &c) && c.GetGreen() > 100 && c.GetRed() == 0) bGreen = true;
                if (Frame.GetPixelColor(300 + dx, 260 + dy, &c) && c.GetGreen() > 100 && c.GetRed() == 0) bGreen = true;
            }
        EXPECT_EQ(bGreen, bSelected == 1);
    }
}
