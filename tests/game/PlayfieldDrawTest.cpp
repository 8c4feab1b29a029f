// Tests of the playfield's effects (spark bursts and their throttle) and of the score board's values, its ticker and
// its numbers as presented through the kept drawing (here, with the game's tests a developer runs first).
#include "GameTestSupport.h"

#include "blit/BlitNormal.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/LevelEditorState.h"
#include "frames/ProxyFrame.h"
#include "frames/Sequence.h"
#include "game/EffectSprite.h"
#include "game/MegOVision.h"
#include "game/NumberFlash.h"
#include "game/Playfield.h"
#include "game/UILayout.h"
#include "game/PrintPowerUpTextAI.h"
#include "math/FPoint.h"
#include "object/ObjectArray.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"
#include "support/MemoChecking.h"
#include "support/ScoreBoardPictures.h"
#include "support/ShipTestContent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
CSequence* AddSequence(const char* Name)
{
    CSequence* pSequence = JNEW CSequence;
    CFrame* pFrame = JNEW CFrame;
    pFrame->Create(4, 4, 16);
    pFrame->FillWithByte(0x7f);
    pSequence->AddFrame(pFrame, false, true);
    g_SequenceList.AddItem(pSequence, Name);
    return pSequence;
}

class PlayfieldEffects : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        g_SequenceList.Init("Sequences", "Resources", 0);
        AddShipTestContent();
        AddSequence("!Blank"); // index 0 reads as none
        m_pFirst = AddSequence("First Spark");
        m_pSecond = AddSequence("Second Spark");
        g_LiveEffectCount = 0;
    }
    void TearDown() override
    {
        if (m_pGame) GetWorld()->m_pForegroundSprites->DeleteAllSprites();
        g_LiveEffectCount = 0;
        GameObjectTest::TearDown();
        g_SequenceList.RemoveAll();
    }
    // A burst of Count particles over the given weights, the first type showing m_pFirst, the second m_pSecond.
    void MakeGenerator(unsigned Count, const std::vector<unsigned>& Weights)
    {
        std::string Text =
            "CParticleGeneratorInfo\r\n{\r\nParticles=" + std::to_string(Count) +
            "\r\nVelocity=60\r\nParticle Types=Array\r\n{\r\nArray Count=" + std::to_string(Weights.size()) + "\r\n";
        for (unsigned w : Weights)
            Text += "Array Item=CParticleType\r\n{\r\nWeight=" + std::to_string(w) + "\r\n}\r\n";
        WriteFile("Data/Resources/Burst.PGen", Text + "}\r\n}\r\n");
        m_Generators.Init(nullptr, "Resources", 0);
        m_pGenerator = m_Generators.GetItem(m_Generators.Find("Burst", -1));
        ASSERT_NE(m_pGenerator, nullptr);
        const int Sequences[] = {g_SequenceList.Find("First Spark", -1), g_SequenceList.Find("Second Spark", -1)};
        for (u32 i = 0; i < m_pGenerator->m_ParticleTypes.GetNumItems() && i < 2; ++i)
            m_pGenerator->m_ParticleTypes[i].m_Sequence = Sequences[i];
    }
    // The sequences of the foreground list's sprites, in list order: 1 for the first type, 2 for the second.
    std::vector<int> Spawned()
    {
        std::vector<int> Kinds;
        for (CSprite* p = GetWorld()->m_pForegroundSprites->pHead; p; p = p->pNext)
            Kinds.push_back(p->GetCurSequence() == m_pFirst ? 1 : p->GetCurSequence() == m_pSecond ? 2 : 0);
        return Kinds;
    }

    CSequence* m_pFirst = nullptr;
    CSequence* m_pSecond = nullptr;
    CParticleGeneratorInfoList m_Generators;
    CParticleGeneratorInfo* m_pGenerator = nullptr;
};
} // namespace

