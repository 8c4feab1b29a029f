// Power-ups: falling and collecting, the drop by weights, the kinds, the add-on power-ups and the type files.
#include "game/PowerUpBase.h"

#include "bricks/BrickBase.h"
#include "foundation/Message.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "frontend/ConfigControl.h"
#include "game/BallAI.h"
#include "game/BallPlugIn.h"
#include "support/GameTestSupport.h"
#include "game/GunBallSplitter.h"
#include "game/GunBasicDual.h"
#include "game/MegOVision.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/PowerUpAddOns.h"
#include "game/PowerUpKinds.h"
#include "game/PrintPowerUpTextAI.h"
#include "game/ShipAccessory.h"
#include "game/Tavolin.h"
#include "math/Random.h"
#include "rounds/Stats.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/ShipTestContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Runs the power-up classes against a live playfield. A test fills the global type list or builds
// a kind on the stack, starts a game, then either drops a capsule into the world's power-up list
// or calls Activate directly with an info block naming the ship. The outcome is read back from the
// score, the ball list, the ship's accessory, the message panel and the sound statistics. Tests
// that drop capsules have their types in the list before the game starts. The type list, sound
// list and sequence list are global, so their contents are shared by whatever runs between loading
// and unloading.
const float kStep = 1.0f / 60.0f;

// Counts what the ball hands it; the messages it heard are kept in s_Heard, in order.
class CPowerUpTestPlugIn : public CBallPlugIn
{
    DECLARE_CLASS_INFO(CPowerUpTestPlugIn)
    static void DeclareProperties() {}

public:
    // Deletion is logged into the same string as the messages, so one comparison proves both that
    // a message came and that it came before the plug-in was deleted.
    ~CPowerUpTestPlugIn() override { s_Heard += "gone;"; }
    void Start(SBallPlugInContext*) override { ++m_NumStarts; }
    void OnAddedAgain(SBallPlugInContext*) override { ++m_NumAddedAgain; }
    void OnMessage(CMessage* pMessage) override
    {
        // The name is logged, not the number, so an expected string reads like
        // "BallOutOfPlay;gone;".
        s_Heard += CMessage::GetMessageTypeName(pMessage->GetType());
        s_Heard += ";";
    }
    int m_NumStarts = 0;
    int m_NumAddedAgain = 0;
    // Static because it has to be readable after the plug-ins that wrote it are gone. It carries
    // over between uses, so a test clears it just before the step it watches.
    static std::string s_Heard;
};
std::string CPowerUpTestPlugIn::s_Heard;
IMPLEMENT_CLASS_INFO(CPowerUpTestPlugIn, CBallPlugIn, 1.0f)

// A gun of a class derived from the laser gun.
class CPowerUpTestDerivedGun : public CAccessoryGunLaser
{
    // Class info of its own makes an exact class comparison tell this gun from the laser gun,
    // although it inherits all its behaviour.
    DECLARE_CLASS_INFO(CPowerUpTestDerivedGun)
    static void DeclareProperties() {}
};
IMPLEMENT_CLASS_INFO(CPowerUpTestDerivedGun, CAccessoryGunLaser, 1.0f)

int Count(const CSpriteList* pList)
{
    // Counts what is linked, so a sprite already flagged dead still counts until its list's next
    // update removes it. An empty list gives 0.
    int n = 0;
    for (const CSprite* p = pList->pHead; p; p = p->pNext)
        ++n;
    return n;
}

class PowerUps : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A skip raised in the base SetUp does not leave this function by itself, and the code
        // below needs what the base prepared.
        if (IsSkipped()) return;
        UseTestBrickLayer();
        // The files must be on disk before the list is loaded. Their content is no real audio: the
        // tests use only the names and the access counts.
        for (const char* Name : {"!None.wav", "Score.wav", "Multiply 8.wav", "Zap.wav"})
            WriteFile(std::string("Data/Sounds/") + Name, "sound");
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    }
    void TearDown() override
    {
        // The ship goes with its gun mounted (the sanitizer pass sees whether it touches its layers after them).
        g_SoundList.UnloadAll();
        GameObjectTest::TearDown();
    }
    // A game on round 0 at normal difficulty; the ship holds the served ball.
    CPlayfield* Start()
    {
        m_pGame->StartNewGame(1, 0);
        // One step is run here, so a test's own first update is not the first one the new world
        // sees.
        GetWorld()->Update(kStep);
        return GetWorld();
    }
    // Adds a type to the list under Name (the list keeps it).
    template <class T> T* AddType(const char* Name)
    {
        // Name serves twice: as the display name the message panel shows and as the item name Find
        // looks up. The returned pointer is for setting fields; the caller must not delete it.
        T* pType = JNEW T;
        pType->m_Name = CEnglishAndLocalizedString(CJString(Name), CJString(Name));
        GetPowerUpTypeArray()->AddItem(pType, Name);
        return pType;
    }
    // Looked up on each call rather than stored, so it follows the current world after a new game.
    CSprite* Ship() { return GetWorld()->m_pShip->pHead; }
    CPlayerAI* Player() { return CPlayerAI::GetPlayerAI(Ship()); }
    CPowerUpActivateInfo Info(bool bQuiet)
    {
        CPowerUpActivateInfo Out;
        Out.m_pShipSprite = Ship();
        Out.m_bQuiet = bQuiet ? 1 : 0;
        return Out;
    }
    static u32 TimesPlayed(const char* Sound)
    {
        // Sound has to be one of the names written in SetUp, because Find answers -1 for a name
        // the list lacks. The access total stands for the number of times the sound was played.
        return g_SoundList.GetItemStats(g_SoundList.Find(Sound, -1))->m_TotalAccesses;
    }
    static s64 Score() { return GetStats()->GetCurrentGame()->m_PointsScored; }
    CBallAI* Ball(int Index)
    {
        // Index counts from the head of the list. The walk stops at the end, so an index past the
        // last ball hands GetBallAI a null sprite.
        CSprite* pSprite = GetWorld()->m_pBalls->pHead;
        for (int i = 0; i < Index && pSprite; ++i)
            pSprite = pSprite->pNext;
        return CBallAI::GetBallAI(pSprite);
    }
    // Releases the held ball and adds more, each moving up at Speed pixels per update.
    void MakeBalls(int Total)
    {
        CPlayfield* pWorld = GetWorld();
        // The held ball counts towards Total, so it is released first and the loop only tops the
        // list up. MakeBalls(1) on a fresh game creates nothing.
        Player()->ReleaseBall(Ship());
        while (Count(pWorld->m_pBalls) < Total)
        {
            CBallAI* pBall = pWorld->CreateBall();
            // This also ends the loop: a refused ball would leave the count below Total for good.
            ASSERT_NE(pBall, nullptr);
            pBall->GetSprite()->SetPosition(CFPoint(200.0f, 300.0f));
        }
        // Straight up with a length equal to the ball's speed, so tests can compare the y
        // component alone.
        for (CSprite* p = pWorld->m_pBalls->pHead; p; p = p->pNext)
            p->m_Velocity = CFPoint(0.0f, -CBallAI::GetBallAI(p)->GetSpeed());
    }
};
} // namespace

