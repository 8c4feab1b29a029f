// Tests of the demo recorder: the framing of a recording, saving, playing and appending files, a recorded scene
// replayed pixel for pixel, and damaged demos ending their playback.
#include "GameTestSupport.h"

#include "files/File.h"
#include "foundation/VirtualArray.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/DemoRecorder.h"
#include "game/EffectSprite.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "math/FPoint.h"
#include "math/Random.h"
#include "object/Command.h"
#include "object/NetworkMessageStream.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "shell/ScreenFrame.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"
#include "support/HeadlessVideo.h"
#include "support/ScoreBoardPictures.h"
#include "support/ShipTestContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
typedef std::vector<u8> Bytes;

int g_EndCommandRuns = 0;

class CCountEndCommand : public CCommand
{
public:
    void Execute() override { ++g_EndCommandRuns; }
};

CSequence* AddSequence(const char* Name, int Size, u8 Fill, int Frames = 1)
{
    CSequence* pSequence = JNEW CSequence;
    for (int f = 0; f < Frames; ++f)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(Size, Size, 16);
        pFrame->FillWithByte(static_cast<u8>(Fill + 16 * f));
        pSequence->AddFrame(pFrame, false, true);
    }
    pSequence->SetFramesPerSecond(30.0f);
    g_SequenceList.AddItem(pSequence, Name);
    return pSequence;
}

class DemoRecorderTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        SetSpriteDemoRecorder(&Recorder());
        g_SequenceList.Init("Sequences", "Resources", 0);
        AddSequence("!Blank", 1, 0); // index 0 reads as none
        m_pBrick = AddSequence("Brick", 20, 0x35);
        m_pBall = AddSequence("Ball", 8, 0xA7, 3);
        m_pSpark = AddSequence("Spark", 3, 0x5C, 4);
        AddShipTestContent();
        g_EndCommandRuns = 0;
        Recorder().SetEndCommand(JNEW CCountEndCommand);
        g_LiveEffectCount = 0;
        m_Scratch.Create(800, 600, 16);
    }
    void TearDown() override
    {
        if (m_pGame)
        {
            Recorder().StopRecording();
            Recorder().StopPlayback();
            Recorder().SetEndCommand(nullptr);
        }
        SetSpriteDemoRecorder(nullptr);
        GameObjectTest::TearDown();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_SequenceList.RemoveAll();
        g_LiveEffectCount = 0;
    }
    static CDemoRecorder& Recorder() { return CDemoRecorder::Instance(); }

    // The recorded bytes.
    static Bytes Recorded()
    {
        CNetworkMessageStream* pStream = Recorder().GetStream();
        return Bytes(pStream->GetBuffer(), pStream->GetBuffer() + pStream->GetLength());
    }
    // Records Frames empty frames.
    static Bytes RecordEmptyFrames(int Frames)
    {
        Recorder().StartRecording();
        for (int i = 0; i < Frames; ++i)
            Recorder().EndFrame();
        Recorder().StopRecording();
        return Recorded();
    }
    std::string WriteDemo(const char* Name, const Bytes& Data)
    {
        WriteFile(Name, std::string(Data.begin(), Data.end()));
        return PathOf(Name);
    }
    bool Play(const Bytes& Data, CFrameInterface* pFrame = nullptr)
    {
        return Recorder().PlayFile(pFrame, WriteDemo("Play.Demo", Data).c_str(), CFile::modeAbsolutePath);
    }
    bool Append(const Bytes& Data)
    {
        return Recorder().AppendFile(WriteDemo("Clip.Demo", Data).c_str(), CFile::modeAbsolutePath);
    }
    // Frames replayed until the playback ends (at most Limit).
    static int ReplayAll(int Limit = 100)
    {
        int Frames = 0;
        while (Recorder().GetState() == CSpriteDemoRecorder::STATE_PLAYING_BACK && Frames < Limit)
        {
            Recorder().BeginFrame();
            ++Frames;
        }
        return Frames;
    }
    // The game's next update, where a posted end command runs.
    void NextUpdate() { m_pGame->CGameBase::Update(1.0f / 60.0f); }

    CSprite* AddSprite(CSpriteList* pList, CSequence* pSequence, float X, float Y)
    {
        CSprite* pSprite = JNEW CSprite;
        pSprite->UseSequence(pSequence);
        pSprite->SetPosition(CFPoint(X, Y));
        pSprite->SetVisible(true);
        pList->AddSprite(pSprite);
        return pSprite;
    }

    CFrame m_Scratch; // what recordings are drawn into
    CSequence* m_pBrick = nullptr;
    CSequence* m_pBall = nullptr;
    CSequence* m_pSpark = nullptr;
};
} // namespace

