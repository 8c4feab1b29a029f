// The falling bomb (shot down, caught, its own dropped sound) and the safety bumper under the ship.
#include "game/PowerUpHazards.h"

#include "bricks/BrickBase.h"
#include "bricks/BrickStyleSheet.h"
#include "game/BallAI.h"
#include "support/GameTestSupport.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/Tavolin.h"
#include "rounds/Stats.h"
#include "sound/Sound.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <gtest/gtest.h>

namespace
{
// Tests two power-ups within a started game. Drop builds a bomb with its own sound and hands its
// sprite to the playfield's power-up list; from there the tests step the sprite or the list and
// watch the dead flag, the score and the number of sound copies in use. The bumper needs no
// sprite: it is activated directly, and the tail of the brick list shows whether a brick was
// added.
const float kStep = 1.0f / 60.0f;

class Hazards : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        UseTestBrickLayer();
        // No "Bomb Dropped.wav": the bomb's own sound is given back by the index it was copied from.
        for (const char* Name : {"!None.wav", "Fuse.wav", "Other.wav"})
            WriteFile(std::string("Data/Sounds/") + Name, "sound");
        // Loaded after the files are written and before any bomb is dropped, since Drop looks its
        // sound up by name in this list.
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        m_pGame->StartNewGame(1, 0);
        GetWorld()->Update(kStep);
    }
    void TearDown() override
    {
        // The sound list is global, so its sounds would otherwise stay loaded for the tests that
        // follow.
        g_SoundList.UnloadAll();
        GameObjectTest::TearDown();
    }
    CPowerUpBomb* Drop(float x, float y)
    {
        CPowerUpBomb* pBomb = JNEW CPowerUpBomb;
        // Set before the bomb is attached and listed, because by the time Drop returns the bomb
        // already holds its copy of this sound.
        pBomb->m_DroppedSound = g_SoundList.Find("Fuse.wav", -1);
        pBomb->m_DestroyedByBallString = CEnglishAndLocalizedString(CJString("Shot down"), CJString("Shot down"));
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->SetPosition(CFPoint(x, y));
        pBomb->AttachToSprite(pSprite);
        // The list takes the sprite over: once the sprite is dead, the list's update removes it
        // together with the bomb.
        GetWorld()->m_pPowerUps->AddSprite(pSprite);
        return pBomb;
    }
    // m_Reserved rises by one for each copy handed out and falls when one is given back.
    static u32 CopiesOf(const char* Name) { return g_SoundList.GetItemStats(g_SoundList.Find(Name, -1))->m_Reserved; }
    static s64 Score() { return GetStats()->GetCurrentGame()->m_PointsScored; }
    CSprite* Ship() { return GetWorld()->m_pShip->pHead; }
};
} // namespace

TEST_F(Hazards, ABombCannotBeShotInItsFirstTwelveUpdatesThenScoresOnTheThirteenth)
{
    CPowerUpBomb* pBomb = Drop(300.0f, 100.0f);
    CBallAI* pBall = GetWorld()->CreateBall();
    const s64 Before = Score();
    for (int Update = 1; Update <= 12; ++Update)
    {
        // The sprite is updated directly, not through its list, so a bomb marked dead is not
        // removed and its flags can still be read.
        pBomb->GetSprite()->Update();
        pBomb->OnHitByBall(pBall);
        ASSERT_FALSE(pBomb->GetSprite()->m_Flags & SPRITE_FLAG_DEAD) << Update;
    }
    pBomb->GetSprite()->Update();
    pBomb->OnHitByBall(pBall);
    EXPECT_TRUE(pBomb->GetSprite()->m_Flags & SPRITE_FLAG_DEAD);
    EXPECT_EQ(Score() - Before, 1000);
}