TEST_F(PowerUps, AFallingPowerUpDropsAtItsSpeedAndLeavesBelowTheBottomWithoutEffect)
{
    AddType<CPowerUpBase>("!None");
    CPowerUpExtraBall* pExtra = AddType<CPowerUpExtraBall>("Extra Ball");
    // The capsule gets sequence 0; this test needs only its position, not its art.
    pExtra->m_PrimarySequence = 0;
    CPlayfield* pWorld = Start();
    const u32 BallsLeft = pWorld->m_BallsLeft;
    const s64 ScoreBefore = Score();
    // Index 1 asks for that very type, Extra Ball. Index 0 would leave the choice to the layout's
    // weights.
    pWorld->DropPowerUp(pWorld->m_pBricks->pHead, 1, false, nullptr);
    ASSERT_EQ(Count(pWorld->m_pPowerUps), 1);
    CSprite* pFalling = pWorld->m_pPowerUps->pHead;
    pFalling->SetPosition(CFPoint(40.0f, 591.0f));
    int Updates = 0;
    float LastY = pFalling->m_Position.y;
    // The bound of 100 ends the loop if the capsule is never removed; the count check below then
    // fails.
    while (pWorld->m_pPowerUps->pHead && Updates < 100)
    {
        pWorld->m_pPowerUps->Update();
        ++Updates;
        // Once the list has dropped the capsule, pFalling points to a deleted sprite and must not
        // be read.
        if (!pWorld->m_pPowerUps->pHead) break;
        // 100 pixels per second at 60 updates per second is 1.6667 pixels an update.
        EXPECT_NEAR(pFalling->m_Position.y - LastY, 100.0f / 60.0f, 1e-4f);
        LastY = pFalling->m_Position.y;
    }
    // 591 + 6 x 1.6667 = 601 after the sixth update; the seventh finds it past 600 and removes it.
    EXPECT_EQ(Updates, 7);
    // An extra ball was chosen because its effect is easy to see: an unchanged count shows that
    // leaving the screen did not activate it.
    EXPECT_EQ(pWorld->m_BallsLeft, BallsLeft);
    EXPECT_EQ(Score(), ScoreBefore);
}

