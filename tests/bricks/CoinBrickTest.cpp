// Coins and the ring game: pick-ups in passing, the all-rings bonus, extra balls bought with rings, the records.
#include "ActiveBrickFixture.h"
#include "bricks/BrickCoin.h"
#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "game/NumberFlash.h"
#include "game/BallAI.h"
#include "game/MegOVision.h"
#include "game/SpecialBalls.h"
#include "math/Collide.h"
#include "object/Command.h"

#include <filesystem>

namespace
{
const CFPoint kUp(0.0f, -1.0f);

class CoinTest : public ActiveBrickTest
{
protected:
    void SetUp() override
    {
        ActiveBrickTest::SetUp();
        AddSheet("Coin", "CBrickStyleSheetCoin\r\n{\r\nScore=1\r\n}\r\n");
        // The panel's texts need the default face.
        const char* const Face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!std::filesystem::exists(Face)) GTEST_SKIP() << Face << " is missing: install fonts-dejavu-core";
        std::filesystem::create_directories(PathOf("Data/Resources"));
        std::filesystem::copy_file(Face, PathOf("Data/Resources/!default.ttf"));
        InitBlitters();
        SetGameBitDepth(16);
        LoadFontFaceList();
        m_pPanel.reset(JNEW CMegOVision(&m_Font, &m_Font, &m_Font, 0, 0, 400, 60));
        SetMegOVision(m_pPanel.get());
    }
    void TearDown() override
    {
        // The queued steps point at the style sheet: they run out before it goes.
        CCommandQueue::Instance().ExecuteAllNow();
        SetMegOVision(nullptr);
        m_pPanel.reset();
        ActiveBrickTest::TearDown();
    }
    CBrickCoin* Coin(float x = 300.0f, float y = 300.0f) { return Add<CBrickCoin>("Coin", x, y); }
    void PickUp(int Count = 1)
    {
        for (int i = 0; i < Count; ++i)
            Coin()->HitByBallOrShot(nullptr, kUp);
    }
    static int Rings() { return GetStats()->GetCurrentGame()->m_CoinsCollected; }
    // Seconds of the deferred queue, in 1/60 s steps.
    static void Wait(float Seconds)
    {
        for (int i = 0; i < static_cast<int>(Seconds * 60.0f + 0.5f); ++i)
            CCommandQueue::Instance().Update(1.0f / 60.0f);
    }
    std::string PanelLine(u32 Index) const
    {
        return Index < m_pPanel->GetNumLines() ? m_pPanel->GetLine(Index).GetpChars() : std::string();
    }

    CFont m_Font;
    std::unique_ptr<CMegOVision> m_pPanel;
};
} // namespace

TEST_F(CoinTest, FifthRingOfARoundGivesTheBonusOnceAndCountsUpOneRingASecond)
{
    PickUp(4);
    EXPECT_EQ(Rings(), 4);
    const s64 Before = m_pPlayfield->GetScore();
    PickUp();
    EXPECT_EQ(PanelLine(0), "All Rings Collected");
    EXPECT_EQ(PanelLine(1), "5 bonus rings awarded");
    EXPECT_EQ(m_pPlayfield->GetScore() - Before, 5000 + 1);
    EXPECT_EQ(Rings(), 5);
    Wait(0.99f);
    EXPECT_EQ(Rings(), 5);
    for (int Second = 1; Second <= 5; ++Second)
    {
        Wait(1.0f);
        EXPECT_EQ(Rings(), 5 + Second) << Second;
    }
    Wait(3.0f);
    EXPECT_EQ(Rings(), 10);
    // A sixth coin of the same round: its ring, its score, no second bonus.
    const s64 BeforeSixth = m_pPlayfield->GetScore();
    PickUp();
    EXPECT_EQ(m_pPlayfield->GetScore() - BeforeSixth, 1);
    Wait(10.0f);
    EXPECT_EQ(Rings(), 11);
    EXPECT_EQ(m_pPlayfield->m_RingsThisRound, 6u);
}

TEST_F(CoinTest, TwentyFiveRingsCountDownOneASecondAndBuyABallAtTwentySevenSeconds)
{
    GetStats()->GetCurrentGame()->m_CoinsCollected = 24;
    m_pPlayfield->m_RingsThisRound = 10; // past the round's bonus
    m_pPlayfield->SetBallsLeft(2);
    PickUp();
    EXPECT_EQ(PanelLine(0), "Ion Sphere");
    EXPECT_EQ(PanelLine(1), "25 Rings Redeemed for Additional Ion Sphere");
    EXPECT_EQ(Rings(), 25);
    // Checked half a second after each step is due.
    Wait(0.5f);
    for (int Second = 1; Second <= 25; ++Second)
    {
        Wait(1.0f);
        EXPECT_EQ(Rings(), 25 - Second) << Second;
    }
    Wait(1.0f);
    EXPECT_EQ(m_pPlayfield->m_BallsLeft, 2u); // 26.5 s
    Wait(1.0f);
    EXPECT_EQ(m_pPlayfield->m_BallsLeft, 3u); // 27.5 s
    Wait(30.0f);
    EXPECT_EQ(m_pPlayfield->m_BallsLeft, 3u);
    EXPECT_EQ(Rings(), 0);
}