TEST_F(PlayfieldEffects, ABurstIsSharedByWeightInListOrderAndShrinksWithTheLivingEffects)
{
    const struct
    {
        std::vector<unsigned> Weights;
        u32 LiveEffects;
        std::vector<int> Expected;
    } Cases[] = {
        {{1, 3}, 0, {1, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
        {{1, 1}, 750, {1, 1, 2, 2, 2}}, // half of the burst
        {{1, 1}, 1000, {}},             // from 1000 on nothing spawns
        {{0, 0}, 0, {}},                // no shares, no particles
    };
    for (const auto& c : Cases)
    {
        SCOPED_TRACE(c.LiveEffects);
        MakeGenerator(10, c.Weights);
        g_LiveEffectCount = c.LiveEffects;
        const CFPoint Centre(300.0f, 300.0f);
        GetWorld()->SpawnSparks(&Centre, 0, 19.75f, 11.0f, 0.0f, m_pGenerator, nullptr, nullptr);
        EXPECT_EQ(Spawned(), c.Expected);
        // Each living effect sprite counts once, and once only while it lives.
        EXPECT_EQ(g_LiveEffectCount, c.LiveEffects + c.Expected.size());
        GetWorld()->m_pForegroundSprites->DeleteAllSprites();
        EXPECT_EQ(g_LiveEffectCount, c.LiveEffects);
    }
}

TEST_F(PlayfieldEffects, AnEffectPlaysItsSequenceOnceAndDies)
{
    const CFPoint At(200.0f, 150.0f);
    CSprite* pSprite = GetWorld()->SpawnAnimatedEffectSprite(false, m_pFirst, &At, nullptr, nullptr, nullptr, 1.0f);
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(GetWorld()->m_pForegroundSprites->pHead, pSprite);
    EXPECT_EQ(g_LiveEffectCount, 1u);
    for (int i = 0; i < 10 && !(pSprite->m_Flags & SPRITE_FLAG_DEAD); ++i)
        pSprite->Update();
    EXPECT_TRUE(pSprite->m_Flags & SPRITE_FLAG_DEAD);
    // Rate 0 stands still on the first frame and never counts as a living effect.
    GetWorld()->SpawnAnimatedEffectSprite(false, m_pFirst, &At, nullptr, nullptr, nullptr, 0.0f);
    EXPECT_EQ(g_LiveEffectCount, 1u);
}

TEST(ScoreBoard, TimeAndScoreShowAsTheBoardPrintsThem)
{
    const struct
    {
        float Seconds;
        const char* Expected;
    } Times[] = {{59.999f, "0:59:99"}, {61.5f, "1:01:50"}, {0.0f, "0:00:00"}, {-3.0f, "0:00:00"}, {6000.25f, "100:00:25"}};
    for (const auto& t : Times)
    {
        CJString Text;
        CTavolin::FormatRoundTime(Text, t.Seconds);
        EXPECT_STREQ(Text.GetpChars(), t.Expected) << t.Seconds;
    }
    const struct
    {
        s64 Score;
        int Multiplier;
        const char* Expected;
    } Scores[] = {{1234567, 1, "1,234,567"}, {100, 57, "5,700"}, {0, 1, "0"}};
    for (const auto& s : Scores)
    {
        g_PointsDisplayMultiplier = s.Multiplier;
        CJString Text;
        CTavolin::FormatScore(Text, s.Score);
        EXPECT_STREQ(Text.GetpChars(), s.Expected) << s.Score;
    }
    g_PointsDisplayMultiplier = 1;
}

class ScoreBoardTicker : public GameObjectTest
{
protected:
    void TearDown() override
    {
        g_FontList.RemoveAll();
        GameObjectTest::TearDown();
    }
};

TEST_F(ScoreBoardTicker, StartsNinetyNinePixelsOutAndWrapsByOneCopyOfTheText)
{
    CFont* pFont = JNEW CFont;
    pFont->SetPointSize(14.0f);
    g_FontList.AddItem(pFont, "Megovision");
    UseTestBrickLayer();
    m_Rounds[0].m_DisplayName = CEnglishAndLocalizedString("Deep", "Deep");
    m_pGame->StartNewGame(1, 0);
    const CJString Text = m_pGame->GetTickerText();
    const int Half = Text.GetLen() / 2;
    ASSERT_GT(Half, 0);
    EXPECT_STREQ(Text.Mid(0, Half).GetpChars(), Text.Mid(Half).GetpChars());
    EXPECT_EQ(m_pGame->GetTickerScroll(), -99);
    const int Width = m_pGame->GetTickerWidth();
    EXPECT_EQ(Width, pFont->GetTextWidth(Text.Mid(0, Half)));
    ASSERT_GT(Width, 0);
    for (int i = 0; i < 99 + Width; ++i)
        m_pGame->ScrollTicker();
    EXPECT_EQ(m_pGame->GetTickerScroll(), Width);
    m_pGame->ScrollTicker();
    EXPECT_EQ(m_pGame->GetTickerScroll(), 1);
}

namespace
{
// A laying machine that counts its draws.
class CDrawCountingLayer : public CTestBrickLayer
{
public:
    void Draw(CFrameInterface*) override { ++m_NumDraws; }
    int m_NumDraws = 0;
};

class LayingMachine : public GameObjectTest
{
};
} // namespace

// The editor shows the round's bricks itself: the machine the round started with, frozen below the screen, is not
// drawn while the editor is open (its top peeked over the bottom edge); in play it is.
TEST_F(LayingMachine, IsDrawnInPlayButNotWhileTheEditorIsOpen)
{
    CDrawCountingLayer* pLayer = JNEW CDrawCountingLayer;
    m_pLayer = pLayer;
    CGeneralObjectArray::Instance()->AddItem(pLayer, "Brick Layer");
    m_pGame->StartNewGame(1, 0);
    ASSERT_TRUE(GetWorld()->IsBrickLayerActive());
    CFrame Screen;
    ASSERT_TRUE(Screen.Create(800, 600, 16));
    GetWorld()->DrawBallCountDown(&Screen);
    EXPECT_EQ(pLayer->m_NumDraws, 1);
    SetLevelEditorOpenHook([] { return true; });
    GetWorld()->DrawBallCountDown(&Screen);
    SetLevelEditorOpenHook(nullptr);
    EXPECT_EQ(pLayer->m_NumDraws, 1);
}

// Every memo's hit is drawn anew too and compared.
class ScoreBoardNumbers : public ScoreBoardTicker
{
protected:
    void SetUp() override
    {
        ScoreBoardTicker::SetUp();
        CheckDrawingMemos();
    }
    void TearDown() override
    {
        CheckDrawingMemos(false);
        ScoreBoardTicker::TearDown();
    }
};

// Picture after picture, the score board's numbers are presented as the same values drawn whole: when the score and
// the round's time change they change on screen, and they stay as they are while nothing changes.
TEST_F(ScoreBoardNumbers, ChangeOnScreenWithTheScoreAndTheTime)
{
    CNumbersFontInUse Numbers(JNEW CFont, "Numbers");
    CScoreBoardLayout* pLayout = GetScoreBoardLayout();
    const s32 OldTickerFont = pLayout->m_LevelNameFont;
    // What steps with each drawing is left out, so that the kept picture and the picture drawn whole are drawn alike:
    // the ticker (whatever font an earlier test left at its index), a message an earlier test left on the panel, and
    // the flashes of numbers an earlier test changed.
    pLayout->m_LevelNameFont = -1;
    if (CMegOVision* pPanel = m_pGame->GetMegOVisionObject()) pPanel->Clear();
    for (CNumberFlash* pFlash : {&g_CoinsFlash, &g_CoinsOnLevelFlash, &g_BallsFlash, &g_SpeedFlash})
        *pFlash = CNumberFlash();
    CKeptScoreBoard Board;
    CFrame Display;
    Display.Create(800, 600, 16);
    CPlayfield* pWorld = GetWorld();
    pWorld->m_BallsLeft = 3;
    pWorld->m_RingsThisRound = 0;
    pWorld->m_BallSpeed = 0.0f;
    const struct
    {
        const char* What;
        u32 Score;
        float Time;
    } kPictures[] = {
        {"first picture", 0, 0.0f},
        {"score and time change", 1500, 12.5f},
        {"at rest", 1500, 12.5f},
        {"the time goes on", 1500, 13.0f},
        {"the score grows a digit group", 2001500, 13.0f},
        {"at rest again", 2001500, 13.0f},
    };
    CFrame Last;
    Last.Create(800, 600, 16);
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        GetStats()->GetCurrentGame()->m_PointsScored = Picture.Score;
        pWorld->m_RoundTime = Picture.Time;
        Board.DrawKept(m_pGame.get());
        Board.m_Kept.CopyDirtyRectsTo(&Display, &GetBlitNormal());

        SScoreBoardValues Values;
        Values.Score = Picture.Score;
        Values.BallsLeft = 3;
        Values.RoundTime = Picture.Time;
        CFrame Whole;
        Whole.Create(800, 600, 16);
        Board.DrawWhole(m_pGame.get(), &Whole, Values);
        EXPECT_EQ(std::memcmp(Display.m_pBuffer, Whole.m_pBuffer, 800 * 600 * 2), 0);
        if (&Picture != kPictures)
        {
            EXPECT_EQ(std::memcmp(Last.m_pBuffer, Whole.m_pBuffer, 800 * 600 * 2) == 0,
                      Picture.Score == (&Picture - 1)->Score && Picture.Time == (&Picture - 1)->Time)
                << "the values drawn whole change exactly when a value changes";
        }
        Last.BlitClipped(&Whole, 0, 0, &GetBlitNormal());
    }
    pLayout->m_LevelNameFont = OldTickerFont;
}

// The round ticker and the numbers kept between pictures look as drawn whole when what their memos stand on changes
// and nothing else does: the ticker's box narrows with its text and place as they were, and the numbers' font loses
// its letters (they are made again).
TEST_F(ScoreBoardNumbers, TheTickerAndTheNumbersKeptLookAsDrawnWholeWhenTheirLooksChange)
{
    CFont* pLetters = JNEW CFont;
    CNumbersFontInUse Numbers(pLetters, "Numbers");
    CFont* pTicker = JNEW CFont;
    pTicker->SetPointSize(14.0f);
    g_FontList.AddItem(pTicker, "Ticker");
    CScoreBoardLayout* pLayout = GetScoreBoardLayout();
    const s32 SavedFont = pLayout->m_LevelNameFont;
    const CPoint SavedBox = pLayout->m_RoundNameBoxPosition, SavedSize = pLayout->m_RoundNameBoxSize,
                 SavedPrint = pLayout->m_RoundNamePrintPosition;
    pLayout->m_LevelNameFont = g_FontList.Find("Ticker", -1);
    pLayout->m_RoundNameBoxPosition = CPoint(300, 20);
    pLayout->m_RoundNameBoxSize = CPoint(200, 30);
    pLayout->m_RoundNamePrintPosition = CPoint(310, 24);
    UseTestBrickLayer();
    m_Rounds[0].m_DisplayName = CEnglishAndLocalizedString("Deep Water", "Deep Water");
    m_pGame->StartNewGame(1, 0);
    if (CMegOVision* pPanel = m_pGame->GetMegOVisionObject()) pPanel->Clear();
    for (CNumberFlash* pFlash : {&g_CoinsFlash, &g_CoinsOnLevelFlash, &g_BallsFlash, &g_SpeedFlash})
        *pFlash = CNumberFlash();
    CPlayfield* pWorld = GetWorld();
    pWorld->m_BallsLeft = 3;
    pWorld->m_RingsThisRound = 0;
    pWorld->m_BallSpeed = 0.0f;
    pWorld->m_RoundTime = 5.0f;
    GetStats()->GetCurrentGame()->m_PointsScored = 4200;
    GetStats()->GetCurrentGame()->m_CoinsCollected = 0;
    CKeptScoreBoard Board;
    CFrame Display;
    Display.Create(800, 600, 16);
    const struct
    {
        const char* What;
        std::function<void()> Change;
    } kPictures[] = {
        {"first picture", [] {}},
        {"at rest", [] {}},
        {"the ticker's box narrows", [&] { pLayout->m_RoundNameBoxSize.x = 60; }},
        {"at rest narrowed", [] {}},
        {"the numbers' font loses its letters", [&] { pLetters->ClearLetterCache(); }},
        {"at rest with letters made again", [] {}},
    };
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        Picture.Change();
        Board.DrawKept(m_pGame.get());
        Board.m_Kept.CopyDirtyRectsTo(&Display, &GetBlitNormal());
        SScoreBoardValues Values;
        Values.Score = 4200;
        Values.BallsLeft = 3;
        Values.RoundTime = 5.0f;
        CFrame Whole;
        Whole.Create(800, 600, 16);
        Board.DrawWhole(m_pGame.get(), &Whole, Values);
        CClippedProxyFrame Clipped(&Whole);
        CRect Box(pLayout->m_RoundNameBoxPosition.x, pLayout->m_RoundNameBoxPosition.y,
                  pLayout->m_RoundNameBoxPosition.x + pLayout->m_RoundNameBoxSize.x,
                  pLayout->m_RoundNameBoxPosition.y + pLayout->m_RoundNameBoxSize.y);
        Clipped.SetClippingRect(&Box);
        pTicker->DrawText(&Clipped, pLayout->m_RoundNamePrintPosition.x - m_pGame->GetTickerScroll(),
                          pLayout->m_RoundNamePrintPosition.y, m_pGame->GetTickerText(), 0);
        EXPECT_EQ(std::memcmp(Display.m_pBuffer, Whole.m_pBuffer, 800 * 600 * 2), 0);
    }
    pLayout->m_LevelNameFont = SavedFont;
    pLayout->m_RoundNameBoxPosition = SavedBox;
    pLayout->m_RoundNameBoxSize = SavedSize;
    pLayout->m_RoundNamePrintPosition = SavedPrint;
}

