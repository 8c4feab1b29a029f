// The normal and the nearly indestructible brick in a playfield: hits, score, ship contact and round completion.
#include "bricks/BrickBasicDestructible.h"
#include "game/Playfield.h"
#include "records/Stats.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace
{
// Puts normal and nearly indestructible bricks in a row on a playfield, hits them directly and
// reads the results from the brick, the global statistics and the playfield's search for remaining
// bricks. SetUp writes the two style sheets before the list reads them, and resets the statistics
// so that scores start at zero. A destroyed brick stays in the sprite list until the list's next
// update deletes it, so the tests can ask a brick whether it is destroyed as long as no update has
// run. The last test reads further sheets to check how sounds named in them are looked up.
class BasicBricksTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        WriteFile("Data/Resources/Brick Style Sheets/Normal.BrickStyleSheet",
                  "CBrickStyleSheetNormal\r\n{\r\nScore=5\r\n}\r\n");
        WriteFile("Data/Resources/Brick Style Sheets/Nearly Indestructible.BrickStyleSheet",
                  "CBrickStyleSheetNearlyIndestructible\r\n{\r\nScore=50\r\n}\r\n");
        Sheets()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        m_pPlayfield.reset(JNEW CPlayfield);
        SetPlayfield(m_pPlayfield.get());
        GetStats()->Reset();
    }
    void TearDown() override
    {
        m_pPlayfield.reset();
        SetPlayfield(nullptr);
        GetStats()->Reset();
        // The sheets outlive the playfield, whose bricks were made from them.
        Sheets()->RemoveAll();
        // One test fills the global sound list; emptying it here covers that test even when an
        // assertion ends it early.
        g_SoundList.UnloadAll();
        DataRootTest::TearDown();
    }
    static CBrickStyleSheetArray* Sheets() { return CBrickStyleSheetArray::Instance(); }
    // Creates a brick from the named sheet, puts it at height 200 and adds it to the playfield. A
    // sheet that yields no sprite gives null, which the callers that go on to use the brick's
    // details check with ASSERT_NE.
    CBrickBase* AddBrick(const char* StyleSheet, float x)
    {
        CLayeredSprite* pSprite = Sheets()->CreateBrick(Sheets()->Find(StyleSheet, -1));
        if (!pSprite) return nullptr;
        pSprite->SetPosition(CFPoint(x, 200.0f));
        m_pPlayfield->m_pBricks->AddSprite(pSprite);
        return CBrickBase::GetBrick(pSprite);
    }
    static s64 Score() { return GetStats()->GetCurrentGame()->m_PointsScored; }

    std::unique_ptr<CPlayfield> m_pPlayfield;
};
} // namespace

TEST_F(BasicBricksTest, NormalBreaksOnOneHitAndScoresItsStyleSheet)
{
    CBrickBase* pBrick = AddBrick("Normal", 100.0f);
    ASSERT_NE(pBrick, nullptr);
    EXPECT_TRUE(pBrick->IsA(CBrickNormal::SGetClassInfo()));
    // A null ball stands for a shot. One hit is enough, and the score of 5 comes from the sheet,
    // not from the class.
    EXPECT_EQ(pBrick->HitByBallOrShot(nullptr, CFPoint(0.0f, 1.0f)), EBrickHit::Destroy);
    EXPECT_TRUE(pBrick->IsDestroyed());
    EXPECT_EQ(Score(), 5);
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BricksDestroyed, 1);
}

TEST_F(BasicBricksTest, NearlyIndestructibleBreaksOnTheTwentyFifthHit)
{
    CBrickBase* pBrick = AddBrick("Nearly Indestructible", 100.0f);
    ASSERT_NE(pBrick, nullptr);
    // The first 24 hits report None, just as a brick that cannot be broken would. The loop stops
    // at once if the brick breaks early, since further hits on it would tell nothing.
    for (int Hit = 1; Hit < 25; ++Hit)
    {
        EXPECT_EQ(pBrick->HitByBallOrShot(nullptr, CFPoint(0.0f, 1.0f)), EBrickHit::None) << Hit;
        ASSERT_FALSE(pBrick->IsDestroyed()) << Hit;
    }
    // Hits that do not break the brick score nothing; the 50 points come in one piece with the
    // last one.
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(pBrick->HitByBallOrShot(nullptr, CFPoint(0.0f, 1.0f)), EBrickHit::Destroy);
    EXPECT_TRUE(pBrick->IsDestroyed());
    EXPECT_EQ(Score(), 50);
}

TEST_F(BasicBricksTest, ShipContactDestroysAtTheNextUpdateWhenThePropertySaysSo)
{
    CBrickBasicDestructible* pYes = static_cast<CBrickBasicDestructible*>(AddBrick("Normal", 100.0f));
    CBrickBasicDestructible* pNo = static_cast<CBrickBasicDestructible*>(AddBrick("Normal", 200.0f));
    // The property belongs to the brick, so two bricks with the same sheet can differ in it.
    pNo->m_bDestroyedByShip = 0;
    // Contact just marks the brick. It is still whole after the call, and the destruction waits
    // for the brick's own update.
    pYes->OnHitByPlayerShip(nullptr);
    pNo->OnHitByPlayerShip(nullptr);
    EXPECT_FALSE(pYes->IsDestroyed());
    // The update destroys it and the list's pass deletes it: only the other brick is left.
    m_pPlayfield->m_pBricks->Update();
    // pYes points to a deleted brick from here on, so the checks use the count and pNo alone.
    ASSERT_EQ(m_pPlayfield->m_pBricks->GetNumSprites(), 1);
    EXPECT_EQ(CBrickBase::GetBrick(m_pPlayfield->m_pBricks->pHead), pNo);
}