TEST_F(PowerUps, ACollectedPowerUpScoresNamesItselfAndRisesWhileAQuietOneOnlyTakesEffect)
{
    AddType<CPowerUpBase>("!None");
    CPowerUpExtraBall* pExtra = AddType<CPowerUpExtraBall>("Extra Ball");
    pExtra->m_ActivationSound = g_SoundList.Find("Zap.wav", -1);
    CPlayfield* pWorld = Start();
    pWorld->DropPowerUp(pWorld->m_pBricks->pHead, 1, false, nullptr);
    CSprite* pFalling = pWorld->m_pPowerUps->pHead;
    ASSERT_NE(pFalling, nullptr);
    const u32 BallsLeft = pWorld->m_BallsLeft;
    const s64 ScoreBefore = Score();
    const int Texts = Count(pWorld->m_pForegroundSprites);
    // The collision handler is called directly, so the test does not depend on the capsule falling
    // onto the ship or on any art.
    CPlayfield::OnPowerUpHitShip(pFalling, Ship(), 0);
    // The handler only flags the capsule. It stays linked until the list's next update, which is
    // why it can still be read here.
    EXPECT_TRUE(pFalling->m_Flags & SPRITE_FLAG_DEAD);
    // 100 is what a type scores when nothing sets its collection score.
    EXPECT_EQ(Score(), ScoreBefore + 100);
    EXPECT_EQ(pWorld->m_BallsLeft, BallsLeft + 1);
    ASSERT_GE(GetMegOVision()->GetNumLines(), 2u);
    EXPECT_STREQ(GetMegOVision()->GetLine(0).GetpChars(), "Extra Ball");
    EXPECT_STREQ(GetMegOVision()->GetLine(1).GetpChars(), "Power Up");
    // The rising text is one new sprite in the foreground list.
    EXPECT_EQ(Count(pWorld->m_pForegroundSprites), Texts + 1);
    EXPECT_EQ(TimesPlayed("Zap.wav"), 1u);

    // Quiet: the ball is added all the same, nothing else happens.
    GetMegOVision()->SetMessage(CJString("before"), 0, 4.0f, false);
    pExtra->Activate(Info(true));
    EXPECT_EQ(pWorld->m_BallsLeft, BallsLeft + 2);
    EXPECT_EQ(Score(), ScoreBefore + 100);
    EXPECT_STREQ(GetMegOVision()->GetLine(0).GetpChars(), "before");
    EXPECT_EQ(Count(pWorld->m_pForegroundSprites), Texts + 1);
    EXPECT_EQ(TimesPlayed("Zap.wav"), 1u);

    // Without the HUD call the panel shows the name alone and nothing rises.
    pExtra->m_bCallAPowerUpInHUD = 0;
    pExtra->Activate(Info(false));
    // Every line is searched, so the check holds whatever number of lines the panel has.
    for (u32 i = 0; i < GetMegOVision()->GetNumLines(); ++i)
        EXPECT_STRNE(GetMegOVision()->GetLine(i).GetpChars(), "Power Up") << i;
    EXPECT_STREQ(GetMegOVision()->GetLine(0).GetpChars(), "Extra Ball");
    EXPECT_EQ(Count(pWorld->m_pForegroundSprites), Texts + 1);
}

TEST_F(PowerUps, TheDropFollowsTheLayoutsWeightsAndATotalOfZeroDropsTheNoPowerUpType)
{
    AddType<CPowerUpBase>("!None");
    AddType<CPowerUpBase>("Bad C");
    AddType<CPowerUpExtraBall>("Extra Ball");
    AddType<CPowerUpBase>("Good A");
    AddType<CPowerUpBase>("Good B");
    CPlayfield* pWorld = Start();
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    // Indices are looked up, not assumed. Each must be above 0, since 0 is the no-power-up type
    // that the zero-total case counts separately.
    const int A = pTypes->Find("Good A", -1), B = pTypes->Find("Good B", -1), C = pTypes->Find("Bad C", -1);
    ASSERT_TRUE(A > 0 && B > 0 && C > 0);
    // A total of 30 with shares of 2/3 and 1/3, an even split, and a total of zero.
    const struct
    {
        unsigned A, B, C;
    } kCases[] = {{20, 0, 10}, {10, 10, 0}, {0, 0, 0}};
    for (const auto& Case : kCases)
    {
        CBrickLayout* pLayout = pWorld->GetCurrentLayout();
        // The weights are matched to types by index, so the old ones go and exactly one is added
        // per type, in list order, with 0 for all but the three types under test.
        pLayout->m_PowerUpWeights.FreeAll();
        for (int i = 0; i < static_cast<int>(pTypes->GetNumItems()); ++i)
            pLayout->m_PowerUpWeights.Add(i == A ? Case.A : i == B ? Case.B : i == C ? Case.C : 0);
        // Reseeded for each case, so the same drops come out on every run and the tolerance below
        // cannot pass one time and fail the next.
        g_Random.Seed(11);
        int Drops[8] = {};
        for (int i = 0; i < 600; ++i)
        {
            pWorld->DropPowerUp(pWorld->m_pBricks->pHead, 0, false, nullptr);
            // A new capsule is appended, so the tail is the one just dropped. None is updated
            // here, so all 600 stay in the list until the case deletes them.
            CPowerUpBase* pDropped = CPowerUpBase::GetPowerUp(pWorld->m_pPowerUps->pTail);
            ASSERT_NE(pDropped, nullptr);
            ++Drops[pDropped->m_TypeIndex];
        }
        pWorld->m_pPowerUps->DeleteAllSprites();
        const unsigned Total = Case.A + Case.B + Case.C;
        if (Total == 0)
        {
            EXPECT_EQ(Drops[0], 600);
            continue;
        }
        EXPECT_EQ(Drops[0], 0);
        const struct
        {
            int Type;
            unsigned Weight;
        } Expected[] = {{A, Case.A}, {B, Case.B}, {C, Case.C}};
        // With weights 20, 0 and 10 the expected counts are 400, 0 and 200. The spread of such a
        // count is about 12, so 45 leaves nearly four times that.
        for (const auto& E : Expected)
            EXPECT_NEAR(Drops[E.Type], 600.0 * E.Weight / Total, 45.0) << "type " << E.Type;
    }
}