TEST_F(DemoRecorderTest, ARecordingHoldsTheReaderCountTheReInitBlockAndOneEndOfFramePerFrame)
{
    const Bytes Data = RecordEmptyFrames(2);
    // Read back with the stream's own decoders: the recorder's framing, not the bit encoding, is under test.
    CNetworkMessageStream Copy;
    Copy.WriteBytes(Data.data(), static_cast<u32>(Data.size()));
    CNetworkMessageStream* pStream = Recorder().GetStream();
    const u32 Count = pStream->GetNumBlockReaders();
    CVirtualArray* pReaders = pStream->GetBlockReaderList();
    const int ReInit = pReaders->Find("!CDemoRecorder::ReInitFromStream", -1);
    const int EndOfFrame = pReaders->Find("!EndOfFrameBlockReader", -1);
    ASSERT_GE(ReInit, 0);
    ASSERT_GE(EndOfFrame, 0);
    ASSERT_GE(Data.size(), 4u);
    EXPECT_EQ((Bytes{Data[0], Data[1], Data[2], Data[3]}),
              (Bytes{u8(Count >> 24), u8(Count >> 16), u8(Count >> 8), u8(Count)}));
    // Each block names its reader the first time the stream refers to it since the lists were reset, which happens
    // right after the re-init block: so the first end of frame carries the count and its name again, the second
    // neither.
    const struct
    {
        bool bCount;
        int Index;
        const char* Name;
    } Blocks[] = {{true, ReInit, "!CDemoRecorder::ReInitFromStream"},
                  {true, EndOfFrame, "!EndOfFrameBlockReader"},
                  {false, EndOfFrame, nullptr}};
    for (const auto& b : Blocks)
    {
        if (b.bCount)
        {
            u32 Read = 0;
            ASSERT_TRUE(Copy.Read(&Read));
            EXPECT_EQ(Read, Count);
        }
        EXPECT_EQ(Copy.ReadIntAsBits(0, static_cast<int>(Count) - 1), b.Index);
        if (b.Name)
        {
            EXPECT_STREQ(Copy.ReadStringInPlace(), b.Name);
        }
    }
    EXPECT_FALSE(Copy.CanRead(1));
    EXPECT_FALSE(Copy.HasReadPastEnd());
}

TEST_F(DemoRecorderTest, SaveWritesOnlyWhenIdleAndReportsAFailedWrite)
{
    const std::string Path = PathOf("Demo.Demo");
    Recorder().StartRecording();
    Recorder().EndFrame();
    EXPECT_FALSE(Recorder().Save(Path.c_str(), CFile::modeAbsolutePath));
    EXPECT_FALSE(std::filesystem::exists(Path));
    Recorder().StopRecording();
    const Bytes Data = Recorded();
    ASSERT_TRUE(Play(Data));
    EXPECT_FALSE(Recorder().Save(Path.c_str(), CFile::modeAbsolutePath));
    EXPECT_FALSE(std::filesystem::exists(Path));
    Recorder().StopPlayback();
    // Idle again: the loaded bytes are written whole.
    ASSERT_TRUE(Recorder().Save(Path.c_str(), CFile::modeAbsolutePath));
    EXPECT_EQ(ReadFile("Demo.Demo"), std::string(Data.begin(), Data.end()));
    // A folder that is not there: nothing is written, and the panel says so.
    EXPECT_FALSE(Recorder().Save(PathOf("Missing/Demo.Demo").c_str(), CFile::modeAbsolutePath));
    ASSERT_GT(GetMegOVision()->GetNumLines(), 0u);
    EXPECT_STREQ(GetMegOVision()->GetLine(0).GetpChars(), "Demo not saved");
}

