// The loading feedback: at most one screen update per 50 ms of the game clock and one frame step per call.
#include "program/Tavolin.h"

#include "GameTestSupport.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/GameClock.h"
#include "object/ObjectArray.h"
#include "shell/ScreenFrame.h"
#include "support/HeadlessVideo.h"

#include <gtest/gtest.h>

namespace
{
int g_NumScreenUpdates = 0;
void CountUpdate(SDL_Surface*, int, const CRect*)
{
    ++g_NumScreenUpdates;
}
} // namespace

TEST_F(GameObjectTest, LoadingFeedbackDrawsAtMostEveryFiftyMillisecondsOneFrameStepAtATime)
{
    ASSERT_TRUE(StartHeadlessVideo());
    CScreenFrame* pScreen = GetScreenFrame();
    pScreen->SetFullScreenFlag(false);
    int Width = 800, Height = 600, Depth = 16;
    ASSERT_TRUE(SetScreenMode(Width, Height, Depth, 16));
    g_SequenceList.Init("Sequences", "Resources", 0);
    CSequence* pSpinner = JNEW CSequence;
    const int SpinnerIndex = g_SequenceList.AddItem(pSpinner, "Loading Spinner");
    for (int i = 0; i < 4; ++i)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(8, 8, 16);
        pFrame->FillWithByte(40 * i);
        pSpinner->AddFrame(pFrame, false, false);
    }
    pSpinner->SetFramesPerSecond(10.0f);
    CLoadingFeedbackDisplayOptions* pOptions = JNEW CLoadingFeedbackDisplayOptions;
    pOptions->m_Sequence = SpinnerIndex;
    CGeneralObjectArray::Instance()->AddItem(pOptions, "Loading Feedback Display Options");
    CScreenFrame::SetUpdateFunction(CountUpdate);
    g_NumScreenUpdates = 0;

    // Each call: the clock, then whether the screen was updated. 10 frames a second over 4 frames: the wanted
    // frame at t ms is (t / 100) % 4.
    const struct
    {
        u32 Now;
        int Updates;
    } kCalls[] = {{1000, 1},  // wanted 2, shown -1: steps to 0
                  {1040, 1},  // within 50 ms of the last
                  {1051, 2},  // wanted 2, shown 0: steps to 1
                  {1102, 3},  // wanted 3, shown 1: steps to 2
                  {1153, 4},  // wanted 3, shown 2: steps to 3
                  {1204, 5},  // wanted 0, shown 3: wraps to 0
                  {1255, 5}}; // wanted 0 = shown 0: nothing drawn
    for (const auto& Call : kCalls)
    {
        s_Now = Call.Now;
        CTavolin::DrawLoadingFeedback();
        EXPECT_EQ(g_NumScreenUpdates, Call.Updates) << "at " << Call.Now;
    }
    CScreenFrame::SetUpdateFunction(nullptr);
    g_SequenceList.RemoveAll();
}
