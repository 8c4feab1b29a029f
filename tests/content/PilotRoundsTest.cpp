// The shipped rounds played by the test pilot: each "Tavolin NN ..." round of the packed content is cleared at Normal
// difficulty within ten simulated minutes without losing every ball (one test per group of ten rounds), and two plays
// from one seed end alike.
#include "game/BrickBase.h"
#include "game/BrickInfo.h"
#include "game/BrickStyleSheet.h"
#include "shell/SlideShow.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FontList.h"
#include "frames/FrameList.h"
#include "shell/FrameOverlayOptions.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/Sequence.h"
#include "game/GameClock.h"
#include "game/MegOVision.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "program/Tavolin.h"
#include "math/Random.h"
#include "object/ObjectArray.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "records/Stats.h"
#include "object/Command.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"
#include "support/TestPilot.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
const float kStep = 1.0f / 60.0f;
const int kMaxUpdates = 10 * 60 * 60;

u32 SlideClock()
{
    static u32 s_SlideNow = 0;
    return s_SlideNow += 0x10000000u;
}

class PilotRounds : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        setenv("ALSOFT_DRIVERS", "null", 0);
        CSoundDevice::GetHardwareDevice()->Init();
        s_Now = 1000;
        SetGameClock(TestClock);
        // The end screens (a set cleared, every ring found) wait for a key; here each wait ends at its first look.
        CSlideShow::SetClock(SlideClock);
        // The lists the game's start-up loads for play.
        LoadFontFaceList();
        g_FontList.Init("Fonts", "Resources|Fonts", 0);
        g_FrameList.Init("Frames", "Resources", 0);
        g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        CPowerUpTypeArray::Instance()->InitTypes("PowerUp", "Resources/Power Ups");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        g_SequenceList.Init("Sequences", "Resources", 0);
        AddShipSequenceRemaps();
        CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
        GetRoundList()->Init("Rounds", "Resources", 0);
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        CBrickInfoList::Instance()->Init("Brick Info", "Resources", 0);
        GetStats()->Reset();
        m_pGame.reset(JNEW CTavolin(CTavolin::SWithoutEngine()));
        m_pGame->CreateControls();
        m_pFont.reset(JNEW CFont);
        SetMegOVision(JNEW CMegOVision(m_pFont.get(), m_pFont.get(), m_pFont.get(), 648, 418, 143, 166));
    }
    void TearDown() override
    {
        CSlideShow::SetClock(nullptr);
        if (m_pGame)
        {
            CMegOVision* pPanel = GetMegOVision();
            SetMegOVision(nullptr);
            delete pPanel;
            m_pGame.reset();
        }
        m_pFont.reset();
        CCommandQueue::Instance().ExecuteAllNow();
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        CBrickInfoList::Instance()->RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        GetRoundList()->RemoveAll();
        CBackgroundDefinitionList::Instance()->RemoveAll();
        g_SequenceList.RemoveAll();
        g_FrameOverlayOptionsList.RemoveAll();
        g_FrameList.RemoveAll();
        g_FontList.RemoveAll();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        CPowerUpTypeArray::Instance()->RemoveAll();
        CGeneralObjectArray::Instance()->RemoveAll();
        GetStats()->Reset();
        SetGameClock(nullptr);
        g_LastPlayfieldUpdateTime = 0;
        MountedContent::TearDown();
    }

    // The shipped rounds numbered First to Last, by their names in the round list, in name order.
    static std::vector<int> ShippedRounds(int First, int Last)
    {
        std::vector<std::pair<std::string, int>> Found;
        CRoundList* pRounds = GetRoundList();
        for (unsigned i = 0; i < pRounds->GetNumItems(); ++i)
        {
            CJString Folder, File;
            CJString(pRounds->GetItemName(static_cast<int>(i))).SplitPath(&Folder, &File);
            int Number = 0;
            char Space = 0;
            if (std::sscanf(File.GetpChars(), "Tavolin %2d%c", &Number, &Space) == 2 && Space == ' ' &&
                Number >= First && Number <= Last)
                Found.emplace_back(File.GetpChars(), static_cast<int>(i));
        }
        std::sort(Found.begin(), Found.end());
        std::vector<int> Indexes;
        for (const auto& Round : Found)
            Indexes.push_back(Round.second);
        return Indexes;
    }

    struct SPlayed
    {
        bool bCleared = false;
        bool bGameOver = false;
        int Updates = 0;
        unsigned BallsLeftAtStart = 0;
        unsigned BallsLeft = 0;
        int BricksLeft = 0;
    };

    // Plays the round list's layout Index as the only round of a Normal game, the pilot at the controls.
    SPlayed Play(int Index)
    {
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItem(Index));
        g_Random.Seed(static_cast<u32>(Index) * 7919u + 1u);
        m_pGame->StartNewGame(1, 0);
        CPlayfield* pPlayfield = m_pGame->GetPlayfieldObject();
        CTestPilot Pilot;
        SPlayed Played;
        Played.BallsLeftAtStart = pPlayfield->m_BallsLeft;
        for (; Played.Updates < kMaxUpdates; ++Played.Updates)
        {
            Pilot.Steer(pPlayfield);
            s_Now += Played.Updates % 3 == 0 ? 16 : 17;
            pPlayfield->Update(kStep);
            if (pPlayfield->m_bRoundComplete || pPlayfield->m_bGameOver) break;
        }
        Played.bCleared = pPlayfield->m_bRoundComplete != 0;
        Played.bGameOver = pPlayfield->m_bGameOver != 0;
        Played.BallsLeft = pPlayfield->m_BallsLeft;
        for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
            if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite))
                Played.BricksLeft += !(pSprite->m_Flags & SPRITE_FLAG_DEAD) && pBrick->CountsForRoundCompletion();
        pPlayfield->StopWorld();
        return Played;
    }

    // Where a play from a seed ended: every ball's position, the score of each game, and the balls' positions once
    // every simulated second along the way.
    struct SReplayed
    {
        std::vector<float> Balls;
        std::vector<s64> Scores;
        std::vector<float> Trace;
    };

    // Plays the round list's layout Index at Normal for Updates updates from the seed, the pilot at the controls,
    // starting a new game each time the round is cleared or lost. Nothing is drawn.
    SReplayed Replay(int Index, u32 Seed, int Updates)
    {
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItem(Index));
        s_Now = 1000;
        g_Random.Seed(Seed);
        m_pGame->StartNewGame(1, 0);
        CPlayfield* pPlayfield = m_pGame->GetPlayfieldObject();
        CTestPilot Pilot;
        SReplayed Replayed;
        for (int Update = 0; Update < Updates; ++Update)
        {
            Pilot.Steer(pPlayfield);
            s_Now += Update % 3 == 0 ? 16 : 17;
            pPlayfield->Update(kStep);
            if (Update % 60 == 0)
                for (CSprite* pBall = pPlayfield->m_pBalls->pHead; pBall; pBall = pBall->pNext)
                    Replayed.Trace.insert(Replayed.Trace.end(), {pBall->m_Position.x, pBall->m_Position.y});
            if (pPlayfield->m_bRoundComplete || pPlayfield->m_bGameOver)
            {
                Replayed.Scores.push_back(pPlayfield->GetScore());
                pPlayfield->StopWorld();
                Pilot = CTestPilot();
                m_pGame->StartNewGame(1, 0);
            }
        }
        Replayed.Scores.push_back(pPlayfield->GetScore());
        for (CSprite* pBall = pPlayfield->m_pBalls->pHead; pBall; pBall = pBall->pNext)
            Replayed.Balls.insert(Replayed.Balls.end(), {pBall->m_Position.x, pBall->m_Position.y});
        pPlayfield->StopWorld();
        return Replayed;
    }

    void PlayGroup(int First, int Last)
    {
        const std::vector<int> Rounds = ShippedRounds(First, Last);
        ASSERT_FALSE(Rounds.empty()) << "no round numbered " << First << " to " << Last << " is shipped";
        for (const int Index : Rounds)
        {
            const char* Name = GetRoundList()->GetItemName(Index);
            const SPlayed Played = Play(Index);
            EXPECT_TRUE(Played.bCleared && !Played.bGameOver)
                << Name << ": " << (Played.bGameOver ? "every ball lost" : "not cleared") << " after "
                << Played.Updates / 60 << " s with " << Played.BricksLeft << " bricks left";
            if (getenv("TAVOLIN_PILOT_LOG"))
                std::printf("%s: %s in %d s, balls left %u of %u\n", Name, Played.bCleared ? "cleared" : "NOT cleared",
                            Played.Updates / 60, Played.BallsLeft, Played.BallsLeftAtStart);
        }
    }

    static u32 s_Now;
    static u32 TestClock() { return s_Now; }
    std::unique_ptr<CTavolin> m_pGame;
    std::unique_ptr<CFont> m_pFont;
};
u32 PilotRounds::s_Now = 0;
} // namespace