namespace
{
class RisingText : public GameObjectTest
{
protected:
    void TearDown() override
    {
        if (m_pGame) GetWorld()->m_pForegroundSprites->DeleteAllSprites();
        GameObjectTest::TearDown();
    }
    static CPrintPowerUpTextAI* TextOf(CSprite* pSprite) { return static_cast<CPrintPowerUpTextAI*>(pSprite->m_pAI); }
};
} // namespace

TEST_F(RisingText, LivesTwoSecondsOpaqueForOneAndAHalfRisingTenPixelsASecond)
{
    const CFPoint At(300.0f, 400.0f);
    CSprite* pSprite = CPrintPowerUpTextAI::Spawn(&At, "Slow");
    ASSERT_NE(pSprite, nullptr);
    CPrintPowerUpTextAI* pText = TextOf(pSprite);
    int x0, y0;
    pText->GetDrawPosition(pSprite, 40, 12, &x0, &y0);
    EXPECT_EQ(y0, 400 - 12);
    int Updates = 0;
    while (!(pSprite->m_Flags & SPRITE_FLAG_DEAD) && Updates < 200)
    {
        pSprite->Update();
        ++Updates;
        if (Updates == 61)
        {
            int x, y;
            pText->GetDrawPosition(pSprite, 40, 12, &x, &y);
            EXPECT_EQ(y0 - y, 10);
        }
        if (Updates == 89)
        {
            EXPECT_FLOAT_EQ(pText->GetOpacity(), 1.0f);
        }
        if (Updates == 105)
        {
            EXPECT_NEAR(pText->GetOpacity(), 0.5f, 0.02f);
        }
    }
    // Single-precision steps of 1/60 s leave a hair of time after the 120th.
    EXPECT_TRUE(Updates == 120 || Updates == 121) << Updates;
}

