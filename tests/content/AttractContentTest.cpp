// The attract mode's content as the build packed it: the commercials, their clips recorded from play, and the
// packaged install the archive makes (no developer word acts).
#include "files/File.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/Sequence.h"
#include "game/DemoRecorder.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "object/NetworkMessageStream.h"
#include "program/Commercial.h"
#include "program/DeveloperWords.h"
#include "program/Tavolin.h"
#include "shell/Cheat.h"
#include "sprites/ParticleGenerator.h"

#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The lists a playback looks its recorded names up in, loaded as the game loads them.
class AttractContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        CSoundDevice::GetHardwareDevice()->Init();
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        LoadFontFaceList();
        g_FontList.Init("Fonts", "Resources|Fonts", 0);
        g_FrameList.Init("Frames", "Resources", 0);
        g_SequenceList.Init("Sequences", "Resources", 0);
        AddShipSequenceRemaps();
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        SetSpriteDemoRecorder(&CDemoRecorder::Instance());
    }
    void TearDown() override
    {
        SetSpriteDemoRecorder(nullptr);
        CDemoRecorder::Instance().SetEndCommand(nullptr);
        GetCommercialList().RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_SequenceList.RemoveAll();
        g_FrameList.RemoveAll();
        g_FontList.RemoveAll();
        MountedContent::TearDown();
    }
};
} // namespace

TEST_F(AttractContent, EveryCommercialPlaysItsClipsAndTheIntroHasTwoTimedLines)
{
    LoadCommercials();
    CCommercialList& List = GetCommercialList();
    ASSERT_GE(List.GetNumItems(), 2u);
    const int Intro = List.Find("1 Intro", -1);
    ASSERT_GE(Intro, 0);
    CCommercial* pIntro = List.GetItem(Intro);
    ASSERT_EQ(pIntro->m_LineArray.GetNumItems(), 2u);
    EXPECT_EQ(pIntro->m_DemoClipArray.GetNumItems(), 1u);
    EXPECT_LT(pIntro->m_LineArray[0]->m_Delay + pIntro->m_LineArray[1]->m_Delay, 10.0f);

    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    for (unsigned i = 0; i < List.GetNumItems(); ++i)
    {
        CCommercial* pCommercial = List.GetItem(static_cast<int>(i));
        SCOPED_TRACE(List.GetItemName(static_cast<int>(i)));
        ASSERT_TRUE(pCommercial->Start(nullptr));
        int Frames = 0;
        while (Recorder.GetState() == CSpriteDemoRecorder::STATE_PLAYING_BACK && Frames < 100000)
        {
            Recorder.BeginFrame();
            ++Frames;
        }
        // Seconds of show, long enough for the lines laid over it.
        EXPECT_GT(Frames, 5 * 60);
        EXPECT_EQ(Recorder.GetStream()->GetReadPos(), Recorder.GetStream()->GetLength()) << "replayed to its end";
        Recorder.SetEndCommand(nullptr);
    }
}

TEST_F(MountedContent, TheArchiveMakesAPackagedInstallWhereNoDeveloperWordActs)
{
    CTavolin::ForceDevelopmentInstall(-1);
    std::unique_ptr<CTavolin> pGame(JNEW CTavolin(CTavolin::SWithoutEngine()));
    EXPECT_FALSE(pGame->IsDevelopmentInstall());
    RegisterDeveloperWords();
    for (const char* p = "TrickOmbu"; *p; ++p)
        CheatList::Instance()->OnCharacter(*p);
    EXPECT_EQ(g_PointsDisplayMultiplier, 1);
    g_PointsDisplayMultiplier = 1;
}

// The clips hold recorded play: each replays headless into a frame of the screen's size, frame after frame of
// moving pictures in the play area, and ends by itself; none is large.
TEST_F(AttractContent, EveryClipReplaysRecordedPlayToItsEnd)
{
    LoadCommercials();
    CFileList& Clips = GetDemoClipList();
    ASSERT_GE(Clips.GetNumItems(), 3u);
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    CFrame Frame;
    Frame.Create(800, 600, 16);
    const size_t Bytes = 800 * 600 * 2;
    for (unsigned i = 0; i < Clips.GetNumItems(); ++i)
    {
        const CJString Path(Clips.GetFilePath(static_cast<int>(i)));
        SCOPED_TRACE(Path.GetpChars());
        CFile File;
        ASSERT_TRUE(File.Open(Path.GetpChars(), CFile::modeRead));
        EXPECT_LT(File.GetLength(), 400 * 1024) << "a clip of a few hundred kilobytes at most";
        File.Close();
        ASSERT_TRUE(Recorder.PlayFile(&Frame, Path.GetpChars(), 0));
        int Frames = 0, Changed = 0;
        std::vector<u8> Before(Bytes, 0);
        while (Recorder.GetState() == CSpriteDemoRecorder::STATE_PLAYING_BACK && Frames < 100000)
        {
            // As the game draws: its backdrop first, then the recorded frame over it.
            Frame.FillWithByte(0x20);
            Recorder.BeginFrame();
            Changed += std::memcmp(Before.data(), Frame.m_pBuffer, Bytes) != 0;
            std::memcpy(Before.data(), Frame.m_pBuffer, Bytes);
            ++Frames;
        }
        EXPECT_EQ(Recorder.GetState(), CSpriteDemoRecorder::STATE_IDLE) << "the clip ends";
        EXPECT_EQ(Recorder.GetStream()->GetReadPos(), Recorder.GetStream()->GetLength()) << "replayed to its end";
        EXPECT_GT(Frames, 5 * 60) << "seconds of play";
        EXPECT_GT(Changed, Frames * 3 / 4) << "the picture moves";
    }
}