TEST_F(PilotRounds, ThePilotClearsRoundsOneToTen)
{
    PlayGroup(1, 10);
}

TEST_F(PilotRounds, ThePilotClearsRoundsElevenToTwenty)
{
    PlayGroup(11, 20);
}

TEST_F(PilotRounds, ThePilotClearsRoundsTwentyOneToThirty)
{
    PlayGroup(21, 30);
}

// The same seed and the same inputs play a round the same way: demos, attract mode and these tests rely on it.
TEST_F(PilotRounds, TwoPlaysFromOneSeedEndAlike)
{
    const std::vector<int> Rounds = ShippedRounds(1, 1);
    ASSERT_EQ(Rounds.size(), 1u);
    const SReplayed First = Replay(Rounds[0], 4242u, kMaxUpdates);
    const SReplayed Second = Replay(Rounds[0], 4242u, kMaxUpdates);
    EXPECT_FALSE(First.Balls.empty());
    EXPECT_EQ(First.Scores, Second.Scores);
    EXPECT_EQ(First.Balls, Second.Balls);
    // The first second the two part, if they do (the whole trace would be too long to print).
    const auto Parted = std::mismatch(First.Trace.begin(), First.Trace.end(), Second.Trace.begin(), Second.Trace.end());
    EXPECT_TRUE(Parted.first == First.Trace.end() && Parted.second == Second.Trace.end())
        << "the balls part at trace entry " << (Parted.first - First.Trace.begin()) << " of " << First.Trace.size();
}