TEST_F(RisingText, OlderTextsAgeFasterAndEdgeTextsStayInsideThePlayArea)
{
    const CFPoint At(626.0f, 300.0f);
    CSprite* pFirst = CPrintPowerUpTextAI::Spawn(&At, "One");
    CPrintPowerUpTextAI::Spawn(&At, "Two");
    CPrintPowerUpTextAI::Spawn(&At, "Three");
    pFirst->Update();
    EXPECT_FLOAT_EQ(TextOf(pFirst)->m_TimeLeft, 2.0f - 3.0f / 60.0f);
    int x, y;
    TextOf(pFirst)->GetDrawPosition(pFirst, 40, 12, &x, &y);
    EXPECT_EQ(x + 20, 626 - 4);
}

TEST_F(RisingText, NoFadeSpanMeansOpaqueAndNoDisplayTimeMeansNoText)
{
    CPowerUpTextDisplayOptions* pOptions = GetPowerUpTextDisplayOptions();
    const CPowerUpTextDisplayOptions Saved;
    pOptions->m_RemainOpaque = 100.0f;
    const CFPoint At(300.0f, 300.0f);
    CSprite* pSprite = CPrintPowerUpTextAI::Spawn(&At, "Opaque");
    pSprite->Update();
    EXPECT_FLOAT_EQ(TextOf(pSprite)->GetOpacity(), 1.0f);
    pOptions->m_DisplayTime = 0.0f;
    CSprite* pNone = CPrintPowerUpTextAI::Spawn(&At, "None");
    pNone->Update();
    EXPECT_TRUE(pNone->m_Flags & SPRITE_FLAG_DEAD);
    pOptions->m_RemainOpaque = Saved.m_RemainOpaque;
    pOptions->m_DisplayTime = Saved.m_DisplayTime;
}