TEST_F(CoinTest, BonusRingsDuringACountDownBuyNoFurtherBall)
{
    // From 24 the round's fifth ring reaches 25 and then counts five bonus rings up while the 25 count down.
    GetStats()->GetCurrentGame()->m_CoinsCollected = 20;
    PickUp(4);
    ASSERT_EQ(Rings(), 24);
    m_pPlayfield->SetBallsLeft(1);
    PickUp();
    Wait(60.0f);
    EXPECT_EQ(m_pPlayfield->m_BallsLeft, 2u);
    EXPECT_EQ(Rings(), 5);
}

TEST_F(CoinTest, APickUpCompletesWhatIsRunningFirstAndTheTotalNeverGoesBelowZero)
{
    GetStats()->GetCurrentGame()->m_CoinsCollected = 24;
    m_pPlayfield->m_RingsThisRound = 10;
    m_pPlayfield->SetBallsLeft(1);
    PickUp();
    Wait(2.5f);
    EXPECT_EQ(Rings(), 23);
    // The new ring is counted, then the rest of the count-down is taken at once (stopping at 0) and the ball given.
    GetStats()->GetCurrentGame()->m_CoinsCollected = 3;
    PickUp();
    EXPECT_EQ(m_pPlayfield->m_BallsLeft, 2u);
    EXPECT_EQ(Rings(), 0);
    Wait(60.0f);
    EXPECT_EQ(Rings(), 0);
    EXPECT_EQ(m_pPlayfield->m_BallsLeft, 2u);
}

TEST_F(CoinTest, TheExtraBallsPropertiesKeepToTheirRanges)
{
    const struct
    {
        const char* Text;
        float Seconds;
        u32 Needed;
    } Cases[] = {{"Time Between Redeem Coins Count Down=1e30\r\nCoins Needed For Extra Life=4000000000",
                  CBrickStyleSheetCoin::kMaxRedeemStepSeconds, CBrickStyleSheetCoin::kMaxCoinsForExtraLife},
                 {"Time Between Redeem Coins Count Down=60\r\nCoins Needed For Extra Life=0",
                  CBrickStyleSheetCoin::kMaxRedeemStepSeconds, CBrickStyleSheetCoin::kMinCoinsForExtraLife},
                 {"Time Between Redeem Coins Count Down=-3\r\nCoins Needed For Extra Life=40", 0.0f, 40u},
                 {"Time Between Redeem Coins Count Down=0.5\r\nCoins Needed For Extra Life=25", 0.5f, 25u}};
    int Number = 0;
    for (const auto& Case : Cases)
    {
        const std::string Name = "Ranged " + std::to_string(++Number);
        AddSheet(Name.c_str(), (std::string("CBrickStyleSheetCoin\r\n{\r\n") + Case.Text + "\r\n}\r\n").c_str());
    }
    LoadSheets();
    Number = 0;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        const std::string Name = "Ranged " + std::to_string(++Number);
        auto* pSheet = dynamic_cast<CBrickStyleSheetCoin*>(
            CBrickStyleSheetArray::Instance()->GetItemObject(SheetIndex(Name.c_str())));
        ASSERT_NE(pSheet, nullptr);
        EXPECT_EQ(pSheet->m_TimeBetweenRedeemCoinsCountDown, Case.Seconds);
        EXPECT_EQ(pSheet->m_CoinsNeededForExtraLife, Case.Needed);
    }
}

// Whatever a sheet holds (a binary one is read without ranges), a lost last ball waits for its extra ball only a
// few seconds: then the ball is served.
TEST_F(CoinTest, ALostLastBallWaitsOnlySecondsForAnExtraBallOnItsWay)
{
    const struct
    {
        float Seconds;
        u32 Needed;
    } Cases[] = {{1e30f, 25}, {60.0f, 25}, {1.0f, 1000}};
    const float kStep = 1.0f / 60.0f;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(std::to_string(Case.Seconds) + " s x " + std::to_string(Case.Needed));
        CCommandQueue::Instance().ExecuteAllNow();
        m_pPlayfield->m_pBalls->DeleteAllSprites();
        m_pPlayfield->m_bGameOver = 0;
        m_pPlayfield->SetBallsLeft(0);
        m_pPlayfield->m_RingsThisRound = 10;
        Coin();
        auto* pSheet =
            dynamic_cast<CBrickStyleSheetCoin*>(CBrickStyleSheetArray::Instance()->GetItemObject(SheetIndex("Coin")));
        ASSERT_NE(pSheet, nullptr);
        pSheet->m_TimeBetweenRedeemCoinsCountDown = Case.Seconds;
        pSheet->m_CoinsNeededForExtraLife = Case.Needed;
        GetStats()->GetCurrentGame()->m_CoinsCollected = static_cast<int>(Case.Needed) - 1;
        PickUp();
        ASSERT_EQ(m_pPlayfield->m_BallsLeft, 0u);
        int Updates = 0;
        while (!m_pPlayfield->m_pBalls->pHead && !m_pPlayfield->m_bGameOver && Updates < 60 * 60)
        {
            CCommandQueue::Instance().Update(kStep);
            m_pPlayfield->CheckLostBall();
            ++Updates;
        }
        EXPECT_LE(static_cast<float>(Updates) * kStep, CPlayfield::kMaxBallWaitSeconds + kStep);
        EXPECT_NE(m_pPlayfield->m_pBalls->pHead, nullptr);
        EXPECT_EQ(m_pPlayfield->m_bGameOver, 0);
    }
}