TEST(CTestPilot, PredictsWhereABallCrossesTheShipsHeightAcrossWallBounces)
{
    const struct
    {
        float X, Y, Vx, Vy, Expected;
    } Cases[] = {
        {.X = 300, .Y = 100, .Vx = 0, .Vy = 5, .Expected = 300}, // straight down
        {.X = 300, .Y = 100, .Vx = 2, .Vy = 4, .Expected = 500}, // 200 to the right, no wall on the way
        // 400 to the right: 100 past the right wall at 600, so 100 back
        {.X = 300, .Y = 100, .Vx = 4, .Vy = 4, .Expected = 500},
        // 400 to the left: off the left wall at 100 after 200, then 200 back
        {.X = 300, .Y = 100, .Vx = -4, .Vy = 4, .Expected = 300},
        // 1000 to the right: off the right wall, across to the left one, 200 back
        {.X = 300, .Y = 100, .Vx = 10, .Vy = 4, .Expected = 300},
        {.X = 300, .Y = 500, .Vx = 3, .Vy = 2, .Expected = 300}, // at the height already
    };
    for (const auto& Case : Cases)
        EXPECT_FLOAT_EQ(CTestPilot::PredictLandingX(Case.X, Case.Y, Case.Vx, Case.Vy, 500, 100, 600), Case.Expected)
            << Case.X << "," << Case.Y << " moving " << Case.Vx << "," << Case.Vy;
}
