// Tests of the push button and the resize grip, driven through the screen window by synthetic mouse state.
#include "shell/windows/JButton.h"

#include "WindowTreeFixture.h"
#include "platform/SystemInfo.h"
#include "object/Command.h"
#include "shell/EventPump.h"

namespace
{
class CDragButton : public CJButton
{
public:
    CDragButton(std::vector<std::string>* pLog) : CJButton(nullptr, "D", nullptr), m_pLog(pLog) {}
    // Takes only the drag the button starts itself; a plain press must stay a press.
    int OnMouseDrag(const CPoint&, CPoint*, u32 Buttons, CSequence**) override
    {
        if (!IsPressed()) return 0;
        m_pLog->push_back("drag " + std::to_string(Buttons));
        return 1;
    }
    std::vector<std::string>* m_pLog;
};

// Destroys its button from inside the button's own click, as a command closing its dialog at once would.
class CDestroyCommand : public CCommand
{
public:
    explicit CDestroyCommand(CJWindow* pWindow) : m_pWindow(pWindow) {}
    void Execute() override { m_pWindow->Destroy(); }
    CJWindow* m_pWindow;
};

// Refuses to be narrower than 100 pixels, as a frame window with a minimum size does.
class CMinimumWidth : public CNotified
{
public:
    using CNotified::CNotified;
    void SetRect(const CRect& Rect) override
    {
        CRect Limited = Rect;
        if (Limited.Width() < 100) Limited.right = Limited.left + 100;
        CNotified::SetRect(Limited);
    }
};

class Buttons : public WindowTree
{
protected:
    CNotified* AddParent()
    {
        CNotified* pParent = new (__FILE__, __LINE__) CNotified("P", &m_Log);
        m_pScreen->AddChild(Sized(pParent, 0, 0, 150, 100), 0, nullptr, 0, 0, 0);
        return pParent;
    }
    CJButton* AddButton(CJWindow* pParent, const char* Caption, int x, int y, CJButton* pMate = nullptr)
    {
        CJButton* pButton = new (__FILE__, __LINE__) CJButton(nullptr, Caption, pMate);
        pParent->AddChild(Sized(pButton, x, y, 20, 10), 0, nullptr, 0, 0, kFlagNoGrowPixels);
        pButton->SetPositionAndSize(x, y, 20, 10);
        return pButton;
    }
    static constexpr int kFlagNoGrowPixels = CJWindow::kFlagNoGrow | CJWindow::kFlagPixels;
};

u32 g_PumpNow = 1000;
u32 PumpClock()
{
    return g_PumpNow;
}

void PushLeftButton(Uint8 Type)
{
    SDL_Event Event;
    SDL_memset(&Event, 0, sizeof(Event));
    Event.type = Type;
    Event.button.type = Type;
    Event.button.button = SDL_BUTTON_LEFT;
    Event.button.state = Type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Where the pointer is, as the platform's events carry it.
    const CPoint Pointer = MouseState::Instance().GetPosition();
    Event.button.x = static_cast<Uint16>(Pointer.x);
    Event.button.y = static_cast<Uint16>(Pointer.y);
    SDL_PushEvent(&Event);
}
} // namespace

TEST_F(Buttons, AReleaseClicksOnlyWhileThePointerIsStillOverTheButton)
{
    CNotified* pParent = AddParent();
    CJButton* pButton = AddButton(pParent, "B", 10, 10);
    Press(15, 15);
    EXPECT_TRUE(pButton->IsPressed());
    Release(15, 15);
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify B 0"});
    EXPECT_EQ(pButton->WasClicked(), 1);
    EXPECT_EQ(pButton->WasClicked(), 0);

    m_Log.clear();
    Press(15, 15);
    MoveTo(60, 60);
    EXPECT_FALSE(pButton->IsMouseInside());
    Release(60, 60);
    EXPECT_TRUE(m_Log.empty());
    EXPECT_FALSE(pButton->IsPressed());

    Press(15, 15);
    MoveTo(60, 60);
    MoveTo(16, 16);
    Release(16, 16);
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify B 0"});

    // A command takes the place of the notification; the right-click command runs on a right press.
    m_Log.clear();
    pButton->SetCommand(new (__FILE__, __LINE__) CLogCommand(&m_Log, "command"));
    pButton->SetRightClickCommand(new (__FILE__, __LINE__) CLogCommand(&m_Log, "right"));
    Press(15, 15);
    Release(15, 15);
    MouseState::Instance().m_Buttons |= MouseState::kButtonRight;
    Step();
    MouseState::Instance().m_Buttons = 0;
    Step();
    EXPECT_EQ(m_Log, (std::vector<std::string>{"command", "right"}));
}