TEST_F(PowerUps, SpeedKindsScaleEveryBallBelowTheLimitAndRepeat)
{
    CPlayfield* pWorld = Start();
    MakeBalls(2);
    CBallAI* pFast = Ball(1);
    // Raises the second ball to at least 1500 / 60 = 25 pixels per update, the limit from which
    // the speed kinds leave a ball alone.
    while (pFast->GetSpeed() < 1500.0f / 60.0f)
        pFast->ScaleSpeed(3.0f);
    const float FastSpeed = pFast->GetSpeed();
    CPowerUpSlow Slow;
    CPowerUpFast Fast;
    // The cases run one after another on the same ball, so each reads its own starting speed. Two
    // slows multiply: 0.74 x 0.74 = 0.5476 of the speed before them.
    const struct
    {
        CPowerUpBase* pKind;
        int Times;
        float Factor;
    } kCases[] = {{&Slow, 1, 0.74f}, {&Slow, 2, 0.74f * 0.74f}, {&Fast, 1, 1.35f}};
    for (const auto& Case : kCases)
    {
        CBallAI* pBall = Ball(0);
        const float Before = pBall->GetSpeed();
        const float BeforeV = pBall->GetSprite()->m_Velocity.y;
        for (int i = 0; i < Case.Times; ++i)
            Case.pKind->Activate(Info(true));
        EXPECT_NEAR(pBall->GetSpeed(), Before * Case.Factor, 1e-4f);
        // Speed and velocity are separate fields and must be scaled together; the sign shows the
        // ball keeps its direction.
        EXPECT_NEAR(pBall->GetSprite()->m_Velocity.y, BeforeV * Case.Factor, 1e-4f);
        // Compared exactly, because a ball at the limit is not touched at all rather than scaled
        // and clamped back.
        EXPECT_EQ(pFast->GetSpeed(), FastSpeed);
    }
    EXPECT_EQ(Count(pWorld->m_pBalls), 2);
}

TEST_F(PowerUps, SplitBallSplitsTheFirstBallEvenlyScoresWithoutBallsAndStopsAtAHundred)
{
    CPlayfield* pWorld = Start();
    CPowerUpSplitBall Split;
    Split.m_ActivationSound = g_SoundList.Find("Zap.wav", -1);
    MakeBalls(1);
    Split.Activate(Info(false));
    ASSERT_EQ(Count(pWorld->m_pBalls), 3);
    EXPECT_EQ(TimesPlayed("Multiply 8.wav"), 1u);
    EXPECT_EQ(TimesPlayed("Zap.wav"), 1u);
    // The cosine between two velocities is their dot product over the product of their lengths.
    // Three even directions lie 120 degrees apart, and cos 120 = -0.5, so each new ball is
    // measured against the first.
    const CFPoint V0 = Ball(0)->GetSprite()->m_Velocity;
    for (int i = 1; i < 3; ++i)
    {
        const CFPoint V = Ball(i)->GetSprite()->m_Velocity;
        const float Cos = (V.x * V0.x + V.y * V0.y) / (V.GetLength() * V0.GetLength());
        EXPECT_NEAR(Cos, -0.5f, 2e-3f) << "ball " << i;
    }

    // No ball: the score and "Score.wav" only.
    pWorld->m_pBalls->DeleteAllSprites();
    // Read again here, because the first split was not quiet and has already scored.
    const s64 ScoreBefore = Score();
    Split.Activate(Info(false));
    EXPECT_EQ(Count(pWorld->m_pBalls), 0);
    EXPECT_EQ(Score(), ScoreBefore + 100);
    EXPECT_EQ(TimesPlayed("Score.wav"), 1u);
    EXPECT_EQ(TimesPlayed("Multiply 8.wav"), 1u);

    // A full list gets no more balls, but the split still sounds.
    MakeBalls(CPlayfield::kMaxBalls);
    Split.Activate(Info(true));
    EXPECT_EQ(Count(pWorld->m_pBalls), CPlayfield::kMaxBalls);
    EXPECT_EQ(TimesPlayed("Multiply 8.wav"), 2u);
}

TEST_F(PowerUps, ShipKindsChangeTheSizeWithinItsRangeCatchAndNormalShipUndoesThem)
{
    Start();
    CPowerUpShrinkPaddle Shrink;
    CPowerUpExpandPaddle Expand;
    // More shrinks than needed to reach the smallest size: 0 is the lower bound and a further
    // shrink has no effect.
    for (int i = 0; i < 3; ++i)
        Shrink.Activate(Info(true));
    EXPECT_EQ(Player()->GetShipSize(), 0);
    // From 0 the ship grows one size at a time; the repeated 4 is the upper bound holding on the
    // fifth activation.
    const int kSizes[] = {1, 2, 3, 4, 4};
    for (int Expected : kSizes)
    {
        Expand.Activate(Info(true));
        EXPECT_EQ(Player()->GetShipSize(), Expected);
    }
    CPowerUpBallCatcher Catch;
    Catch.Activate(Info(true));
    EXPECT_TRUE(Player()->CanCatch());
    CPowerUpNormalShip Normal;
    Normal.Activate(Info(true));
    // Size 2 is the middle of the range 0 to 4. The same activation also takes the catching away.
    EXPECT_EQ(Player()->GetShipSize(), 2);
    EXPECT_FALSE(Player()->CanCatch());
}