TEST_F(DemoRecorderTest, AOneFrameFileReplaysOnceAndRunsTheEndCommandOnceAtTheNextUpdate)
{
    AddSprite(GetWorld()->m_pBricks, m_pBrick, 100.0f, 100.0f);
    Recorder().StartRecording();
    GetWorld()->DrawSpriteList(GetWorld()->m_pBricks, &m_Scratch);
    Recorder().EndFrame();
    Recorder().StopRecording();
    GetWorld()->DeleteAllSprites();

    CFrame Target;
    Target.Create(800, 600, 16);
    Target.FillWithByte(0);
    ASSERT_TRUE(Play(Recorded(), &Target));
    EXPECT_EQ(Recorder().GetState(), CSpriteDemoRecorder::STATE_PLAYING_BACK);
    Recorder().BeginFrame();
    EXPECT_NE(Target.GetPixel(105, 105), 0u);
    EXPECT_EQ(Recorder().GetState(), CSpriteDemoRecorder::STATE_IDLE);
    // Not inside the draw: the command waits for the game's next update, and runs there once.
    EXPECT_EQ(g_EndCommandRuns, 0);
    Recorder().BeginFrame();
    Recorder().StopPlayback();
    NextUpdate();
    EXPECT_EQ(g_EndCommandRuns, 1);
    NextUpdate();
    EXPECT_EQ(g_EndCommandRuns, 1);
}

TEST_F(DemoRecorderTest, AppendedClipsPlayOnAsOneDemo)
{
    const Bytes First = RecordEmptyFrames(2), Second = RecordEmptyFrames(3);
    CNetworkMessageStream* pStream = Recorder().GetStream();

    // Behind unread bytes the clip's reader count is left out, and its frames follow the first clip's.
    ASSERT_TRUE(Play(First));
    ASSERT_TRUE(Append(Second));
    EXPECT_EQ(pStream->GetLength(), First.size() + Second.size() - 4);
    EXPECT_EQ(ReplayAll(), 5);

    // A stream read to its end takes the clip whole, and plays it from its start.
    ASSERT_TRUE(Play(First));
    EXPECT_EQ(ReplayAll(), 2);
    ASSERT_TRUE(Append(Second));
    EXPECT_EQ(pStream->GetLength(), First.size() + Second.size());

    // Clips without their count, or recorded with another set of readers, are refused.
    ASSERT_TRUE(Play(First));
    EXPECT_FALSE(Append(Bytes{0, 0, 1}));
    Bytes Other = Second;
    Other[3] ^= 1;
    EXPECT_FALSE(Append(Other));
    EXPECT_EQ(pStream->GetLength(), First.size());
    EXPECT_EQ(ReplayAll(), 2);
}

