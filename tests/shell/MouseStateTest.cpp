// Tests of MouseState: double clicks, the wheel, cursor visibility, the cursor animation and the deflection.
#include "shell/MouseState.h"

#include "frames/Sequence.h"
#include "support/HeadlessVideo.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

namespace
{
// Drives the one MouseState instance through its public fields and calls and checks its answers
// for clicks, wheel steps, cursor visibility, cursor animation and deflection. The fixture resets
// that shared instance before each test, because state would otherwise run from one test into the
// next. Cursor visibility is read in two ways: from SDL itself, or from this variable, which
// RecordPlatformCursor fills once it is installed as the hook.
int g_PlatformCursor = -1;
void RecordPlatformCursor(int Visible)
{
    g_PlatformCursor = Visible;
}

class MouseStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Also drops a cursor sequence left set by an earlier test, with looping on and reverse
        // off.
        Mouse().SetCursorSequence(nullptr, 1, 0);
        Mouse().m_Buttons = 0;
        Mouse().m_PressedButtons = 0;
        Mouse().m_DoubleClicks = 0;
        Mouse().m_Wheel = 0.0f;
        Mouse().SetPositionFromEvent(0, 0);
    }
    void TearDown() override { MouseState::SetSystemCursorHook(nullptr); }
    static MouseState& Mouse() { return MouseState::Instance(); }
    // Gives the sequence Count (null) frames and the rate.
    static void Shape(CSequence& Sequence, u32 Count, float FramesPerSecond)
    {
        // Frames of a former shape go first, so Count is the whole length. Null frames are enough
        // because the animation tests use just the number of frames and the rate.
        Sequence.FreeFrames();
        for (u32 i = 0; i < Count; ++i)
            Sequence.AddFrame(nullptr, false, false);
        Sequence.SetFramesPerSecond(FramesPerSecond);
    }
};
} // namespace

TEST_F(MouseStateTest, ADoubleClickIsTakenOnceAndHidesItsHeldButton)
{
    Mouse().m_Buttons = MouseState::kButtonLeft | MouseState::kButtonMiddle;
    Mouse().m_PressedButtons = MouseState::kButtonLeft | MouseState::kButtonMiddle;
    Mouse().m_DoubleClicks = MouseState::kButtonLeft;
    EXPECT_FALSE(Mouse().ConsumeDoubleClick(MouseState::kButtonRight));
    // One matching bit is enough: left is pending, right is not. The call takes the left double
    // click, so the same question right after it is answered false.
    EXPECT_TRUE(Mouse().ConsumeDoubleClick(MouseState::kButtonLeft | MouseState::kButtonRight));
    EXPECT_FALSE(Mouse().ConsumeDoubleClick(MouseState::kButtonLeft));
    EXPECT_EQ(Mouse().GetButtons(), static_cast<u32>(MouseState::kButtonMiddle));
    // The second press is the double click's, not also a new press.
    EXPECT_EQ(Mouse().TakePressedButtons(), static_cast<u32>(MouseState::kButtonMiddle));
    EXPECT_EQ(Mouse().TakePressedButtons(), 0u);
}

TEST_F(MouseStateTest, WheelStepsAreTakenWholeAndTheFractionStays)
{
    const struct
    {
        float Wheel;
        int Steps;
        float Left;
    } Cases[] = {{2.5f, 2, 0.5f}, {-1.5f, -1, -0.5f}, {0.75f, 0, 0.75f}, {-3.0f, -3, 0.0f}};
    for (const auto& Case : Cases)
    {
        Mouse().m_Wheel = Case.Wheel;
        // Steps are cut toward zero: -1.5 gives -1 and keeps -0.5, where rounding down would give
        // -2. The remainder stays in m_Wheel, so a 0.75 that gives no step is not lost.
        EXPECT_EQ(Mouse().TakeWheelSteps(), Case.Steps);
        EXPECT_EQ(Mouse().m_Wheel, Case.Left);
    }
}

