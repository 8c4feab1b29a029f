// A round of normal and nearly indestructible bricks laid into the playfield by a new game and cleared by
// destroying them.
#include "bricks/BrickBasicDestructible.h"
#include "game/Playfield.h"
#include "object/ObjectArray.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/ShipTestContent.h"
#include "support/TempDir.h"

#include <memory>
#include <vector>

namespace
{
const float kStep = 1.0f / 60.0f;

// Two rows: six normal bricks over three nearly indestructible ones, each made from its style sheet.
class CTwoKindLayout : public CBrickLayout
{
public:
    void BuildPlayfield(bool Hidden) override
    {
        CBrickLayout::BuildPlayfield(Hidden);
        CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
        const struct
        {
            const char* StyleSheet;
            int Count;
            float y;
        } Rows[] = {{"Normal", 6, 100.0f}, {"Nearly Indestructible", 3, 140.0f}};
        for (const auto& Row : Rows)
            for (int i = 0; i < Row.Count; ++i)
            {
                CLayeredSprite* pSprite = pSheets->CreateBrick(pSheets->Find(Row.StyleSheet, -1));
                if (!pSprite) continue;
                pSprite->SetPosition(CFPoint(100.0f + 40.0f * static_cast<float>(i), Row.y));
                pSprite->SetVisible(!Hidden);
                GetPlayfield()->m_pBricks->AddSprite(pSprite);
            }
    }
};

class BrickRoundTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        WriteFile("Data/Resources/Brick Style Sheets/Normal.BrickStyleSheet",
                  "CBrickStyleSheetNormal\r\n{\r\nScore=5\r\n}\r\n");
        WriteFile("Data/Resources/Brick Style Sheets/Nearly Indestructible.BrickStyleSheet",
                  "CBrickStyleSheetNearlyIndestructible\r\n{\r\nScore=50\r\n}\r\n");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        // No "Brick Layer" object: the round is laid at once and the ball served.
        CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
        GetRoundSetOfLayouts()->m_Rounds.Add(&m_Layout);
        GetStats()->Reset();
        AddShipTestContent();
        m_pPlayfield.reset(JNEW CPlayfield);
        SetPlayfield(m_pPlayfield.get());
    }
    void TearDown() override
    {
        SetPlayfield(nullptr);
        m_pPlayfield.reset();
        RemoveShipTestContent();
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        GetStats()->Reset();
        CGeneralObjectArray::Instance()->RemoveAll();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        DataRootTest::TearDown();
    }
    // The live bricks of the kind, in list order.
    std::vector<CBrickBase*> Bricks(CClassInfo* pKind) const
    {
        std::vector<CBrickBase*> Found;
        for (CSprite* pSprite = m_pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        {
            CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
            if (pBrick && !pBrick->IsDestroyed() && pBrick->IsA(pKind)) Found.push_back(pBrick);
        }
        return Found;
    }
    static s64 Score() { return GetStats()->GetCurrentGame()->m_PointsScored; }

    CTwoKindLayout m_Layout;
    std::unique_ptr<CPlayfield> m_pPlayfield;
};
} // namespace

TEST_F(BrickRoundTest, RoundOfNormalAndNearlyIndestructibleBricksIsLaidAndClearedByDestroyingThem)
{
    m_pPlayfield->StartNewGame(0, 1, false, false, 0, false);
    m_pPlayfield->Update(kStep);
    const std::vector<CBrickBase*> Normal = Bricks(CBrickNormal::SGetClassInfo());
    const std::vector<CBrickBase*> Armoured = Bricks(CBrickNearlyIndestructible::SGetClassInfo());
    ASSERT_EQ(Normal.size(), 6u);
    ASSERT_EQ(Armoured.size(), 3u);
    EXPECT_EQ(m_pPlayfield->m_pBricks->GetNumSprites(), 9);
    for (CSprite* pSprite = m_pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        EXPECT_TRUE(pSprite->m_Flags & SPRITE_FLAG_VISIBLE);

    // Every normal brick but the last goes: the round waits for it.
    for (std::size_t i = 0; i + 1 < Normal.size(); ++i)
        EXPECT_EQ(Normal[i]->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f)), EBrickHit::Destroy) << i;
    m_pPlayfield->Update(kStep);
    EXPECT_EQ(m_pPlayfield->m_bRoundComplete, 0);
    EXPECT_EQ(m_pPlayfield->m_pBricks->GetNumSprites(), 4) << "the broken bricks leave the list";

    // The armour takes 24 hits, breaks on the 25th, and never holds the round up.
    for (int Hit = 1; Hit <= CBrickNearlyIndestructible::HITS_TO_BREAK; ++Hit)
        EXPECT_EQ(Armoured[0]->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f)),
                  Hit < CBrickNearlyIndestructible::HITS_TO_BREAK ? EBrickHit::None : EBrickHit::Destroy)
            << Hit;
    Normal.back()->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f));
    m_pPlayfield->Update(kStep);
    EXPECT_EQ(m_pPlayfield->m_bRoundComplete, 1);
    EXPECT_EQ(Score(), 6 * 5 + 50);

    // The rest of the armour broken by a blast: nothing is left.
    Armoured[1]->DestroyWithExplosion(2.0f, 0.0f);
    m_pPlayfield->Update(kStep);
    EXPECT_EQ(m_pPlayfield->m_pBricks->GetNumSprites(), 0);
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BricksDestroyed, 6 + 2);
}