TEST_F(PowerUps, NormalBallTellsEachPlugInTheBallIsOutOfPlayBeforeRemovingItAndSmallBallWaitsForNoRoundEnd)
{
    CPlayfield* pWorld = Start();
    MakeBalls(2);
    // Each ball gets a plug-in of its own and deletes it on removal, which the "gone;" entries
    // show.
    Ball(0)->AddPlugIn(JNEW CPowerUpTestPlugIn);
    Ball(1)->AddPlugIn(JNEW CPowerUpTestPlugIn);
    CPowerUpSmallBall Small;
    Small.Activate(Info(true));
    EXPECT_TRUE(Ball(0)->IsSmall() && Ball(1)->IsSmall());
    // Cleared after the set-up, so the string holds only what the next activation causes.
    CPowerUpTestPlugIn::s_Heard.clear();
    CPowerUpNormalBall Normal;
    Normal.Activate(Info(true));
    // The order matters twice: a plug-in hears the message while it still exists, and one ball is
    // finished before the next one starts.
    EXPECT_EQ(CPowerUpTestPlugIn::s_Heard, "BallOutOfPlay;gone;BallOutOfPlay;gone;");
    EXPECT_EQ(Ball(0)->GetNumPlugIns(), 0u);
    EXPECT_FALSE(Ball(0)->IsSmall() || Ball(1)->IsSmall());

    // Set by hand to reach the state between rounds without destroying the bricks. The balls are
    // normal again at this point, so any shrinking would show.
    pWorld->m_bRoundComplete = 1;
    Small.Activate(Info(true));
    EXPECT_FALSE(Ball(0)->IsSmall());
}

TEST_F(PowerUps, TheSameGunTwiceFiresBothBarrelsWhileAnotherOrADerivedGunReplacesIt)
{
    Start();
    CPowerUpAddAccessoryToShip Laser;
    Laser.m_pAccessory = JNEW CAccessoryGunLaser;
    CPowerUpAddAccessoryToShip BigGun;
    BigGun.m_pAccessory = JNEW CAccessoryBigGun;
    CPowerUpAddAccessoryToShip Derived;
    Derived.m_pAccessory = JNEW CPowerUpTestDerivedGun;

    Laser.Activate(Info(true));
    auto* pMounted = dynamic_cast<CAccessoryGunLaser*>(Player()->GetAccessory());
    ASSERT_NE(pMounted, nullptr);
    // The ship carries a copy, not the template. The cast brings both sides to the same base type
    // for the comparison.
    EXPECT_NE(static_cast<CShipAccessory*>(pMounted), Laser.m_pAccessory);
    // A freshly mounted gun fires from the right barrel only.
    EXPECT_EQ(pMounted->m_FireMode, CAccessoryGunBasicDual::FIRE_RIGHT);
    Laser.Activate(Info(true));
    // The same pointer shows that the mounted gun was upgraded in place and not replaced by a new
    // copy.
    EXPECT_EQ(Player()->GetAccessory(), pMounted);
    EXPECT_EQ(pMounted->m_FireMode, CAccessoryGunBasicDual::FIRE_BOTH);
    // The upgrade must not reach the template, or the next gun copied from it would start with
    // both barrels.
    EXPECT_EQ(static_cast<CAccessoryGunLaser*>(Laser.m_pAccessory)->m_FireMode, CAccessoryGunBasicDual::FIRE_RIGHT);

    Derived.Activate(Info(true));
    // The exact class is compared, since a dynamic_cast to the laser gun would also accept the
    // derived one.
    EXPECT_EQ(Player()->GetAccessory()->GetClassInfo(), CPowerUpTestDerivedGun::SGetClassInfo());
    // The laser gun over a gun derived from it: a different gun, not an upgrade.
    Laser.Activate(Info(true));
    EXPECT_EQ(Player()->GetAccessory()->GetClassInfo(), CAccessoryGunLaser::SGetClassInfo());
    // Back to one barrel: this is a new copy of the template, not the upgraded gun from before.
    EXPECT_EQ(static_cast<CAccessoryGunLaser*>(Player()->GetAccessory())->m_FireMode,
              CAccessoryGunBasicDual::FIRE_RIGHT);
    BigGun.Activate(Info(true));
    EXPECT_EQ(Player()->GetAccessory()->GetClassInfo(), CAccessoryBigGun::SGetClassInfo());

    // Without a template: the common activation only.
    CPowerUpAddAccessoryToShip Empty;
    // With m_pAccessory unset there is nothing to mount, and the gun already on the ship stays.
    Empty.Activate(Info(true));
    EXPECT_EQ(Player()->GetAccessory()->GetClassInfo(), CAccessoryBigGun::SGetClassInfo());
}

TEST_F(PowerUps, APlugInPowerUpGivesEveryBallItsOwnCopyThenAddsAgainAndDoesNothingOnceTheRoundIsComplete)
{
    CPlayfield* pWorld = Start();
    MakeBalls(3);
    CPowerUpAddPlugInToBall Give;
    Give.m_pPlugIn = JNEW CPowerUpTestPlugIn;
    Give.Activate(Info(true));
    CBallPlugIn* pCopies[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        // The assert stops the test before GetPlugIn(0) is called on a ball that has none.
        ASSERT_EQ(Ball(i)->GetNumPlugIns(), 1u) << "ball " << i;
        pCopies[i] = Ball(i)->GetPlugIn(0);
        EXPECT_NE(pCopies[i], Give.m_pPlugIn);
        EXPECT_EQ(static_cast<CPowerUpTestPlugIn*>(pCopies[i])->m_NumStarts, 1);
        // Compares each copy with the earlier ones: a plug-in shared by two balls would be deleted
        // by both.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(pCopies[i], pCopies[j]);
    }
    Give.Activate(Info(true));
    for (int i = 0; i < 3; ++i)
    {
        // Still one plug-in: a second activation finds the class already on the ball and calls
        // OnAddedAgain instead of adding another copy.
        ASSERT_EQ(Ball(i)->GetNumPlugIns(), 1u);
        EXPECT_EQ(static_cast<CPowerUpTestPlugIn*>(Ball(i)->GetPlugIn(0))->m_NumAddedAgain, 1);
    }

    // The round is complete: shown and scored, no ball changes.
    pWorld->m_pBalls->DeleteAllSprites();
    // A new ball without plug-ins, so a count of 0 at the end can only mean that nothing was
    // added.
    MakeBalls(1);
    pWorld->m_bRoundComplete = 1;
    const s64 ScoreBefore = Score();
    Give.Activate(Info(false));
    EXPECT_EQ(Ball(0)->GetNumPlugIns(), 0u);
    EXPECT_EQ(Score(), ScoreBefore + 100);
}