TEST_F(DemoRecorderTest, AReplayedSceneEqualsTheRecordedOnePixelForPixel)
{
    WriteFile("Data/Resources/Burst.PGen", "CParticleGeneratorInfo\r\n{\r\nParticles=12\r\nVelocity=90\r\n"
                                           "Particle Types=Array\r\n{\r\nArray Count=1\r\nArray Item=CParticleType\r\n"
                                           "{\r\nWeight=1\r\n}\r\n}\r\n}\r\n");
    g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
    CParticleGeneratorInfo* pGenerator =
        g_ParticleGeneratorInfoList.GetItem(g_ParticleGeneratorInfoList.Find("Burst", -1));
    ASSERT_NE(pGenerator, nullptr);
    pGenerator->m_ParticleTypes[0].m_Sequence = g_SequenceList.Find("Spark", -1);

    CPlayfield* pWorld = GetWorld();
    AddSprite(pWorld->m_pBricks, m_pBrick, 300.0f, 200.0f);
    // Half outside the play area on the left: the clipping must be replayed too.
    AddSprite(pWorld->m_pBricks, m_pBrick, 8.0f, 300.0f);
    CSprite* pBall = AddSprite(pWorld->m_pBalls, m_pBall, 320.0f, 400.0f);
    const int kFrames = 6;
    // The effects move first, then the new ones are spawned: on replay they are spawned by the frame's blocks.
    auto Step = [&](int Frame, bool bLive) {
        pWorld->m_pForegroundSprites->Update();
        if (bLive)
        {
            pBall->SetPosition(CFPoint(320.0f + 7.0f * Frame, 400.0f - 5.0f * Frame));
            pBall->m_CurFrame = static_cast<u32>(Frame % 3);
            if (Frame == 1)
            {
                const CFPoint At(200.0f, 250.0f), Velocity(1.5f, -0.75f);
                pWorld->SpawnAnimatedEffectSprite(false, m_pSpark, &At, nullptr, &Velocity, nullptr, 0.5f);
            }
            if (Frame == 2)
            {
                const CFPoint Centre(420.0f, 300.0f);
                pWorld->SpawnSparks(&Centre, 0, 12.0f, 6.0f, 0.0f, pGenerator, nullptr, nullptr);
                pWorld->SpawnSparks(&Centre, 1, 9.0f, 0.0f, 1.0f, pGenerator, nullptr, nullptr);
            }
        }
    };

    std::vector<Bytes> Shots;
    CFrame Frame;
    Frame.Create(800, 600, 16);
    g_Random.Seed(77);
    Recorder().StartRecording();
    for (int f = 0; f < kFrames; ++f)
    {
        Step(f, true);
        Frame.FillWithByte(0x11);
        pWorld->Draw(&Frame);
        Recorder().EndFrame();
        Shots.emplace_back(Frame.m_pBuffer, Frame.m_pBuffer + 800 * 600 * 2);
    }
    Recorder().StopRecording();
    const u32 LiveEffects = g_LiveEffectCount;
    EXPECT_GT(LiveEffects, 10u);
    pWorld->DeleteAllSprites();

    g_Random.Seed(77);
    ASSERT_TRUE(Play(Recorded(), &Frame));
    for (int f = 0; f < kFrames; ++f)
    {
        SCOPED_TRACE(f);
        Step(f, false);
        Frame.FillWithByte(0x11);
        Recorder().BeginFrame();
        const Bytes Replayed(Frame.m_pBuffer, Frame.m_pBuffer + 800 * 600 * 2);
        EXPECT_TRUE(Replayed == Shots[static_cast<size_t>(f)]);
    }
    EXPECT_EQ(g_LiveEffectCount, LiveEffects);
    EXPECT_EQ(Recorder().GetState(), CSpriteDemoRecorder::STATE_IDLE);
}

namespace
{
// Where Needle first lies in Data; the test fails without it.
size_t FindBytes(const Bytes& Data, const std::string& Needle)
{
    const auto At = std::search(Data.begin(), Data.end(), Needle.begin(), Needle.end());
    EXPECT_NE(At, Data.end()) << Needle;
    return static_cast<size_t>(At - Data.begin());
}
} // namespace