TEST_F(MouseStateTest, PlatformCursorShowsWithoutAGameCursor)
{
    ASSERT_TRUE(StartHeadlessVideo(true));
    Mouse().UseGameCursor();
    Mouse().HideGameCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 1); // no cursor sequence: the platform's cursor serves, shown or hidden
    // ShowCursor answers with the state before the call: 0 after HideGameCursor here, 1 after
    // ShowGameCursor further down.
    EXPECT_EQ(Mouse().ShowCursor(1), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 1);

    CSequence Cursor;
    Shape(Cursor, 4, 15.0f);
    Mouse().SetCursorSequence(&Cursor, 1, 0);
    EXPECT_EQ(Mouse().ShowGameCursor(), 1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 0); // the game draws its own

    Mouse().UseSystemCursor(); // focus lost
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 1);
    EXPECT_FALSE(Mouse().IsInputGrabbed());
    Mouse().UseGameCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 0);
    EXPECT_EQ(Mouse().ShowCursor(0), 1);
    Mouse().SetCursorSequence(nullptr, 1, 0);
}

// Every way the game shows or hides its cursor, with and without focus and a cursor sequence: the platform cursor
// hides only where the game has a cursor of its own to draw.
TEST_F(MouseStateTest, PlatformCursorHidesOnlyForTheGamesOwnCursorWithFocus)
{
    MouseState::SetSystemCursorHook(RecordPlatformCursor);
    CSequence Cursor;
    Shape(Cursor, 4, 15.0f);
    enum
    {
        kShowGameCursor,
        kHideGameCursor,
        kShowCursor1,
        kShowCursor0,
        kPointerMoved, // what the event pump does on every motion while the window has focus
    };
    // Platform is the value the hook must receive, 0 for hidden. In the table it is 0 exactly in
    // the rows where Focus and Sequence are both true, whichever rule runs.
    const struct
    {
        int Rule;
        bool Focus;
        bool Sequence;
        int Platform;
    } Cases[] = {
        {kShowGameCursor, true, false, 1}, {kHideGameCursor, true, false, 1},  {kShowCursor1, true, false, 1},
        {kShowCursor0, true, false, 1},    {kPointerMoved, true, false, 1},    {kShowGameCursor, true, true, 0},
        {kHideGameCursor, true, true, 0},  {kShowCursor1, true, true, 0},      {kShowCursor0, true, true, 0},
        {kPointerMoved, true, true, 0},    {kShowGameCursor, false, false, 1}, {kHideGameCursor, false, false, 1},
        {kShowGameCursor, false, true, 1}, {kHideGameCursor, false, true, 1},  {kShowCursor0, false, true, 1},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "rule " << Case.Rule << " focus " << Case.Focus << " sequence " << Case.Sequence);
        Mouse().SetCursorSequence(Case.Sequence ? &Cursor : nullptr, 1, 0);
        if (Case.Focus)
            Mouse().UseGameCursor();
        else
            Mouse().UseSystemCursor();
        // ShowCursor acts only on a change: start from the other state.
        Mouse().ShowCursor(Case.Rule == kShowCursor1 ? 0 : 1);
        // Forgets what the preparation above recorded: a rule that never reaches the hook leaves
        // -1 and fails, where a leftover value could pass.
        g_PlatformCursor = -1;
        switch (Case.Rule)
        {
        case kShowGameCursor:
            Mouse().ShowGameCursor();
            break;
        case kHideGameCursor:
            Mouse().HideGameCursor();
            break;
        case kShowCursor1:
            Mouse().ShowCursor(1);
            break;
        case kShowCursor0:
            Mouse().ShowCursor(0);
            break;
        default:
            Mouse().UseGameCursor();
            break;
        }
        EXPECT_EQ(g_PlatformCursor, Case.Platform);
    }
    Mouse().ShowCursor(0);
    Mouse().SetCursorSequence(nullptr, 1, 0);
}

TEST_F(MouseStateTest, ASingleFrameCursorNeverAnimates)
{
    CSequence Cursor;
    Shape(Cursor, 1, 30.0f);
    Mouse().SetCursorSequence(&Cursor, 1, 0);
    // At 30 frames a second this would be 30 frames on; with a single frame the position stays 0
    // and counts as finished.
    Mouse().AdvanceAnimation(1.0f);
    EXPECT_EQ(Mouse().GetAnimationPosition(), 0.0f);
    EXPECT_TRUE(Mouse().IsAnimationFinished());
}

