// Tests of the sequence's browser item: animation at the sequence's rate with wrapping, stepping, the bounding
// rectangle, and the click that sets a paused frame's coordinate.
#include "editors/SequenceBrowserItem.h"

#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "foundation/Debug.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
class SequenceItem : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        InitBlitters();
        // The depth matches the 16 passed to each frame's Create below.
        SetGameBitDepth(16);
        g_bLoadingSequenceProperties = 1; // no "Properties.txt" written by the setters
        for (int i = 0; i < 4; ++i)
        {
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(8, 6, 16);
            m_Sequence.AddFrame(pFrame, false, true);
        }
        // Computed once all four frames are in, since the rectangle spans the whole sequence.
        m_Sequence.ComputeBoundingRect();
        m_Sequence.m_FramesPerSecond = 10.0f;
        // The flag is global, so it has to be put back for the code under test.
        g_bLoadingSequenceProperties = 0;
    }
    CSequence m_Sequence;
};
} // namespace

TEST_F(SequenceItem, PlaysAtTheSequenceRateAndWrapsPausedItStandsStill)
{
    CSequenceBrowserItem Item(&m_Sequence);
    struct Step
    {
        float Seconds;
        float Position;
    };
    // Each step starts from the last position, at 10 frames a second over 4 frames. 0.25 s gives
    // 2.5; 0.2 s gives 4.5, wrapped to 0.5; 0.8 s gives 8.5, which must wrap twice to 0.5; 0.35 s
    // lands exactly on 4, which counts as 0.
    const Step Steps[] = {{0.25f, 2.5f}, {0.2f, 0.5f}, {0.0f, 0.5f}, {0.8f, 0.5f}, {0.35f, 4.0f - 4.0f}};
    for (const Step& s : Steps)
    {
        Item.Update(s.Seconds);
        EXPECT_NEAR(Item.GetPosition(), s.Position, 1e-4f) << s.Seconds;
    }
    Item.Pause();
    // While playing, 0.3 s would have moved it to 3.
    Item.Update(0.3f);
    EXPECT_NEAR(Item.GetPosition(), 0.0f, 1e-4f);
}

TEST_F(SequenceItem, StepsWrapAtBothEnds)
{
    CSequenceBrowserItem Item(&m_Sequence);
    Item.Pause();
    // Stepping works on whole frames: from 0.5 the fraction is dropped, and one back from frame 0
    // wraps to 3.
    Item.m_Position = 0.5f;
    Item.StepBack();
    EXPECT_FLOAT_EQ(Item.GetPosition(), 3.0f);
    Item.StepForward();
    EXPECT_FLOAT_EQ(Item.GetPosition(), 0.0f);
    Item.StepForward();
    EXPECT_FLOAT_EQ(Item.GetPosition(), 1.0f);
}

TEST_F(SequenceItem, RectIsTheWholeSequencesBoundsAroundTheHotSpot)
{
    CSequenceBrowserItem Item(&m_Sequence);
    CRect Rect, Bounds;
    Item.GetRect(&Rect);
    m_Sequence.GetBoundingRect(&Bounds);
    EXPECT_EQ(Rect.left, Bounds.left);
    EXPECT_EQ(Rect.top, Bounds.top);
    EXPECT_EQ(Rect.right, Bounds.right);
    EXPECT_EQ(Rect.bottom, Bounds.bottom);
    EXPECT_LT(Rect.left, 0); // centred hot spot
}

TEST_F(SequenceItem, ClickSetsThePausedFramesCoordinateOnlyWhenEditing)
{
    // Added in this test only, as a sequence without this property refuses every click; the plain
    // one at the end shows that.
    m_Sequence.AddDynamicPropertyData(GetSequenceOfCoordinatesProperty());
    CSequenceBrowserItem Item(&m_Sequence);
    struct Case
    {
        bool Playing, Show;
        int Button;
        int Handled;
    };
    // The first three cases each break one condition: playing, coordinates hidden, another button.
    // Only the last, paused and shown with button 0, is handled.
    const Case Cases[] = {{true, true, 0, 0}, {false, false, 0, 0}, {false, true, 1, 0}, {false, true, 0, 1}};
    // The fraction is cut off, not rounded, so 2.7 means frame 2 and the click must land in entry
    // 2.
    Item.m_Position = 2.7f;
    for (const Case& c : Cases)
    {
        Item.m_bPlaying = c.Playing;
        Item.SetShowCoordinates(c.Show);
        EXPECT_EQ(Item.OnClick(c.Button, CPoint(3, -2)), c.Handled);
    }
    CSequenceOfCoordinates* pCoordinates = GetSequenceOfCoordinates(&m_Sequence);
    // One click leaves an entry for each of the four frames. The ASSERT guards the indexing below,
    // and the untouched entry 1 stays at zero.
    ASSERT_EQ(pCoordinates->m_Coordinates.GetNumItems(), 4u);
    EXPECT_EQ(pCoordinates->m_Coordinates[2].x, 3);
    EXPECT_EQ(pCoordinates->m_Coordinates[2].y, -2);
    EXPECT_EQ(pCoordinates->m_Coordinates[1].x, 0);

    CSequence Plain; // no coordinates property: never handled
    CSequenceBrowserItem PlainItem(&Plain);
    PlainItem.Pause();
    PlainItem.SetShowCoordinates(true);
    EXPECT_EQ(PlainItem.OnClick(0, CPoint(1, 1)), 0);
}