TEST_F(PowerUps, TypeFilesAreSortedRemappedAndRefusedWhenTheyNameItemsPastAListOrTemplatesOfTheWrongClass)
{
    const std::string Folder = "Data/Resources/Power Ups/";
    // Each row is one type file and whether it yields a type. The refused ones name an accessory
    // or plug-in of the wrong family, or a shot class that cannot be created.
    const struct
    {
        const char* Name;
        const char* Text;
        bool bLoads;
    } kCases[] = {
        {"!None", "CPowerUpBase\r\n{\r\nName=Nothing\r\n}\r\n", true},
        {"extra Ball", "CPowerUpExtraBall\r\n{\r\nName=Extra Ball\r\nCollection Score=250\r\n}\r\n", true},
        {"Laser",
         "CPowerUpAddAccessoryToShip\r\n{\r\nShip Accessory=CAccessoryGunLaser\r\n{\r\n"
         "Shot Type=CShotGunLaser\r\n{\r\nShot Speed=700\r\n}\r\n}\r\n}\r\n",
         true},
        {"Fire", "CPowerUpAddPlugInToBall\r\n{\r\nPlug-In to add to balls=CPowerUpTestPlugIn\r\n{\r\n}\r\n}\r\n", true},
        {"Wrong Accessory", "CPowerUpAddAccessoryToShip\r\n{\r\nShip Accessory=CPowerUpTestPlugIn\r\n{\r\n}\r\n}\r\n",
         false},
        {"Wrong Plug-In",
         "CPowerUpAddPlugInToBall\r\n{\r\nPlug-In to add to balls=CAccessoryGunLaser\r\n{\r\n}\r\n}\r\n", false},
        {"Abstract Shot",
         "CPowerUpAddAccessoryToShip\r\n{\r\nShip Accessory=CAccessoryGunLaser\r\n{\r\n"
         "Shot Type=CShotBasic\r\n{\r\n}\r\n}\r\n}\r\n",
         false},
        // A page the tutorial list does not hold reads as none; the type still loads.
        {"Bad Page", "CPowerUpBase\r\n{\r\nTutorial=No Such Page\r\n}\r\n", true},
    };
    for (const auto& Case : kCases)
        WriteFile(Folder + Case.Name + ".PowerUp", Case.Text);
    CPowerUpTypeArray* pTypes = CPowerUpTypeArray::Instance();
    pTypes->RemoveAll();
    pTypes->InitTypes("PowerUp", "Resources/Power Ups");
    // Refused files count too: they keep their place in the list with a null item, so code reading
    // the list has to allow for null.
    ASSERT_EQ(pTypes->GetNumItems(), 8u);
    EXPECT_STREQ(pTypes->GetItemName(0), "!None");
    // Sorting ignores case: !None, Abstract Shot, Bad Page, extra Ball gives index 3. By character
    // code the lower-case name would come last, at index 7.
    EXPECT_STREQ(pTypes->GetItemName(3), "extra Ball");
    // This name is in no file; Find maps it to the no-power-up type at index 0.
    EXPECT_EQ(pTypes->Find("No Power-Up", -1), 0);
    for (const auto& Case : kCases)
    {
        const int Index = pTypes->Find(Case.Name, -1);
        ASSERT_GE(Index, 0) << Case.Name;
        EXPECT_EQ(pTypes->GetItem(Index) != nullptr, Case.bLoads) << Case.Name;
    }
    EXPECT_EQ(pTypes->GetItem(pTypes->Find("Bad Page", -1))->m_Tutorial, 0);
    auto* pLaser = static_cast<CPowerUpAddAccessoryToShip*>(pTypes->GetItem(pTypes->Find("Laser", -1)));
    auto* pGun = dynamic_cast<CAccessoryGunLaser*>(pLaser->m_pAccessory);
    ASSERT_NE(pGun, nullptr);
    ASSERT_NE(pGun->m_pShotType, nullptr);
    // The value sits two templates deep, in the shot inside the gun inside the type, so it proves
    // that nested blocks are read.
    EXPECT_EQ(static_cast<CShotGunLaser*>(pGun->m_pShotType)->m_ShotSpeed, 700.0f);
    // Menus list the types by their names.
    EXPECT_STREQ(pTypes->GetItemNameString(0).GetpChars(), "Nothing");
    // The file sets no Name, so the item name is shown instead.
    EXPECT_STREQ(pTypes->GetItemNameString(pTypes->Find("Fire", -1)).GetpChars(), "Fire");

    // An index past its list, in the type or in its template, is a problem.
    CPowerUpBase Past;
    EXPECT_TRUE(Past.GetLoadProblem().IsEmpty());
    // Valid indices end at the item count less one, so the count itself is the first one past the
    // list.
    Past.m_ActivationSound = static_cast<s32>(g_SoundList.GetNumItems());
    EXPECT_FALSE(Past.GetLoadProblem().IsEmpty());
    // The index is wrong in the gun, but the problem is asked of the power-up, which has to look
    // into its template.
    pGun->m_ShotSound = static_cast<s32>(g_SoundList.GetNumItems()) + 4;
    EXPECT_FALSE(pLaser->GetLoadProblem().IsEmpty());
    // The gun still belongs to a type in the global list, so the bad index must not stay in it.
    pGun->m_ShotSound = 0;
}