TEST_F(DemoRecorderTest, ADamagedDemoEndsItsPlaybackAtTheDamagedFrameWithALogLine)
{
    // Frame 0 draws a brick; frame 1 spawns an effect whose rate closes its block.
    AddSprite(GetWorld()->m_pBricks, m_pBrick, 100.0f, 100.0f);
    Recorder().StartRecording();
    GetWorld()->DrawSpriteList(GetWorld()->m_pBricks, &m_Scratch);
    Recorder().EndFrame();
    const CFPoint At(50.0f, 60.0f), Velocity(1.0f, 2.0f);
    GetWorld()->SpawnAnimatedEffectSprite(false, m_pSpark, &At, nullptr, &Velocity, nullptr, 0.5f);
    const size_t EffectEnd = Recorder().GetStream()->GetLength();
    Recorder().EndFrame();
    Recorder().StopRecording();
    GetWorld()->DeleteAllSprites();
    const Bytes Good = Recorded();

    const struct
    {
        const char* What;
        int Frames; // replayed, the damaged one included
    } Cases[] = {
        {"reader count of another program", 1},
        {"absurd reader count", 1},
        {"unknown block reader", 1},
        {"unknown sequence", 2},
        {"effect block cut short", 2},
        {"rate not a number", 2},
    };
    for (const auto& c : Cases)
    {
        SCOPED_TRACE(c.What);
        Bytes Data = Good;
        const std::string What = c.What;
        if (What == "reader count of another program")
            Data[3] ^= 2;
        else if (What == "absurd reader count")
            Data[0] = Data[1] = Data[2] = Data[3] = 0xFF;
        else if (What == "unknown block reader")
            Data[FindBytes(Data, "!EndOfFrameBlockReader")] = '?';
        else if (What == "unknown sequence")
            Data[FindBytes(Data, "Spark")] = 'Q';
        else if (What == "effect block cut short")
            Data.resize(EffectEnd - 2);
        else if (What == "rate not a number")
        {
            const u8 NaN[4] = {0x7F, 0xC0, 0x00, 0x00};
            std::memcpy(&Data[EffectEnd - 4], NaN, 4);
        }
        g_EndCommandRuns = 0;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Play(Data));
        const int Frames = ReplayAll();
        const std::string Log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Frames, c.Frames);
        EXPECT_EQ(Recorder().GetState(), CSpriteDemoRecorder::STATE_IDLE);
        EXPECT_NE(Log.find("Demo playback ends"), std::string::npos) << Log;
        NextUpdate();
        EXPECT_EQ(g_EndCommandRuns, 1);
        GetWorld()->DeleteAllSprites();
    }
    // The undamaged recording plays both frames without a word.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Play(Good));
    EXPECT_EQ(ReplayAll(), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    GetWorld()->DeleteAllSprites();
}

// The score board's numbers of a recorded frame come back with it: the replay shows the recorded score, not the
// playfield's own.
TEST_F(DemoRecorderTest, AReplayedFrameShowsTheRecordedScoreBoardNumbers)
{
    CNumbersFontInUse Numbers(JNEW CFont, "Numbers");
    GetStats()->GetCurrentGame()->m_PointsScored = 12345;
    GetWorld()->m_BallsLeft = 3;
    GetWorld()->m_RoundTime = 61.5f;
    CFrame Frame;
    Frame.Create(800, 600, 16);
    Frame.FillWithByte(0x11);
    Recorder().StartRecording();
    m_pGame->DrawScoreBoardNumbers(&Frame);
    Recorder().EndFrame();
    Recorder().StopRecording();
    const Bytes Shown(Frame.m_pBuffer, Frame.m_pBuffer + 800 * 600 * 2);
    Frame.FillWithByte(0x11);
    const Bytes Blank(Frame.m_pBuffer, Frame.m_pBuffer + 800 * 600 * 2);
    ASSERT_TRUE(Shown != Blank) << "the numbers were drawn";

    GetStats()->GetCurrentGame()->m_PointsScored = 0;
    GetWorld()->m_BallsLeft = 0;
    GetWorld()->m_RoundTime = 0.0f;
    ASSERT_TRUE(Play(Recorded(), &Frame));
    Recorder().BeginFrame();
    EXPECT_TRUE(Bytes(Frame.m_pBuffer, Frame.m_pBuffer + 800 * 600 * 2) == Shown);
    g_FontList.RemoveAll();
}