TEST_F(BasicBricksTest, RoundOfNormalAndNearlyIndestructibleBricksIsClearedByDestroyingTheNormalOnes)
{
    CBrickBase* pNormal[3];
    for (int i = 0; i < 3; ++i)
        pNormal[i] = AddBrick("Normal", 100.0f + 50.0f * static_cast<float>(i));
    // The armoured brick does not count for completion. It stays alive through the test to show
    // that the round can be cleared around it.
    CBrickBase* pArmoured = AddBrick("Nearly Indestructible", 300.0f);
    ASSERT_NE(pArmoured, nullptr);
    EXPECT_NE(m_pPlayfield->FindRemainingBrick(), nullptr);
    for (CBrickBase* pBrick : pNormal)
        pBrick->HitByBallOrShot(nullptr, CFPoint(0.0f, 1.0f));
    // The three destroyed bricks are still in the list, for no update has run, so the search must
    // pass over them as well as over the armoured one.
    EXPECT_EQ(m_pPlayfield->FindRemainingBrick(), nullptr);
    EXPECT_FALSE(pArmoured->IsDestroyed());
    // Three normal bricks at 5 points each.
    EXPECT_EQ(Score(), 15);
}

TEST_F(BasicBricksTest, KindsTakeOnlyTheirOwnStyleSheets)
{
    // This brick lives on the stack and joins no playfield. A sheet of another kind is refused
    // with false, and its own kind is accepted afterwards, so a refusal does not spoil the brick.
    CBrickNormal Normal;
    EXPECT_FALSE(Normal.SetStyleSheet(Sheets()->Find("Nearly Indestructible", -1)));
    EXPECT_TRUE(Normal.SetStyleSheet(Sheets()->Find("Normal", -1)));
}

TEST_F(BasicBricksTest, DestroyedSoundDefaultsToThePopAndASoundTheListLacksReadsAsNone)
{
    // The files hold no real audio; having the names in the folder is enough for the list to find
    // them.
    for (const char* Name : {"!None.wav", "Clink.wav", "Pop Brick.wav"})
        WriteFile(std::string("Data/Sounds/") + Name, "sound");
    // The sounds must be listed before the sheets are read further down, because a sheet's sound
    // name is turned into an index in this list.
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    const int Pop = g_SoundList.Find("Pop Brick.wav", -1);
    const int Clink = g_SoundList.Find("Clink.wav", -1);
    // Index 0 stands for no sound, so Pop and Clink must lie above it, or the cases that expect 0
    // could not be told from the others.
    ASSERT_GT(Pop, 0);
    ASSERT_GT(Clink, 0);
    // Destroyed and Indestructible are the expected indices, and -1 marks a sheet whose class has
    // no indestructible sound. A sheet that names no destroyed sound gets Pop, while one that
    // names a missing file gets 0 and not the default. The last case shows that "Damaged Sound" is
    // read as the indestructible sound too.
    const struct
    {
        const char* Item;
        const char* Class;
        const char* Sound;
        int Destroyed;
        int Indestructible;
    } Cases[] = {
        {.Item = "Plain", .Class = "CBrickStyleSheetNormal", .Sound = "", .Destroyed = Pop, .Indestructible = -1},
        {.Item = "Clinking",
         .Class = "CBrickStyleSheetNormal",
         .Sound = "Destroyed Sound=Clink.wav",
         .Destroyed = Clink,
         .Indestructible = -1},
        {.Item = "Lost",
         .Class = "CBrickStyleSheetNormal",
         .Sound = "Destroyed Sound=Gone Away.wav",
         .Destroyed = 0,
         .Indestructible = -1},
        {.Item = "Armour",
         .Class = "CBrickStyleSheetNearlyIndestructible",
         .Sound = "Indestructible Sound=Clink.wav",
         .Destroyed = Pop,
         .Indestructible = Clink},
        {.Item = "Armour Lost",
         .Class = "CBrickStyleSheetNearlyIndestructible",
         .Sound = "Indestructible Sound=Gone Away.wav",
         .Destroyed = Pop,
         .Indestructible = 0},
        {.Item = "Armour Of Old",
         .Class = "CBrickStyleSheetNearlyIndestructible",
         .Sound = "Damaged Sound=Clink.wav",
         .Destroyed = Pop,
         .Indestructible = Clink},
    };
    // The score follows the sound: the rest of the file is read all the same.
    for (const auto& c : Cases)
        WriteFile(std::string("Data/Resources/Brick Style Sheets/") + c.Item + ".BrickStyleSheet",
                  std::string(c.Class) + "\r\n{\r\n" + c.Sound + "\r\nScore=7\r\n}\r\n");
    // SetUp read the folder before these files existed, so it is read again.
    Sheets()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    for (const auto& c : Cases)
    {
        const int Index = Sheets()->Find(c.Item, -1);
        ASSERT_GE(Index, 0) << c.Item;
        auto* pSheet = dynamic_cast<CBrickStyleSheetBasicDestructible*>(Sheets()->GetItem(Index));
        ASSERT_NE(pSheet, nullptr) << c.Item << " loads";
        EXPECT_EQ(pSheet->m_Score, 7) << c.Item;
        EXPECT_EQ(pSheet->m_DestroyedSound, c.Destroyed) << c.Item;
        // The cast below is valid for nearly indestructible sheets alone, and the -1 in the table
        // keeps the normal ones away from it.
        if (c.Indestructible >= 0)
        {
            EXPECT_EQ(static_cast<CBrickStyleSheetNearlyIndestructible*>(pSheet)->m_IndestructibleSound,
                      c.Indestructible)
                << c.Item;
        }
    }
}