TEST_F(Hazards, EachBombPlaysItsOwnCopyAndGivesItBackWhenItGoes)
{
    // Counts are compared with these starting values, so copies already in use do not matter.
    const u32 Start = CopiesOf("Fuse.wav");
    const u32 OtherStart = CopiesOf("Other.wav");
    CPowerUpBomb* pFirst = Drop(200.0f, 100.0f);
    CPowerUpBomb* pSecond = Drop(300.0f, 100.0f);
    ASSERT_NE(pFirst->m_pDroppedSoundCopy, nullptr);
    ASSERT_NE(pSecond->m_pDroppedSoundCopy, nullptr);
    EXPECT_NE(pFirst->m_pDroppedSoundCopy, pSecond->m_pDroppedSoundCopy);
    EXPECT_EQ(CopiesOf("Fuse.wav"), Start + 2);

    CSound* pSecondCopy = pSecond->m_pDroppedSoundCopy;
    // Whether the copy plays at all is left open; the check is only that the first bomb's end does
    // not change it.
    const bool bPlaying = pSecondCopy->GetPlaying();
    pFirst->GetSprite()->m_Flags |= SPRITE_FLAG_DEAD;
    // pFirst is destroyed here and must not be used afterwards.
    GetWorld()->m_pPowerUps->Update(); // the dead sprite goes with its behaviours
    EXPECT_EQ(CopiesOf("Fuse.wav"), Start + 1);
    EXPECT_EQ(pSecondCopy->GetPlaying(), bPlaying);

    // Out through the bottom: no score, the copy given back.
    const s64 Before = Score();
    pSecond->GetSprite()->SetPosition(CFPoint(300.0f, 601.0f));
    GetWorld()->m_pPowerUps->Update();
    // By the second update at the latest the bomb has been found below the play area and taken off
    // the list.
    GetWorld()->m_pPowerUps->Update();
    EXPECT_EQ(GetWorld()->m_pPowerUps->pHead, nullptr);
    EXPECT_EQ(Score(), Before);
    EXPECT_EQ(CopiesOf("Fuse.wav"), Start);
    // A copy given back under the wrong index would change this count.
    EXPECT_EQ(CopiesOf("Other.wav"), OtherStart);
}

TEST_F(Hazards, ACaughtBombHidesTheShipUntilTheNextServe)
{
    CPowerUpBomb* pBomb = Drop(300.0f, 540.0f);
    ASSERT_NE(Ship(), nullptr);
    // Called directly with the ship, so the bomb need not fall onto it or touch it.
    pBomb->OnCollected(Ship());
    EXPECT_FALSE(Ship()->m_Flags & SPRITE_FLAG_VISIBLE);
    EXPECT_TRUE(pBomb->GetSprite()->m_Flags & SPRITE_FLAG_DEAD);
}

TEST_F(Hazards, TheBumperRisesToTheBottomCentreUnlessTheRoundIsCompleteOrTheBrickListFull)
{
    WriteFile("Data/Resources/Brick Style Sheets/Bumper.BrickStyleSheet", "CBrickStyleSheetNormal\r\n{\r\n}\r\n");
    // The bumper names its brick by style sheet index, so one sheet must be loaded for index 0 to
    // exist.
    CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    CPowerUpSaftyBumper Bumper;
    ASSERT_GT(CBrickStyleSheetArray::Instance()->GetNumItems(), 0u);
    Bumper.m_BrickToSpawn = 0;
    CPowerUpActivateInfo Info;
    Info.m_bQuiet = 1;
    GetWorld()->m_bRoundComplete = 1;
    // New bricks are appended, so an unchanged tail means that none was added.
    CSprite* pTail = GetWorld()->m_pBricks->pTail;
    Bumper.Activate(Info);
    EXPECT_EQ(GetWorld()->m_pBricks->pTail, pTail);
    GetWorld()->m_bRoundComplete = 0;
    Bumper.Activate(Info);
    CSprite* pNew = GetWorld()->m_pBricks->pTail;
    ASSERT_NE(pNew, pTail);
    ASSERT_NE(CBrickBase::GetBrick(pNew), nullptr);
    EXPECT_EQ(pNew->m_Position.x, 318.0f);
    EXPECT_EQ(pNew->m_Position.y, 595.0f);
    // A full brick list takes no bumper.
    for (int n = GetWorld()->m_pBricks->GetNumSprites(); n < CPlayfield::kMaxBrickSprites; ++n)
        GetWorld()->m_pBricks->AddSprite(JNEW CLayeredSprite);
    pTail = GetWorld()->m_pBricks->pTail;
    Bumper.Activate(Info);
    EXPECT_EQ(GetWorld()->m_pBricks->pTail, pTail);
    EXPECT_EQ(GetWorld()->m_pBricks->GetNumSprites(), CPlayfield::kMaxBrickSprites);
    // The style sheets are held in a shared instance and would otherwise remain for later tests.
    CBrickStyleSheetArray::Instance()->RemoveAll();
}