namespace
{
CSequence* AddSolidPowerUpSequence(const char* Name, int Width, int Height)
{
    CSequence* pSequence = JNEW CSequence;
    CFrame* pFrame = JNEW CFrame;
    pFrame->Create(Width, Height, 16);
    // One non-zero value over the whole frame leaves no empty pixels, so the frame's full size can
    // collide.
    pFrame->FillWithByte(0x7f);
    pSequence->AddFrame(pFrame, false, true);
    g_SequenceList.AddItem(pSequence, Name);
    return pSequence;
}
} // namespace

TEST_F(PowerUps, ADroppedLaserCapsuleIsCaughtByTheShipWhoseNewGunShootsTheBrickAbove)
{
    g_SequenceList.Init("Sequences", "Resources", 0);
    AddShipTestContent();
    // Types and art refer to sequences by index, so each new sequence is looked up in the list by
    // its pointer.
    const int Solid = g_SequenceList.FindIndexOfObject(AddSolidPowerUpSequence("Test Solid", 80, 16));
    const int Capsule = g_SequenceList.FindIndexOfObject(AddSolidPowerUpSequence("Test Capsule", 30, 14));
    const int Bolt = g_SequenceList.FindIndexOfObject(AddSolidPowerUpSequence("Test Bolt", 4, 12));
    AddType<CPowerUpBase>("!None");
    AddType<CPowerUpExtraBall>("Extra Ball");
    auto* pLaser = AddType<CPowerUpAddAccessoryToShip>("Laser Gun");
    pLaser->m_PrimarySequence = Capsule;
    auto* pGun = JNEW CAccessoryGunLaser;
    auto* pShot = JNEW CShotGunLaser;
    pShot->m_ShotSequence = Bolt;
    // The nesting of a type file built by hand: the power-up holds the gun template and the gun
    // holds its shot template.
    pGun->m_pShotType = pShot;
    pLaser->m_pAccessory = pGun;
    CPlayfield* pWorld = Start();
    auto* pShip = static_cast<CLayeredSprite*>(Ship());
    Player()->SetShipArt(Solid);
    Player()->ReleaseBall(pShip);
    // With no ball in play, the collision passes below can only bring the capsule, the shot, the
    // ship and the bricks together.
    pWorld->m_pBalls->DeleteAllSprites();
    CSprite* pBrickSprite = pWorld->m_pBricks->pHead;
    // The brick needs solid art of known size for the shot to hit; its 16 pixel height enters the
    // step count at the end.
    static_cast<CLayeredSprite*>(pBrickSprite)->AddLayer(g_SequenceList.GetItem(Solid));
    pWorld->DropPowerUp(pBrickSprite, GetPowerUpTypeArray()->Find("Laser Gun", -1), false, nullptr);
    pWorld->m_pPowerUps->pHead->SetPosition(CFPoint(pShip->m_Position.x, 500.0f));
    int Updates = 0;
    // Only the power-up list is updated, so the ship stays under the falling capsule. Collecting
    // it mounts the gun, which ends the loop.
    while (!Player()->GetAccessory() && Updates < 120)
    {
        pWorld->m_pPowerUps->Update();
        pWorld->RunCollisionPasses();
        ++Updates;
    }
    auto* pMounted = dynamic_cast<CAccessoryGunLaser*>(Player()->GetAccessory());
    ASSERT_NE(pMounted, nullptr);
    EXPECT_LT(Updates, 60);
    // Collected: gone with the power-up list's next update.
    pWorld->m_pPowerUps->Update();
    EXPECT_EQ(Count(pWorld->m_pPowerUps), 0);
    // The right gun's layer shows, matching a new gun that fires from the right barrel.
    EXPECT_TRUE(pShip->GetLayer(CPlayerAI::kLayerRightGun)->m_Flags & SPRITE_LAYER_VISIBLE);

    // Fire held: nothing in the update of the mounting's first count-down, a shot from the right barrel next.
    Player()->m_pControls->m_State.Set(0, true);
    Updates = 0;
    while (Count(pWorld->m_pShots) == 0 && Updates < 10)
    {
        pWorld->m_pShip->Update();
        ++Updates;
    }
    // Fire is released so that the single shot is the only one followed from here on.
    Player()->m_pControls->m_State.ClearAll();
    ASSERT_EQ(Count(pWorld->m_pShots), 1);
    EXPECT_EQ(Updates, 2);
    CSprite* pShotSprite = pWorld->m_pShots->pHead;
    // The muzzle is 33 pixels right of the ship's centre, rounded to a whole pixel.
    EXPECT_EQ(pShotSprite->m_Position.x, std::round(pShip->m_Position.x + 33.0f));
    // A brick straight above the muzzle, 200 pixels up.
    pBrickSprite->SetPosition(CFPoint(pShotSprite->m_Position.x, pShotSprite->m_Position.y - 200.0f));
    CBrickBase* pBrick = CBrickBase::GetBrick(pBrickSprite);
    Updates = 0;
    while (!pBrick->IsDestroyed() && Updates < 120)
    {
        pWorld->m_pShots->Update();
        pWorld->RunCollisionPasses();
        ++Updates;
    }
    // The gap to close is 200 - 8 - 6 = 186 pixels. After 22 steps the bolt has moved 183.3, after
    // 23 steps 191.7, so the 23rd is the first to touch.
    EXPECT_TRUE(pBrick->IsDestroyed());
    // 200 pixels less the brick's half height (8) and the bolt's (6), at 8.33 a step.
    EXPECT_EQ(Updates, 23);
    // The hit only marks the shot; the list removes it in its next update.
    pWorld->m_pShots->Update();
    EXPECT_EQ(Count(pWorld->m_pShots), 0);
    g_SequenceList.RemoveAll();
}

