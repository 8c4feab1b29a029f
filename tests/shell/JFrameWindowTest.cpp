// Tests of the solid and frame windows: minimum sizes, drag zones, moving and resizing by the mouse, the close and
// transparency buttons, swallowed clicks and clipboard routing.
#include "shell/windows/JFrameWindow.h"

#include "WindowTreeFixture.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"

namespace
{
class Frames : public WindowTree
{
protected:
    CJFrameWindow* AddFrame(int x, int y, int w, int h)
    {
        CJFrameWindow* pFrame = new (__FILE__, __LINE__) CJFrameWindow(nullptr);
        pFrame->SetPositionAndSize(x, y, w, h);
        m_pScreen->AddChild(pFrame, 0, nullptr, x, y, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
        pFrame->SetPositionAndSize(x, y, w, h);
        return pFrame;
    }
};
} // namespace

TEST_F(Frames, TheMinimumSizeIsTheSizeAtConstructionAndAtLeastTen)
{
    // The constructor reads the size the window has then: a plain window starts empty.
    CJFrameWindow Empty(nullptr);
    EXPECT_EQ(Empty.GetMinWidth(), 10u);
    EXPECT_EQ(Empty.GetMinHeight(), 10u);
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CJFrameWindow Titled(nullptr, CJString("A long window title"));
    EXPECT_EQ(static_cast<int>(Titled.GetMinWidth()), m_pFont->GetTextWidth("A long window title") + 3);
}

TEST_F(Frames, DraggingMovesAndTheEdgesResizeDownToTheMinimum)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CJFrameWindow* pFrame = AddFrame(40, 40, 100, 80);
    const int m = 2 * (m_pFont->GetHeight() / 5);
    EXPECT_EQ(pFrame->GetZone(CPoint(m, 40)), 1);
    EXPECT_EQ(pFrame->GetZone(CPoint(m, 3 * m)), 3);
    EXPECT_EQ(pFrame->GetZone(CPoint(99, 79)), 12);
    EXPECT_EQ(pFrame->GetZone(CPoint(50, 40)), 0);

    // Without a resize control any press on the window drags it.
    Press(90, 80);
    MoveTo(95, 70);
    Release(95, 70);
    EXPECT_EQ(pFrame->GetRect().left, 45);
    EXPECT_EQ(pFrame->GetRect().top, 30);

    pFrame->AddResizeControl();
    ASSERT_NE(pFrame->GetResizeControl(), nullptr);
    const int Right = pFrame->GetRect().right;
    Press(46, 60); // the left edge
    MoveTo(150, 60);
    EXPECT_EQ(pFrame->GetRect().right, Right); // the right edge stays
    EXPECT_EQ(static_cast<unsigned>(pFrame->GetWidth()), pFrame->GetMinWidth());
    EXPECT_EQ(MouseState::Instance().GetPosition().x, pFrame->GetRect().left + 1); // the pointer stays on the edge
    // The drag goes on from where the pointer was put back: no move without motion, and back out by the motion.
    const int Edge = pFrame->GetRect().left + 1;
    Step();
    EXPECT_EQ(static_cast<unsigned>(pFrame->GetWidth()), pFrame->GetMinWidth());
    MoveTo(Edge - 20, 60);
    EXPECT_EQ(static_cast<unsigned>(pFrame->GetWidth()), pFrame->GetMinWidth() + 20);
    EXPECT_EQ(pFrame->GetRect().right, Right);
    Release(Edge - 20, 60);
}

TEST_F(Frames, ClicksOnTheWindowAreSwallowedAndItsButtonsCloseAndToggle)
{
    CJFrameWindow* pFrame = AddFrame(20, 20, 120, 90);
    pFrame->m_Movable = false;
    EXPECT_EQ(pFrame->OnMouseDown(0, CPoint(60, 60)), 1);
    EXPECT_EQ(pFrame->OnMouseDown(0, CPoint(5, 5)), 0);
    // A double click inside is a press; it is passed on as one when the press was taken (a movable window drags).
    int PassOn = 0;
    EXPECT_EQ(pFrame->OnMouseDoubleClick(0, CPoint(5, 5), &PassOn), 0);
    EXPECT_EQ(pFrame->OnMouseDoubleClick(0, CPoint(60, 60), &PassOn), 1);
    EXPECT_EQ(PassOn, 0);
    pFrame->m_Movable = true;
    EXPECT_EQ(pFrame->OnMouseDoubleClick(0, CPoint(60, 60), &PassOn), 1);
    EXPECT_EQ(PassOn, 1);
    pFrame->OnMouseUp(0, CPoint(60, 60));
    pFrame->m_Movable = false;
    EXPECT_EQ(pFrame->Cut(1), 0); // no focused child

    // Over the window no outer help text stays shown, neither in a status line nor as a floating tip.
    CProbe* pStatus = Probe("status");
    m_pScreen->AddChild(Sized(pStatus, 0, 0, 10, 10), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    m_pScreen->SetStatusTextWindow(pStatus, 0);
    pStatus->SetToolTip(0, CJString("outer help"), -1, -1);
    ASSERT_STREQ(pStatus->GetTextChars(), "outer help");
    EXPECT_EQ(pFrame->ShowToolTip(CPoint(60, 60)), 1);
    EXPECT_STREQ(pStatus->GetTextChars(), "");
    m_pScreen->SetStatusTextWindow(nullptr, 0);

    CProbe* pChild = Probe("C");
    pFrame->AddChild(Sized(pChild, 10, 10, 10, 10), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pFrame->AddCloseButton();
    pFrame->AddCloseButton();
    pFrame->AddTransparencyButton();
    EXPECT_EQ(pFrame->GetTransparencyButton()->GetRect().right, pFrame->GetCloseButton()->GetRect().left - 5);
    // Added in the other order, the two buttons still sit side by side.
    CJFrameWindow* pOther = AddFrame(0, 0, 100, 50);
    pOther->AddTransparencyButton();
    pOther->AddCloseButton();
    EXPECT_EQ(pOther->GetTransparencyButton()->GetRect().right, pOther->GetCloseButton()->GetRect().left - 5);
    pOther->Destroy();
    const int Initial = pChild->GetTransparent();
    pFrame->GetTransparencyButton()->Activate();
    EXPECT_NE(pChild->GetTransparent(), Initial);
    pFrame->GetTransparencyButton()->Activate();
    EXPECT_EQ(pChild->GetTransparent(), Initial);

    // Closing every child takes the buttons too; the window forgets them and still lays itself out.
    CJFrameWindow* pEmptied = AddFrame(0, 0, 100, 50);
    pEmptied->AddCloseButton();
    pEmptied->AddTransparencyButton();
    pEmptied->AddResizeControl();
    EXPECT_TRUE(pEmptied->CloseChildren());
    EXPECT_EQ(pEmptied->GetCloseButton(), nullptr);
    EXPECT_EQ(pEmptied->GetTransparencyButton(), nullptr);
    EXPECT_EQ(pEmptied->GetResizeControl(), nullptr);
    pEmptied->SetPositionAndSize(0, 0, 120, 60);
    pEmptied->Destroy();

    bool bDestroyed = false;
    pChild->m_pDestroyed = &bDestroyed;
    const CRect Close = pFrame->GetCloseButton()->GetAbsoluteRect();
    EXPECT_EQ(Close.right, 140 - 2 * pFrame->GetSpacingUnit());
    Press(Close.left + 3, Close.top + 3);
    Release(Close.left + 3, Close.top + 3);
    Step();
    EXPECT_TRUE(bDestroyed);
}