TEST_F(DemoRecorderTest, AFileAboveSixteenMegabytesIsNotPlayed)
{
    WriteDemo("Huge.Demo", RecordEmptyFrames(1));
    std::filesystem::resize_file(PathOf("Huge.Demo"), CDemoRecorder::kMaxFileSize + 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Recorder().PlayFile(nullptr, PathOf("Huge.Demo").c_str(), CFile::modeAbsolutePath));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Recorder().GetState(), CSpriteDemoRecorder::STATE_IDLE);
    std::filesystem::resize_file(PathOf("Huge.Demo"), CDemoRecorder::kMaxFileSize);
    EXPECT_TRUE(Recorder().PlayFile(nullptr, PathOf("Huge.Demo").c_str(), CFile::modeAbsolutePath));
}

// Through the game's own draw: a round recorded with the game's record and stop, saved as "Demo.Demo", played back
// by the game into its back buffer; the play area shows the same pixels frame by frame, and the end of the playback
// brings the main menu back.
TEST_F(DemoRecorderTest, ARoundRecordedByTheGamePlaysBackToTheSamePlayArea)
{
    ASSERT_TRUE(StartHeadlessVideo());
    GetScreenFrame()->SetFullScreenFlag(false);
    int Width = 800, Height = 600, Depth = 16;
    ASSERT_TRUE(SetScreenMode(Width, Height, Depth, 16));
    m_pGame->OnScreenModeChanged(); // the back buffer over the static layer
    UseTestBrickLayer();
    m_pGame->StartNewGame(1, 0);
    for (int i = 0; i < 3; ++i)
        m_pGame->Update(1.0f / 60.0f);
    CPlayfield* pWorld = GetWorld();
    pWorld->m_FreezeTime = 0.0f;
    // The ship and its served ball go: the ship's lightning has random bolts, drawn afresh on playback.
    pWorld->m_pBalls->DeleteAllSprites();
    pWorld->m_pShip->DeleteAllSprites();
    AddSprite(pWorld->m_pBricks, m_pBrick, 200.0f, 150.0f);
    CSprite* pBall = AddSprite(pWorld->m_pBalls, m_pBall, 300.0f, 500.0f);
    pBall->m_Velocity = CFPoint(3.0f, -4.0f);
    CDirtyRectFrame* pBack = m_pGame->GetDirtyRectFrame();
    const CRect Area = pWorld->m_PlayArea;
    auto PlayArea = [&] {
        Bytes Pixels;
        for (int y = Area.top; y < Area.bottom; ++y)
        {
            const u8* pRow = pBack->m_pBuffer + pBack->m_pRowTable[y] * 2;
            Pixels.insert(Pixels.end(), pRow + Area.left * 2, pRow + Area.right * 2);
        }
        return Pixels;
    };

    const int kFrames = 8;
    std::vector<Bytes> Shots;
    m_pGame->StartRecordingDemo();
    for (int f = 0; f < kFrames; ++f)
    {
        pWorld->m_pBalls->Update();
        m_pGame->Draw();
        Shots.push_back(PlayArea());
    }
    m_pGame->StopRecordingDemo();
    ASSERT_TRUE(std::filesystem::exists(GetDemoFilePath().GetpChars()));
    EXPECT_NE(Shots.front(), Shots.back()); // the ball moved

    m_pGame->PlayDemoFile();
    EXPECT_EQ(Recorder().GetState(), CSpriteDemoRecorder::STATE_PLAYING_BACK);
    EXPECT_EQ(pWorld->m_pBalls->pHead, nullptr);
    for (int f = 0; f < kFrames; ++f)
    {
        SCOPED_TRACE(f);
        m_pGame->Update(1.0f / 60.0f);
        m_pGame->Draw();
        EXPECT_TRUE(PlayArea() == Shots[static_cast<size_t>(f)]);
    }
    EXPECT_EQ(Recorder().GetState(), CSpriteDemoRecorder::STATE_IDLE);
    EXPECT_FALSE(m_pGame->IsInMainMenu());
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_TRUE(m_pGame->IsInMainMenu());
}
