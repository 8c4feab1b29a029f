// Tests of the sequence window (rate, wrap, size from the hot spot) and the sequence sheet's preview controls.
#include "editors/SequenceEditor.h"

#include "EditorTestClasses.h"
#include "editors/WindowedBrowsableImage.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "editors/SequenceBrowserItem.h"
#include "shell/windows/SequenceWindow.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JMenu.h"

#include <gtest/gtest.h>

namespace
{
class SequenceSheet : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        InitBlitters();
        SetGameBitDepth(16);
        g_bLoadingSequenceProperties = 1; // no "Properties.txt" written by the setters
        // Allocated rather than held by value, so that TearDown can decide when it goes.
        m_pSequence = JNEW CSequence;
        for (int i = 0; i < 4; ++i)
        {
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(40, 60, 16);
            m_pSequence->AddFrame(pFrame, false, true);
        }
        m_pSequence->ComputeBoundingRect();
        m_pSequence->m_FramesPerSecond = 10.0f;
        // Cleared again because the flag is global and would otherwise stay set beyond the setup.
        g_bLoadingSequenceProperties = 0;
    }
    void TearDown() override
    {
        SheetTest::TearDown();
        // Deleted after the base teardown, because a test that left early through a failed ASSERT
        // may still have a sheet open on the sequence.
        delete m_pSequence;
    }
    CSequence* m_pSequence = nullptr;
};
} // namespace

TEST_F(SequenceSheet, TheWindowAdvancesByRateTimesStepWrapsAndIsSizedBelowAndRightOfTheHotSpot)
{
    CSequenceWindow Window(nullptr, m_pSequence, "w");
    CRect Bounds;
    m_pSequence->GetBoundingRect(&Bounds);
    // The sizes below rest on this. Frames of 40 by 60 reach 20 to each side of the hot spot and
    // 30 above and below it, and the window takes only the right and lower parts, 20 by 30.
    ASSERT_EQ(Bounds.left, -20) << "the frames' hot spots are centred";
    EXPECT_EQ(Window.GetWidth(), 20);
    EXPECT_EQ(Window.GetHeight(), 30);
    EXPECT_FALSE(Window.IsEnabled());

    const struct
    {
        float Seconds;
        float Position;
        int Frame;
    } Steps[] = {{0.25f, 2.5f, 3}, {0.1f, -0.5f, -1}, {0.1f, 0.5f, 1}};
    // The steps build on each other at 10 frames a second. 2.5 rounds to frame 3; one more makes
    // 3.5, which is brought back by 4 to -0.5 and rounds to -1; the next gives 0.5 and frame 1.
    // Halves round away from zero, so code using the index must expect -1. The browser item
    // differs: its position wraps to 0 and up.
    for (const auto& Step : Steps)
    {
        Window.Update(Step.Seconds);
        EXPECT_FLOAT_EQ(Window.m_Position, Step.Position) << Step.Seconds;
        EXPECT_EQ(Window.GetFrameIndex(), Step.Frame) << Step.Seconds;
    }
}

TEST_F(SequenceSheet, StepButtonsPauseThePreviewAndAFileMenuOffersTheExport)
{
    OpenObjectEditorWindow(m_pSequence, nullptr);
    ASSERT_NE(g_pOpenObjectEditor, nullptr);
    // The menu bar now has "Edit" and "File".
    CJMenuBar* pBar = g_pOpenObjectEditor->GetMenuBar();
    ASSERT_NE(pBar, nullptr);
    bool bFile = false;
    for (CJWindow* p = pBar->GetFrontChild(); p; p = p->GetNextSibling())
        bFile = bFile || p->GetText().Compare("File") == 0;
    EXPECT_TRUE(bFile);

    // The preview and the step button are on a page; the sheet routes the press to the sequence editor.
    CWindowedBrowsableImage* pPreview = nullptr;
    CJWindow* pPrevious = nullptr;
    CJWindow* pHotSpot = nullptr;
    for (u32 i = 0; i < g_pOpenObjectEditor->GetNumPages(); ++i)
        for (CJWindow* p = g_pOpenObjectEditor->GetPageRecord(i)->m_pPage->GetFrontChild(); p; p = p->GetNextSibling())
        {
            if (auto* pImage = dynamic_cast<CWindowedBrowsableImage*>(p)) pPreview = pImage;
            // The buttons are found by caption, so changing a caption breaks this search. Only
            // direct children of the pages are visited.
            if (p->GetText().Compare("|<") == 0) pPrevious = p;
            if (p->GetText().Compare("Show Hot Spot") == 0) pHotSpot = p;
        }
    ASSERT_NE(pPreview, nullptr);
    ASSERT_NE(pPrevious, nullptr);
    ASSERT_NE(pHotSpot, nullptr);
    auto* pItem = dynamic_cast<CSequenceBrowserItem*>(pPreview->GetImage());
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->m_bPlaying, 1) << "the preview plays at once";

    // The press is given to the sheet, not to the button, to test the sheet's routing.
    g_pOpenObjectEditor->HandleChildNotify(pPrevious, 0);
    EXPECT_EQ(pItem->m_bPlaying, 0);
    // No update has run since the sheet opened, so the position was still 0 before the step.
    EXPECT_FLOAT_EQ(pItem->GetPosition(), 3.0f) << "back from the first frame wraps to the last";
    // The new state is set before the notification, so that whoever handles it finds the box
    // already ticked.
    static_cast<CJCheckBox*>(pHotSpot)->SetState(1);
    g_pOpenObjectEditor->HandleChildNotify(pHotSpot, 0);
    EXPECT_EQ(pItem->m_bShowHotSpot, 1);
    CloseSheet();
}