TEST_F(PowerUps, TypeFilesWithoutExtraBallOrWithoutAnyTypeSkipTheDrop)
{
    CPowerUpTypeArray* pTypes = CPowerUpTypeArray::Instance();
    pTypes->RemoveAll();
    // No type file has been written yet, so the list stays empty and even a drop by weights has
    // nothing to create.
    pTypes->InitTypes("PowerUp", "Resources/Power Ups");
    CPlayfield* pWorld = Start();
    pWorld->DropPowerUp(pWorld->m_pBricks->pHead, 0, false, nullptr);
    EXPECT_EQ(Count(pWorld->m_pPowerUps), 0);

    WriteFile("Data/Resources/Power Ups/!None.PowerUp", "CPowerUpBase\r\n{\r\n}\r\n");
    WriteFile("Data/Resources/Power Ups/Slow.PowerUp", "CPowerUpSlow\r\n{\r\n}\r\n");
    pTypes->RemoveAll();
    pTypes->InitTypes("PowerUp", "Resources/Power Ups");
    m_pGame->StartNewGame(1, 0);
    // Fetched again after each new game rather than trusting the old pointer.
    pWorld = GetWorld();
    ASSERT_EQ(pTypes->GetNumItems(), 2u);
    // Index 1 is a valid type, Slow, yet nothing drops while the list lacks Extra Ball.
    pWorld->DropPowerUp(pWorld->m_pBricks->pHead, 1, false, nullptr);
    EXPECT_EQ(Count(pWorld->m_pPowerUps), 0);

    WriteFile("Data/Resources/Power Ups/Extra Ball.PowerUp", "CPowerUpExtraBall\r\n{\r\n}\r\n");
    pTypes->RemoveAll();
    pTypes->InitTypes("PowerUp", "Resources/Power Ups");
    m_pGame->StartNewGame(1, 0);
    pWorld = GetWorld();
    // Extra Ball sorts before Slow and moves it from index 1 to 2, so the index is looked up.
    pWorld->DropPowerUp(pWorld->m_pBricks->pHead, pTypes->Find("Slow", -1), false, nullptr);
    ASSERT_EQ(Count(pWorld->m_pPowerUps), 1);
    EXPECT_TRUE(CPowerUpBase::GetPowerUp(pWorld->m_pPowerUps->pHead)->IsA(CPowerUpSlow::SGetClassInfo()));
}

TEST_F(PowerUps, TheSplitterGunMountsItsOwnCopyThenFiresBothBarrelsAndWithoutATemplateOnlyScores)
{
    Start();
    auto* pSplitter = AddType<CPowerUpGunBallSplitter>("Splitter");
    pSplitter->m_pGun = JNEW CAccessoryGunBallSplitter;
    pSplitter->Activate(Info(true));
    auto* pMounted = dynamic_cast<CAccessoryGunBallSplitter*>(Player()->GetAccessory());
    ASSERT_NE(pMounted, nullptr);
    // The template stays with the power-up and the ship gets a copy, as with the other guns.
    EXPECT_NE(pMounted, pSplitter->m_pGun);
    EXPECT_EQ(pMounted->m_FireMode, CAccessoryGunBasicDual::FIRE_RIGHT);
    pSplitter->Activate(Info(true));
    EXPECT_EQ(Player()->GetAccessory(), pMounted);
    EXPECT_EQ(pMounted->m_FireMode, CAccessoryGunBasicDual::FIRE_BOTH);

    // A file without its gun: collected as a plain power-up, the mounted gun stays and the points count.
    auto* pEmpty = AddType<CPowerUpGunBallSplitter>("Empty Splitter");
    // The type reports its missing template by a readable name.
    EXPECT_STREQ(pEmpty->GetMissingTemplate(), "Ball Splitter Gun");
    const s64 Before = Score();
    pEmpty->Activate(Info(false));
    EXPECT_EQ(Player()->GetAccessory(), pMounted);
    // The gain is compared with the type's own collection score, so a changed default does not
    // break the check.
    EXPECT_EQ(Score() - Before, pEmpty->m_CollectionScore);
}