TEST_F(Buttons, AutoRepeatClicksPerRepeatAndNotAgainOnRelease)
{
    CNotified* pParent = AddParent();
    CJButton* pButton = AddButton(pParent, "R", 10, 10);
    pButton->m_AutoRepeat = 1;
    Press(15, 15);
    Release(15, 15);
    EXPECT_EQ(m_Log.size(), 1u); // a short press clicks once on release

    m_Log.clear();
    Press(15, 15);
    const float Delay = CSystemInfo::Instance().GetKeyRepeatDelay();
    const float Interval = CSystemInfo::Instance().GetKeyRepeatInterval();
    SDL_Delay(static_cast<u32>(Delay * 1000.0f) + 5);
    Step();
    EXPECT_EQ(m_Log.size(), 1u);
    SDL_Delay(static_cast<u32>(Interval * 1000.0f) + 5);
    Step();
    EXPECT_EQ(m_Log.size(), 2u);
    Release(15, 15);
    EXPECT_EQ(m_Log.size(), 2u);
}

TEST_F(Buttons, ADraggableButtonStartsADragOnlyPastFourPixels)
{
    AddParent();
    CDragButton* pButton = new (__FILE__, __LINE__) CDragButton(&m_Log);
    m_pScreen->GetFrontChild()->AddChild(Sized(pButton, 10, 10, 40, 40), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pButton->SetPositionAndSize(10, 10, 40, 40);
    pButton->m_Draggable = 1;
    Press(20, 20);
    MoveTo(24, 20); // 16 is not more than 16
    EXPECT_TRUE(m_Log.empty());
    EXPECT_TRUE(pButton->IsPressed());
    MoveTo(25, 20);
    EXPECT_EQ(m_Log, std::vector<std::string>{"drag 1"});
    EXPECT_FALSE(pButton->IsPressed());
    EXPECT_EQ(pButton->GetCapturedButtons(), 1u);
    Release(25, 20);
    EXPECT_EQ(pButton->GetCapturedButtons(), 0u);
    EXPECT_EQ(pButton->WasClicked(), 0); // a drag is not a click
}

TEST_F(Buttons, AGroupKeepsAtMostOneMemberOnAndMakesItTheTabStop)
{
    CNotified* pParent = AddParent();
    CJButton* A = AddButton(pParent, "A", 0, 0);
    CJButton* B = AddButton(pParent, "B", 30, 0, A);
    CJButton* C = AddButton(pParent, "C", 60, 0, B);
    EXPECT_EQ(A->GetNextInGroup(), B);
    EXPECT_EQ(B->GetNextInGroup(), C);
    EXPECT_EQ(C->GetNextInGroup(), A);
    A->SetState(1);
    C->SetState(1);
    B->SetState(1);
    EXPECT_EQ(A->GetState() + B->GetState() * 2 + C->GetState() * 4, 2);
    EXPECT_FALSE(A->IsTabStop());
    EXPECT_TRUE(B->IsTabStop());
    EXPECT_FALSE(C->IsTabStop());
    B->SetState(0);
    EXPECT_EQ(A->GetState() + B->GetState() + C->GetState(), 0);
    EXPECT_FALSE(B->IsTabStop());

    // In the level editor the arrow keys click the neighbours of the ring.
    SetLevelEditorOpenHook([] { return true; });
    C->OnKeyDown(12);
    EXPECT_EQ(m_Log.back(), "P:notify A 0");
    C->OnKeyDown(11);
    EXPECT_EQ(m_Log.back(), "P:notify B 0");
}

TEST_F(Buttons, AnImageSizesTheButtonAndTheCaptionBecomesItsToolTip)
{
    CFrame Image;
    Image.Create(12, 8, 16);
    struct Case
    {
        const char* Caption;
        int Start;
        int Length;
    } Cases[] = {{"Play", -1, 0}, {"&Play", 0, 1}, {"", -1, 0}};
    CNotified* pParent = AddParent();
    for (const Case& c : Cases)
    {
        CJButton* pButton = AddButton(pParent, c.Caption, 0, 50);
        pButton->SetImage(&Image, 0, 0);
        EXPECT_EQ(pButton->GetWidth(), 12 + 2 * pButton->GetTextInset());
        EXPECT_EQ(pButton->GetHeight(), 8 + 2 * pButton->GetTextInset());
        EXPECT_STREQ(pButton->GetToolTipText().GetpChars(), c.Caption[0] == '&' ? "Play" : c.Caption);
        EXPECT_EQ(pButton->GetToolTipUnderlineStart(), c.Start) << c.Caption;
        if (c.Start >= 0)
        {
            EXPECT_EQ(pButton->GetToolTipUnderlineLength(), c.Length);
        }
        pButton->Destroy();
    }
}

TEST_F(Buttons, TheGripResizesItsParentByTheDrag)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CNotified* pParent = AddParent();
    CJResize* pGrip = new (__FILE__, __LINE__) CJResize(pParent);
    const int Size = m_pFont->GetLetterWidth(0x2044);
    ASSERT_GT(Size, 0);
    EXPECT_EQ(pGrip->GetWidth(), Size);
    pParent->AddChild(pGrip, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pGrip->SetPosition(100, 80);
    Press(101, 81);
    MoveTo(111, 76);
    Release(111, 76);
    EXPECT_EQ(pParent->GetWidth(), 160);
    EXPECT_EQ(pParent->GetHeight(), 95);
}

TEST_F(Buttons, AButtonWhoseClickDestroysItTouchesNothingAfterwards)
{
    CNotified* pParent = AddParent();
    CJButton* pButton = AddButton(pParent, "B", 10, 10);
    pButton->SetCommand(new (__FILE__, __LINE__) CDestroyCommand(pButton));
    EXPECT_EQ(pButton->Activate(), 1);
    EXPECT_EQ(pParent->GetFrontChild(), nullptr);

    pButton = AddButton(pParent, "C", 10, 10);
    pButton->SetCommand(new (__FILE__, __LINE__) CDestroyCommand(pButton));
    Press(15, 15);
    Release(15, 15);
    EXPECT_EQ(pParent->GetFrontChild(), nullptr);
}

TEST_F(Buttons, AMemberDestroyedAloneLeavesTheRestOfItsRingWhole)
{
    CNotified* pParent = AddParent();
    CJButton* A = AddButton(pParent, "A", 0, 0);
    CJButton* B = AddButton(pParent, "B", 30, 0, A);
    CJButton* C = AddButton(pParent, "C", 60, 0, B);
    B->Destroy();
    EXPECT_EQ(A->GetNextInGroup(), C);
    EXPECT_EQ(C->GetNextInGroup(), A);
    A->SetState(1);
    C->SetState(1);
    EXPECT_EQ(A->GetState() * 2 + C->GetState(), 1);
    C->Destroy();
    EXPECT_EQ(A->GetNextInGroup(), nullptr); // alone again: a stand-alone button
}

TEST_F(Buttons, AButtonDisabledWhileHeldNeitherRepeatsNorClicksOnRelease)
{
    CNotified* pParent = AddParent();
    CJButton* pButton = AddButton(pParent, "R", 10, 10);
    Press(15, 15);
    pButton->SetEnabled(false);
    Release(15, 15);
    EXPECT_TRUE(m_Log.empty());
    EXPECT_FALSE(pButton->IsPressed());

    pButton->SetEnabled(true);
    pButton->m_AutoRepeat = 1;
    Press(15, 15);
    pButton->SetEnabled(false);
    SDL_Delay(static_cast<u32>(CSystemInfo::Instance().GetKeyRepeatDelay() * 1000.0f) + 5);
    Step();
    EXPECT_TRUE(m_Log.empty());
    Release(15, 15);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(Buttons, ArrowKeysInARingSkipDisabledMembers)
{
    CNotified* pParent = AddParent();
    CJButton* A = AddButton(pParent, "A", 0, 0);
    CJButton* B = AddButton(pParent, "B", 30, 0, A);
    CJButton* C = AddButton(pParent, "C", 60, 0, B);
    SetLevelEditorOpenHook([] { return true; });
    B->SetEnabled(false);
    A->OnKeyDown(12);
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify C 0"});
    C->OnKeyDown(11);
    EXPECT_EQ(m_Log.back(), "P:notify A 0");
    A->OnKeyDown(11);
    EXPECT_EQ(m_Log.back(), "P:notify C 0");
    // With every other member disabled the key changes nothing.
    m_Log.clear();
    C->SetEnabled(false);
    EXPECT_EQ(A->OnKeyDown(12), 1);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(Buttons, AGripHeldAtItsParentsMinimumKeepsThePointerOnTheEdge)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CMinimumWidth* pParent = new (__FILE__, __LINE__) CMinimumWidth("P", &m_Log);
    m_pScreen->AddChild(Sized(pParent, 0, 0, 150, 100), 0, nullptr, 0, 0, 0);
    CJResize* pGrip = new (__FILE__, __LINE__) CJResize(pParent);
    pParent->AddChild(pGrip, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pGrip->SetPosition(140, 90);
    Press(141, 91);
    MoveTo(101, 95); // 40 narrower asked, 50 is the most it may lose
    EXPECT_EQ(pParent->GetWidth(), 110);
    EXPECT_EQ(MouseState::Instance().GetPosition(), CPoint(101, 95));
    MoveTo(51, 95); // 50 more asked, 10 granted: the pointer goes back to the edge
    EXPECT_EQ(pParent->GetWidth(), 100);
    EXPECT_EQ(pParent->GetHeight(), 104);
    EXPECT_EQ(MouseState::Instance().GetPosition(), CPoint(91, 95));
    MoveTo(96, 95); // from the edge, 5 wider
    EXPECT_EQ(pParent->GetWidth(), 105);
    Release(96, 95);
}

TEST_F(Buttons, WithPushedAndHoverImagesOnlySolidPixelsTakeAPress)
{
    CNotified* pParent = AddParent();
    CJButton* pButton = AddButton(pParent, "I", 10, 10);
    CFrame Image; // left half clear, right half solid
    Image.Create(20, 10, 16);
    Image.FillRect(CRect(0, 0, 20, 10), CColor(0, 0, 0, 255));
    Image.FillRect(CRect(10, 0, 20, 10), CColor(255, 0, 0, 255));
    pButton->SetImages(&Image, &Image, &Image, 0, 0, 0);
    pButton->SetPosition(10, 10);
    EXPECT_EQ(pButton->GetWidth(), 20);
    Press(12, 15);
    EXPECT_FALSE(pButton->IsPressed());
    ASSERT_FALSE(m_Log.empty());
    EXPECT_EQ(m_Log[0], "P:drag"); // the press went through to the parent
    Release(12, 15);
    m_Log.clear();
    Press(25, 15);
    EXPECT_TRUE(pButton->IsPressed());
    Release(25, 15);
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify I 0"});
    pButton->m_HitTestByImage = 0;
    Press(12, 15);
    EXPECT_TRUE(pButton->IsPressed());
    Release(12, 15);
}

// Buttons are sampled once per update, but a quick click (xdotool's, a touchpad tap) can bring its press and its
// release before the next update: the event pump's pressed bits keep such a click. Scripts: D and U push a left
// press or release, P runs the event pump, S runs one update.
TEST_F(Buttons, AClickWhosePressAndReleaseArriveBetweenUpdatesRunsItsCommandOnce)
{
    CNotified* pParent = AddParent();
    CJButton* pButton = AddButton(pParent, "B", 10, 10);
    pButton->SetCommand(new (__FILE__, __LINE__) CLogCommand(&m_Log, "command"));
    SetEventPumpClock(PumpClock);
    PumpSDLEvents(); // drop anything the platform queued
    MouseState::Instance().SetPositionFromEvent(15, 15);
    Step();
    const struct
    {
        const char* Script;
        size_t Runs;
    } Cases[] = {
        {"DUPS", 1},      // press and release in one pump turn
        {"DPUPS", 1},     // in two pump turns before one update
        {"DPSUPS", 1},    // an update between them, as before
        {"DPSUDPSUPS", 2} // released and pressed again between two updates: two clicks
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Script);
        m_Log.clear();
        for (const char* p = Case.Script; *p; ++p)
        {
            switch (*p)
            {
            case 'D':
                PushLeftButton(SDL_MOUSEBUTTONDOWN);
                break;
            case 'U':
                PushLeftButton(SDL_MOUSEBUTTONUP);
                break;
            case 'P':
                g_PumpNow += 1000; // no double clicks
                PumpSDLEvents();
                break;
            default:
                Step();
                break;
            }
        }
        EXPECT_EQ(m_Log.size(), Case.Runs);
        EXPECT_FALSE(pButton->IsPressed());
        EXPECT_EQ(MouseState::Instance().GetButtons(), 0u);
        Step();
        EXPECT_EQ(m_Log.size(), Case.Runs); // nothing left over for the next update
    }
    SetEventPumpClock(nullptr);
}