TEST_F(CoinTest, RecordsKeepTheBestCountOfARoundUnlessTheGameCheated)
{
    m_pPlayfield->m_RoundIndex = 2;
    PickUp(3);
    CPlayerStatsForRoundSet* pRecords = GetStats()->GetCurrentRoundSetStats();
    EXPECT_EQ(pRecords->GetMostRingsFound(2), 3);
    m_pPlayfield->m_RingsThisRound = 0;
    PickUp(2);
    EXPECT_EQ(pRecords->GetMostRingsFound(2), 3);

    m_pPlayfield->m_RoundIndex = 3;
    m_pPlayfield->m_RingsThisRound = 0;
    GetStats()->GetCurrentGame()->m_bCheated = 1;
    const int Before = Rings();
    PickUp(5);
    EXPECT_EQ(pRecords->GetMostRingsFound(3), 0);
    EXPECT_EQ(Rings(), Before + 5);
    EXPECT_EQ(PanelLine(0), "All Rings Collected");
}

TEST_F(CoinTest, BallsShotsAndAcidPickCoinsUpWhileBlastsLeaveThemInPlace)
{
    CBrickCoin* pCoin = Coin();
    CBallAI* pBall = m_pPlayfield->CreateBall();
    pBall->GetSprite()->SetPosition(CFPoint(300.0f, 320.0f));
    pBall->GetSprite()->m_Velocity = CFPoint(1.0f, -4.0f);
    EXPECT_TRUE(pBall->PassesThrough(pBall->GetSprite(), pCoin->GetSprite(), CMoveVector()));
    pBall->OnHitBrick(pBall->GetSprite(), pCoin->GetSprite(), 1, kUp);
    EXPECT_TRUE(pCoin->IsDestroyed());
    EXPECT_EQ(pBall->GetSprite()->m_Velocity.x, 1.0f);
    EXPECT_EQ(pBall->GetSprite()->m_Velocity.y, -4.0f);
    EXPECT_EQ(Rings(), 1);

    // An acid ball picks a coin up rather than dissolving it.
    CBrickCoin* pAcidCoin = Coin();
    pBall->AddPlugIn(JNEW CBallPlugInAcidBall);
    pBall->OnHitBrick(pBall->GetSprite(), pAcidCoin->GetSprite(), 1, kUp);
    EXPECT_TRUE(pAcidCoin->IsDestroyed());
    EXPECT_EQ(pAcidCoin->m_PlugIns.GetNumPlugIns(), 0u);
    EXPECT_EQ(Rings(), 2);

    // An exploding neighbour, a countdown or a plain destruction leave a coin alone.
    CBrickCoin* pStays = Coin(320.0f, 300.0f);
    CBrickBase* pNeighbour = Add("Normal", 300.0f, 300.0f);
    pNeighbour->DestroyWithExplosion(1.1f, 0.0f);
    EXPECT_TRUE(pNeighbour->IsDestroyed());
    EXPECT_FALSE(pStays->IsDestroyed());
    EXPECT_EQ(pStays->Destroy(nullptr, 0), 0);
    EXPECT_FALSE(pStays->IsDestroyed());
    EXPECT_FALSE(pStays->CountsForRoundCompletion());
    EXPECT_EQ(Rings(), 2);
}

// The score board's rings total flashes at every change of the count (a pick-up, a bonus ring counted up, a ring
// redeemed); the rings of the round only at a pick-up.
TEST_F(CoinTest, EveryChangeOfTheRingCountStartsItsFlash)
{
    auto Idle = [] { g_CoinsFlash = g_CoinsOnLevelFlash = CNumberFlash(); };
    auto Started = [](const CNumberFlash& Flash) { return Flash.m_FlashCount == 0; };
    Idle();
    PickUp(5);
    EXPECT_TRUE(Started(g_CoinsFlash));
    EXPECT_TRUE(Started(g_CoinsOnLevelFlash));
    Idle();
    Wait(1.5f); // the first bonus ring
    ASSERT_EQ(Rings(), 6);
    EXPECT_TRUE(Started(g_CoinsFlash));
    EXPECT_FALSE(Started(g_CoinsOnLevelFlash));
    Wait(10.0f);
    GetStats()->GetCurrentGame()->m_CoinsCollected = 24;
    PickUp(); // 25 rings buy a ball, counted down one a second
    Idle();
    Wait(1.5f);
    ASSERT_EQ(Rings(), 24);
    EXPECT_TRUE(Started(g_CoinsFlash));
    EXPECT_FALSE(Started(g_CoinsOnLevelFlash));
}