TEST_F(MouseStateTest, ForwardAnimationLoopsToZeroOrStopsOnTheLastFrame)
{
    CSequence Cursor;
    Shape(Cursor, 4, 10.0f);
    EXPECT_EQ(Mouse().SetCursorSequence(&Cursor, 1, 0), nullptr);
    Mouse().AdvanceAnimation(0.25f);
    EXPECT_FLOAT_EQ(Mouse().GetAnimationPosition(), 2.5f);
    Mouse().AdvanceAnimation(0.2f); // 4.5: past the end
    EXPECT_EQ(Mouse().GetAnimationPosition(), 0.0f);
    EXPECT_TRUE(Mouse().IsAnimationFinished());

    Mouse().AdvanceAnimation(0.15f);
    // Changing cursors keeps the position while it fits the new sequence.
    CSequence Longer;
    Shape(Longer, 8, 10.0f);
    // The call returns the sequence it replaces. The second argument is 0 here, so the animation
    // does not loop: 10 s would add 100 frames, and it stops on frame 7, the last of 8.
    EXPECT_EQ(Mouse().SetCursorSequence(&Longer, 0, 0), &Cursor);
    EXPECT_FLOAT_EQ(Mouse().GetAnimationPosition(), 1.5f);
    Mouse().AdvanceAnimation(10.0f);
    EXPECT_EQ(Mouse().GetAnimationPosition(), 7.0f);
    CSequence Shorter;
    Shape(Shorter, 3, 10.0f);
    // Position 7 lies outside three frames, so it starts again at 0.
    Mouse().SetCursorSequence(&Shorter, 0, 0);
    EXPECT_EQ(Mouse().GetAnimationPosition(), 0.0f);
}

TEST_F(MouseStateTest, ReverseAnimationStartsAtTheEndAndWraps)
{
    CSequence Cursor;
    Shape(Cursor, 5, 10.0f);
    Mouse().SetCursorSequence(&Cursor, 1, 1);
    EXPECT_EQ(Mouse().GetAnimationPosition(), 4.0f);
    // 4 - 0.5 x 10 = -1: with looping on this wraps to the last frame, 4; with it off, below, it
    // stops at 0.
    Mouse().AdvanceAnimation(0.5f); // below 0
    EXPECT_EQ(Mouse().GetAnimationPosition(), 4.0f);
    Mouse().SetCursorSequence(&Cursor, 0, 1);
    Mouse().AdvanceAnimation(0.5f);
    EXPECT_EQ(Mouse().GetAnimationPosition(), 0.0f);
}

TEST_F(MouseStateTest, DeflectionHasADeadZoneAndPullsThePointerBack)
{
    const CPoint Centre(100, 100);
    CFPoint Out(9.0f, 9.0f);
    float Angle = -1.0f;
    Mouse().SetPositionFromEvent(100, 100);
    Mouse().GetDeflection(&Out, &Angle, Centre, 5, 50);
    EXPECT_EQ(Out, CFPoint(0.0f, 0.0f));
    EXPECT_EQ(Angle, 0.0f);

    // 3 right and 2 up is about 3.6 from the centre, within the dead zone of 5. The angle may be
    // left out with null.
    Mouse().SetPositionFromEvent(103, 98);
    Mouse().GetDeflection(&Out, nullptr, Centre, 5, 50);
    EXPECT_EQ(Out, CFPoint(0.0f, 0.0f));

    Mouse().SetPositionFromEvent(100, 130); // straight down, 25 beyond the dead zone
    Mouse().GetDeflection(&Out, &Angle, Centre, 5, 50);
    // (30 - 5) / 50 = 0.5. The angle is a quarter turn, since y grows downward.
    EXPECT_NEAR(Out.y, 0.5f, 0.02f);
    EXPECT_NEAR(Out.x, 0.0f, 1e-6f);
    EXPECT_NEAR(Angle, 1.5708f, 0.01f);

    Mouse().SetPositionFromEvent(0, 100); // far to the left: back onto the circle of 55
    Mouse().GetDeflection(&Out, &Angle, Centre, 5, 50);
    // 100 away is beyond 5 + 50 = 55, so the deflection is full, 1, and the pointer itself is set
    // back to x 100 - 55 = 45 on the same line.
    EXPECT_NEAR(std::sqrt(Out.x * Out.x + Out.y * Out.y), 1.0f, 0.02f);
    EXPECT_NEAR(Angle, 3.14159f, 0.01f);
    int x = 0, y = 0;
    Mouse().GetPosition(x, y);
    EXPECT_NEAR(x, 45, 1);
    EXPECT_EQ(y, 100);
}
