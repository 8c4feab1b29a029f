// Tests of the scroll bar: layout, range and position with their notifications, arrow, trough and thumb presses
// through the screen window, the wheel, and the range read from a window.
#include "shell/windows/JScrollBar.h"

#include "WindowTreeFixture.h"
#include "shell/windows/JButton.h"
#include "blit/Pixels.h"
#include "frames/Palette.h"

namespace
{
class CCodeLog : public CProbe
{
public:
    using CProbe::CProbe;
    void OnChildNotify(CJWindow* pFrom, int Code) override
    {
        if (pFrom) Log(("notify " + std::to_string(Code)).c_str());
    }
};

// Takes its bar away at the first scroll notification (a list that empties and no longer needs one).
class CDropsBar : public CProbe
{
public:
    using CProbe::CProbe;
    void OnChildNotify(CJWindow* pFrom, int Code) override
    {
        if (!pFrom || Code != 1) return;
        Log("dropped");
        pFrom->Destroy();
    }
};

class ScrollBars : public WindowTree
{
protected:
    // A vertical bar at (0, 0) in a parent that records notifications.
    CJScrollBar* AddBar()
    {
        m_pParent = new (__FILE__, __LINE__) CCodeLog("P", &m_Log);
        m_pScreen->AddChild(Sized(m_pParent, 0, 0, 200, 150), 0, nullptr, 0, 0, 0);
        CJScrollBar* pBar = new (__FILE__, __LINE__) CJScrollBar(m_pParent, 1);
        m_pParent->AddChild(pBar, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
        pBar->SetPositionAndSize(0, 0, 15, 145);
        return pBar;
    }
    CCodeLog* m_pParent = nullptr;
};
} // namespace

TEST_F(ScrollBars, ANewBarLaysOutItsArrowsTroughAndProportionalThumb)
{
    CJScrollBar Bar(nullptr, 1);
    EXPECT_EQ(Bar.GetWidth(), 15);
    EXPECT_EQ(Bar.GetHeight(), 415);
    EXPECT_EQ(Bar.GetFirstArrowRect().Height(), 15);
    EXPECT_EQ(Bar.GetSecondArrowRect().top, 400);
    EXPECT_EQ(Bar.GetTroughRect().Height(), 385);
    EXPECT_EQ(Bar.GetThumbRect().Height(), 107); // 385 x 385 / 1385
    Bar.SetPosition(1000.0f, 1);
    EXPECT_EQ(Bar.GetThumbRect().bottom, 400);
    Bar.SetRange(0.0f, 1.0e7f);
    EXPECT_EQ(Bar.GetThumbRect().Height(), 4);
    EXPECT_EQ(Bar.GetPosition(), 1000.0f);
    Bar.SetRange(0.0f, 0.0f); // no travel: the thumb fills the trough
    EXPECT_EQ(Bar.GetPosition(), 0.0f);
    EXPECT_EQ(Bar.GetThumbRect().Height(), 385);

    CJScrollBar Across(nullptr, 0);
    EXPECT_EQ(Across.GetWidth(), 415);
    EXPECT_EQ(Across.GetThumbRect().Width(), 107);
}

TEST_F(ScrollBars, PositionsAreClampedNotifiedAndPassedToTheTarget)
{
    CJScrollBar* pBar = AddBar();
    CProbe* pTarget = Probe("T");
    m_pScreen->AddChild(Sized(pTarget, 50, 0, 100, 100), 0, nullptr, 0, 0, 0);
    pTarget->SetVirtualSize(100, 400);
    pBar->SetTargetWindow(pTarget);
    pBar->SetRange(0.0f, 300.0f);
    pBar->SetPosition(0.0f, 0); // unchanged: silent
    EXPECT_TRUE(m_Log.empty());
    pBar->SetPosition(5000.0f, 0);
    EXPECT_EQ(pBar->GetPosition(), 300.0f);
    EXPECT_EQ(pTarget->GetScrollY(), 300); // the target clamps the requested value itself
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify 1"});
    pBar->SetPosition(100.0f, 1);
    EXPECT_EQ(m_Log.size(), 1u);
    EXPECT_EQ(pTarget->GetScrollY(), 300);

    // One wheel notch is twelve line steps, +1 toward the minimum.
    pBar->SetLineStep(2.0f);
    pBar->OnMouseWheel(1, CPoint(5, 50));
    EXPECT_EQ(pBar->GetPosition(), 76.0f);
    pBar->OnMouseWheel(-1, CPoint(5, 50));
    EXPECT_EQ(pBar->GetPosition(), 100.0f);
}

TEST_F(ScrollBars, ArrowsStepTroughPressesPageAndTheThumbDrags)
{
    CJScrollBar* pBar = AddBar();
    pBar->SetRange(0.0f, 100.0f);
    Press(5, 140); // second arrow
    EXPECT_EQ(pBar->GetPressState(), CJScrollBar::kSecondArrowHeld);
    Release(5, 140);
    EXPECT_EQ(pBar->GetPosition(), 1.0f);
    EXPECT_EQ(pBar->GetPressState(), CJScrollBar::kIdle);
    Press(5, 5);
    Release(5, 5);
    EXPECT_EQ(pBar->GetPosition(), 0.0f);
    Press(5, 120); // trough after the thumb
    Release(5, 120);
    EXPECT_EQ(pBar->GetPosition(), 10.0f);

    // A right press is taken and changes nothing.
    MouseState::Instance().SetPositionFromEvent(5, 120);
    MouseState::Instance().m_Buttons |= MouseState::kButtonRight;
    Step();
    MouseState::Instance().m_Buttons = 0;
    Step();
    EXPECT_EQ(pBar->GetPosition(), 10.0f);

    // Dragging the thumb moves the position by the pixels over the pixels per unit.
    const CRect Thumb = pBar->GetThumbRect();
    const int L = pBar->GetTroughRect().Height();
    const float PixelsPerUnit = static_cast<float>(L - Thumb.Height()) / 100.0f;
    Press(5, Thumb.top + 2);
    EXPECT_EQ(pBar->GetPressState(), CJScrollBar::kDraggingThumb);
    MoveTo(5, Thumb.top + 12);
    EXPECT_NEAR(pBar->GetPosition(), 10.0f + 10.0f / PixelsPerUnit, 0.01f);
    Release(5, Thumb.top + 12);

    // With an empty range the thumb fills the trough and a drag changes nothing.
    pBar->SetRange(0.0f, 0.0f);
    Press(5, 50);
    MoveTo(5, 70);
    Release(5, 70);
    EXPECT_EQ(pBar->GetPosition(), 0.0f);
}

TEST_F(ScrollBars, AWindowThatFitsGivesAnEmptyRange)
{
    CJScrollBar Bar(nullptr, 1);
    CProbe* pWindow = Probe("W");
    m_pScreen->AddChild(Sized(pWindow, 0, 0, 100, 100), 0, nullptr, 0, 0, 0);
    pWindow->SetVirtualSize(100, 80);
    Bar.SetPosition(50.0f, 1);
    Bar.SetFromWindow(pWindow);
    EXPECT_EQ(Bar.GetMax(), 0.0f);
    EXPECT_EQ(Bar.GetPosition(), 0.0f);
    pWindow->SetVirtualSize(100, 300);
    pWindow->SetScrollY(120);
    Bar.SetFromWindow(pWindow);
    EXPECT_EQ(Bar.GetMax(), 200.0f);
    EXPECT_EQ(Bar.GetPosition(), 120.0f);
    EXPECT_EQ(Bar.GetPageStep(), 100.0f);
}

TEST_F(ScrollBars, ANarrowedRangeKeepsTheThumbInsideTheTrough)
{
    CJScrollBar Bar(nullptr, 1);
    Bar.SetPosition(1000.0f, 1);
    Bar.SetRange(0.0f, 100.0f);
    EXPECT_EQ(Bar.GetPosition(), 100.0f);
    EXPECT_EQ(Bar.GetThumbRect().bottom, Bar.GetTroughRect().bottom);

    // A trough shorter than the least thumb leaves the thumb no travel: it stays at the trough's start.
    Bar.SetSize(15, 33);
    for (float Position : {0.0f, 50.0f, 100.0f})
    {
        Bar.SetPosition(Position, 1);
        EXPECT_EQ(Bar.GetThumbRect().top, Bar.GetTroughRect().top) << Position;
    }
}

TEST_F(ScrollBars, At8BitsTheTroughIsDarkenedThroughTheRemapTowardGrey80)
{
    CJScrollBar Bar(nullptr, 1);
    CFrame Frame;
    DrawAt8BitsOverGrey100(&Bar, &Frame);
    EXPECT_EQ(Frame.GetPixel(7, 350), 90u); // halfway from 100 toward 80, below the thumb
}

TEST_F(ScrollBars, AParentMayDeleteTheBarWhenToldItScrolled)
{
    // Presses on an arrow and in the trough, a thumb drag and the wheel: the bar touches nothing after telling.
    for (int Case = 0; Case < 4; ++Case)
    {
        auto* pParent = new (__FILE__, __LINE__) CDropsBar("P", &m_Log);
        m_pScreen->AddChild(Sized(pParent, 0, 0, 200, 150), 0, nullptr, 0, 0, 0);
        CProbe* pTarget = Probe("T");
        pParent->AddChild(Sized(pTarget, 50, 0, 100, 100), 0, nullptr, 0, 0, 0);
        pTarget->SetVirtualSize(100, 400);
        auto* pBar = new (__FILE__, __LINE__) CJScrollBar(pParent, 1);
        pParent->AddChild(pBar, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
        pBar->SetPositionAndSize(0, 0, 15, 145);
        pBar->SetTargetWindow(pTarget);
        pBar->SetRange(0.0f, 300.0f);
        m_Log.clear();
        if (Case == 0)
        {
            Press(5, 140);
            Release(5, 140);
        }
        else if (Case == 1)
        {
            Press(5, 120);
            Release(5, 120);
        }
        else if (Case == 2)
        {
            const int y = pBar->GetThumbRect().top + 2;
            Press(5, y);
            MoveTo(5, y + 10);
            Release(5, y + 10);
        }
        else
        {
            pBar->OnMouseWheel(-1, CPoint(5, 50));
        }
        EXPECT_EQ(m_Log, std::vector<std::string>{"P:dropped"}) << Case;
        EXPECT_GT(pTarget->GetScrollY(), 0) << Case;
        Step();
        pParent->Destroy();
    }
}

TEST(ToolkitGlyphs, ArrowsTrianglesAndTheGripAreOneWideCharacterEach)
{
    // Written as UTF-8 bytes they would be drawn as three Latin-1 letters each.
    const struct
    {
        const CJString& Text;
        int Char;
    } Cases[] = {
        {CJScrollBar::GetArrowText(0), 0x25B2}, {CJScrollBar::GetArrowText(1), 0x25BC},
        {CJScrollBar::GetArrowText(2), 0x25C4}, {CJScrollBar::GetArrowText(3), 0x25BA},
        {CJResize::GetGripText(), 0x2044},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Case.Text.GetLen(), 1) << Case.Char;
        EXPECT_EQ(Case.Text.GetAt(0), Case.Char);
    }
}
