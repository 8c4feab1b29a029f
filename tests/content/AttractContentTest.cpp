// The attract mode's content as the build packed it: the commercials, their clips, and the packaged install the
// archive makes (no developer word acts).
#include "frames/Frame.h"
#include "game/Commercial.h"
#include "game/DemoRecorder.h"
#include "game/DeveloperWords.h"
#include "game/Playfield.h"
#include "game/Tavolin.h"
#include "shell/Cheat.h"

#include "MountedContent.h"

#include <gtest/gtest.h>

#include <memory>

TEST_F(MountedContent, EveryCommercialPlaysItsClipsAndTheIntroHasTwoTimedLines)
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
        Recorder.SetEndCommand(nullptr);
    }
    List.RemoveAll();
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
