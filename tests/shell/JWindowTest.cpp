// Tests of the window toolkit's base: the tree and z-order, placement, input routed through the screen window from
// the mouse and keyboard state, focus and shortcuts, drawing through the parent's proxy, scrolling, settings,
// animators and themes.
#include "shell/windows/JWindow.h"

#include "blit/BlitNormal.h"
#include "blit/BlitNormalScale.h"
#include "blit/BlitType.h"
#include "files/HalFolders.h"
#include "foundation/GamePlugIn.h"
#include "foundation/Message.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/DirtyRectFrame.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/LevelEditorState.h"
#include "frames/ProxyFrame.h"
#include "platform/HalSettings.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JScrollBar.h"
#include "shell/windows/JWindowAnimator.h"
#include "shell/windows/JWindowClassicTheme.h"
#include "shell/windows/SkinTheme.h"
#include "support/FramePixels.h"
#include "support/HeadlessVideo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WindowTreeFixture.h"

TEST_F(WindowTree, ChildrenKeepZOrderAndActivationRotatesThem)
{
    CJWindow* pParent = Sized(Probe("P"), 0, 0, 100, 100);
    m_pScreen->AddChild(pParent, 0, nullptr, 0, 0, 0);
    CJWindow* A = Probe("A");
    CJWindow* C = Probe("C");
    pParent->AddChild(A, 0, nullptr, 0, 0, 0);
    pParent->AddChild(Probe("B"), 0, nullptr, 0, 0, 0);
    pParent->AddChild(C, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(Order(pParent), "ABC");
    EXPECT_TRUE(A->HasFocus());
    pParent->AddChildInFront(Probe("D"), 0, nullptr, 0, 0, 0);
    EXPECT_EQ(Order(pParent), "DABC");
    EXPECT_FALSE(A->HasFocus());
    pParent->ActivateChild(A);
    EXPECT_EQ(Order(pParent), "ABCD");
    pParent->ActivateChild(C);
    EXPECT_EQ(Order(pParent), "CDAB");
    EXPECT_TRUE(C->HasFocus());
    EXPECT_FALSE(A->HasFocus());
    EXPECT_EQ(pParent->GetBackChild()->GetNextSibling(), nullptr);
    EXPECT_EQ(pParent->GetFrontChild()->GetPrevSibling(), nullptr);
    C->Destroy(); // removing the focused child hands the focus to the new front child
    EXPECT_EQ(Order(pParent), "DAB");
    EXPECT_TRUE(pParent->GetFrontChild()->HasFocus());
    CJWindow* pOnly = Probe("O");
    m_pScreen->AddChild(Sized(pOnly, 0, 0, 1, 1), 0, nullptr, 0, 0, 1);
    pParent->Show(false, 1); // hiding the front window activates the one behind it
    EXPECT_EQ(m_pScreen->GetFrontChild(), pOnly);
}

TEST_F(WindowTree, PlacementsFollowTheTableAndTheParentGrows)
{
    if (!UseFont(20.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    CJWindow* pParent = Probe("P");
    m_pScreen->AddChild(Sized(pParent, 0, 0, 100, 80), 0, nullptr, 0, 0, 0);
    const int Unit = m_pFont->GetHeight() / 5;
    ASSERT_GT(Unit, 0);
    EXPECT_EQ(pParent->GetGap(), Unit);
    CJWindow* pRef = Sized(Probe("R"), 10, 10, 30, 20);
    pParent->AddChild(pRef, 0, nullptr, 0, 0, 0);
    const struct
    {
        int Placement, x, y, Flags, WantX, WantY;
    } Cases[] = {
        {.Placement = CJWindow::kPlaceBelowReference,
         .x = CJWindow::kDefault,
         .y = CJWindow::kDefault,
         .Flags = 0,
         .WantX = 10,
         .WantY = 30 + Unit},
        {.Placement = CJWindow::kPlaceBelowReference, .x = 2, .y = 2, .Flags = 0, .WantX = 10, .WantY = 30 + 2 * Unit},
        {.Placement = CJWindow::kPlaceBelowReference,
         .x = 2,
         .y = 2,
         .Flags = CJWindow::kFlagPixels,
         .WantX = 10,
         .WantY = 32},
        {.Placement = CJWindow::kPlaceRightOfReference,
         .x = CJWindow::kDefault,
         .y = CJWindow::kDefault,
         .Flags = 0,
         .WantX = 40 + Unit,
         .WantY = 10},
        {.Placement = CJWindow::kPlaceTopLeft,
         .x = CJWindow::kDefault,
         .y = CJWindow::kDefault,
         .Flags = 0,
         .WantX = Unit,
         .WantY = Unit},
        {.Placement = CJWindow::kPlaceBottomRight, .x = 0, .y = 0, .Flags = 0, .WantX = 100 - 20, .WantY = 80 - 10},
        {.Placement = CJWindow::kPlaceCentredOnReference,
         .x = 0,
         .y = 0,
         .Flags = 0,
         .WantX = 10 + (30 - 20) / 2,
         .WantY = 10 + (20 - 10) / 2},
    };
    for (const auto& Case : Cases)
    {
        CJWindow* pChild = Sized(Probe("X"), 0, 0, 20, 10);
        pParent->AddChild(pChild, Case.Placement, pRef, Case.x, Case.y, Case.Flags | CJWindow::kFlagNoGrow);
        EXPECT_EQ(pChild->GetRect().left, Case.WantX) << Case.Placement;
        EXPECT_EQ(pChild->GetRect().top, Case.WantY) << Case.Placement;
        pChild->Destroy();
    }
    // Placement 8 without a previous sibling is placement 1.
    CJWindow* pLone = Probe("L");
    CJWindow* pOther = Probe("Q");
    m_pScreen->AddChild(Sized(pOther, 0, 0, 50, 50), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pOther->AddChild(Sized(pLone, 0, 0, 5, 5), 8, nullptr, 1, 1, CJWindow::kFlagPixels | CJWindow::kFlagNoGrow);
    EXPECT_EQ(pLone->GetRect().left, 1);
    // Centred in a visible area one pixel shorter than the window: the bottom lies on the visible bottom.
    CJWindow* pTall = Sized(Probe("T"), 0, 0, 10, 81);
    pParent->AddChild(pTall, 6, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    EXPECT_EQ(pTall->GetRect().bottom, 80);
    pTall->Destroy();
    // A child beyond the right edge grows the parent to its edge plus the border margin.
    CJWindow* pWide = Sized(Probe("W"), 90, 0, 30, 10);
    pParent->AddChild(pWide, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(pParent->GetWidth(), 120 + pParent->GetBorderMargin());
    EXPECT_EQ(m_pScreen->GetWidth(), 200); // the root never grows
}

// A parent whose client area starts below and right of its corner, as under a title bar.
class CInsetParent : public CProbe
{
public:
    using CProbe::CProbe;
    int GetClientLeft() override { return 4; }
    int GetClientTop() override { return 5; }
};

TEST_F(WindowTree, EveryNamedPlacementPutsTheWindowWhereItsNameSays)
{
    // The reference R (10,10 30x20) is not the previous sibling S (50,40 20x10), so a placement measuring from the
    // wrong one lands elsewhere. The child is 16x8 in a 100x80 parent, margins 2 across and 3 down in pixels.
    MouseState::Instance().SetPositionFromEvent(30, 20);
    CJWindow* pParent = new (__FILE__, __LINE__) CInsetParent("P");
    m_pScreen->AddChild(Sized(pParent, 0, 0, 100, 80), CJWindow::kPlaceKeep, nullptr, 0, 0, 0);
    CJWindow* pRef = Sized(Probe("R"), 10, 10, 30, 20);
    pParent->AddChild(pRef, CJWindow::kPlaceKeep, nullptr, 0, 0, 0);
    pParent->AddChild(Sized(Probe("S"), 50, 40, 20, 10), CJWindow::kPlaceKeep, nullptr, 0, 0, 0);
    const struct
    {
        int Placement, x, Flags, WantX, WantY;
    } Cases[] = {
        {.Placement = CJWindow::kPlaceKeep, .x = 2, .Flags = 0, .WantX = 0, .WantY = 0},
        {.Placement = CJWindow::kPlaceTopLeft, .x = 2, .Flags = 0, .WantX = 4 + 2, .WantY = 5 + 3},
        {.Placement = CJWindow::kPlaceTopRight, .x = 2, .Flags = 0, .WantX = 100 - 2 - 16, .WantY = 5 + 3},
        {.Placement = CJWindow::kPlaceTopRightCorner, .x = 2, .Flags = 0, .WantX = 100 - 2 - 16, .WantY = 3},
        {.Placement = CJWindow::kPlaceBottomRight, .x = 2, .Flags = 0, .WantX = 100 - 2 - 16, .WantY = 80 - 3 - 8},
        {.Placement = CJWindow::kPlaceAt, .x = 2, .Flags = 0, .WantX = 4 + 2, .WantY = 5 + 3},
        {.Placement = CJWindow::kPlaceAt, .x = 200, .Flags = CJWindow::kFlagClamp, .WantX = 100 - 16, .WantY = 5 + 3},
        {.Placement = CJWindow::kPlaceTopLeft,
         .x = 200,
         .Flags = CJWindow::kFlagClamp,
         .WantX = 4 + 200,
         .WantY = 5 + 3},
        {.Placement = CJWindow::kPlaceCentred, .x = 2, .Flags = 0, .WantX = (100 - 16) / 2, .WantY = (80 - 8) / 2},
        {.Placement = CJWindow::kPlaceBelowReference, .x = 2, .Flags = 0, .WantX = 10, .WantY = 30 + 3},
        {.Placement = CJWindow::kPlaceBelowPrevious, .x = 2, .Flags = 0, .WantX = 50, .WantY = 50 + 3},
        {.Placement = CJWindow::kPlaceBelowReferenceRightAligned,
         .x = 2,
         .Flags = 0,
         .WantX = 40 - 16 + 2,
         .WantY = 30 + 3},
        {.Placement = CJWindow::kPlaceBelowPreviousRightAligned,
         .x = 2,
         .Flags = 0,
         .WantX = 70 - 16 + 2,
         .WantY = 50 + 3},
        {.Placement = CJWindow::kPlaceCentredBelowReference,
         .x = 2,
         .Flags = 0,
         .WantX = (100 - 16) / 2,
         .WantY = 30 + 3},
        {.Placement = CJWindow::kPlaceCentredBelowPrevious,
         .x = 2,
         .Flags = 0,
         .WantX = (100 - 16) / 2,
         .WantY = 50 + 3},
        {.Placement = CJWindow::kPlaceRightOfReference, .x = 2, .Flags = 0, .WantX = 40 + 2, .WantY = 10},
        {.Placement = CJWindow::kPlaceRightOfPrevious, .x = 2, .Flags = 0, .WantX = 70 + 2, .WantY = 40},
        {.Placement = CJWindow::kPlaceRightOfReferenceCentred,
         .x = 2,
         .Flags = 0,
         .WantX = 40 + 2,
         .WantY = 10 + (20 - 8) / 2},
        {.Placement = CJWindow::kPlaceRightOfPreviousCentred,
         .x = 2,
         .Flags = 0,
         .WantX = 70 + 2,
         .WantY = 40 + (10 - 8) / 2},
        {.Placement = CJWindow::kPlaceRightOfReferenceBottomAligned,
         .x = 2,
         .Flags = 0,
         .WantX = 40 + 2,
         .WantY = 30 - 8},
        {.Placement = CJWindow::kPlaceRightOfPreviousBottomAligned,
         .x = 2,
         .Flags = 0,
         .WantX = 70 + 2,
         .WantY = 50 - 8},
        {.Placement = CJWindow::kPlaceAlongRightEdge, .x = 2, .Flags = 0, .WantX = 100, .WantY = 0},
        {.Placement = CJWindow::kPlaceLeftOfReference, .x = 2, .Flags = 0, .WantX = 10 - 16 - 2, .WantY = 10},
        {.Placement = CJWindow::kPlaceLeftOfPrevious, .x = 2, .Flags = 0, .WantX = 50 - 16 - 2, .WantY = 40},
        {.Placement = CJWindow::kPlaceAtPointer, .x = 2, .Flags = 0, .WantX = 30 + 2, .WantY = 20 + 3},
        {.Placement = CJWindow::kPlaceBottomLeft, .x = 2, .Flags = 0, .WantX = 2, .WantY = 80 - 3 - 8},
        {.Placement = CJWindow::kPlaceAboveReference,
         .x = 2,
         .Flags = 0,
         .WantX = 10 + (30 - 16) / 2,
         .WantY = 10 - 8 - 3},
        {.Placement = CJWindow::kPlaceAbovePrevious,
         .x = 2,
         .Flags = 0,
         .WantX = 50 + (20 - 16) / 2,
         .WantY = 40 - 8 - 3},
        {.Placement = CJWindow::kPlaceCentredOnReference,
         .x = 2,
         .Flags = 0,
         .WantX = 10 + (30 - 16) / 2,
         .WantY = 10 + (20 - 8) / 2},
        {.Placement = CJWindow::kPlaceCentredOnPrevious,
         .x = 2,
         .Flags = 0,
         .WantX = 50 + (20 - 16) / 2,
         .WantY = 40 + (10 - 8) / 2},
        {.Placement = CJWindow::kPlaceCentredOnPrevious + 1, .x = 2, .Flags = 0, .WantX = 0, .WantY = 0},
    };
    for (const auto& Case : Cases)
    {
        CJWindow* pChild = Sized(Probe("X"), 0, 0, 16, 8);
        pParent->AddChild(pChild, Case.Placement, pRef, Case.x, 3,
                          Case.Flags | CJWindow::kFlagPixels | CJWindow::kFlagNoGrow);
        EXPECT_EQ(pChild->GetRect().left, Case.WantX) << Case.Placement;
        EXPECT_EQ(pChild->GetRect().top, Case.WantY) << Case.Placement;
        pChild->Destroy();
    }
    EXPECT_EQ(pParent->GetWidth(), 100); // nothing grew it
}

TEST_F(WindowTree, PlacementAtThePointerOpensLeftNearTheScreenEdge)
{
    MouseState::Instance().SetPositionFromEvent(190, 20);
    CJWindow* pMenu = Sized(Probe("M"), 0, 0, 100, 30);
    m_pScreen->AddChildInFront(pMenu, 22, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    EXPECT_EQ(pMenu->GetRect().left, 90);
    EXPECT_EQ(pMenu->GetRect().top, 21);
}

TEST_F(WindowTree, GeometryFollowsTheParentAndHiddenPartsAreNeverHit)
{
    CJWindow* pParent = Sized(Probe("P"), 20, 30, 50, 40);
    m_pScreen->AddChild(pParent, 0, nullptr, 0, 0, 0);
    CJWindow* pChild = Sized(Probe("C"), 40, 30, 30, 30);
    pParent->AddChild(pChild, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    EXPECT_EQ(pChild->GetAbsoluteRect().left, 60);
    EXPECT_EQ(pChild->GetVisibleRect().right, 70);
    EXPECT_EQ(pChild->GetVisibleRect().bottom, 70);
    EXPECT_EQ(pChild->GetClipRect().left, 0);
    EXPECT_EQ(pChild->GetClipRect().right, 10);
    pParent->SetPosition(25, 30); // moving the parent moves the whole subtree
    EXPECT_EQ(pChild->GetAbsoluteRect().left, 65);
    pChild->SetPosition(60, 0); // wholly outside: nothing visible, nothing hit
    const CRect& v = pChild->GetVisibleRect();
    EXPECT_TRUE(v.left == 0 && v.top == 0 && v.right == 0 && v.bottom == 0);
    Press(90, 35);
    Release(90, 35);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(WindowTree, PressesActivateAndCaptureAndModalWindowsBlockThoseBehind)
{
    CProbe* A = Probe("A");
    CProbe* B = Probe("B");
    m_pScreen->AddChild(Sized(A, 0, 0, 50, 50), 0, nullptr, 0, 0, 0);
    m_pScreen->AddChild(Sized(B, 60, 0, 50, 50), 0, nullptr, 0, 0, 0);
    Press(70, 10);
    EXPECT_EQ(m_pScreen->GetFrontChild(), B); // brought forward before it sees the press
    EXPECT_EQ(B->GetCapturedButtons(), 1u);
    Release(5, 5); // the release goes to the capturing window though the pointer left it
    ASSERT_FALSE(m_Log.empty());
    EXPECT_EQ(m_Log.front(), "B:drag");
    EXPECT_EQ(m_Log.back(), "B:dragend"); // moves in between are captured drags of B
    for (const std::string& Entry : m_Log)
        EXPECT_EQ(Entry[0], 'B');
    m_Log.clear();
    // Escape during a drag puts the pointer back where the drag began.
    Press(70, 10);
    MoveTo(90, 40);
    Type(27);
    EXPECT_EQ(MouseState::Instance().GetPosition(), CPoint(70, 10));
    EXPECT_EQ(B->GetCapturedButtons(), 0u);
    Release(70, 10);
    m_Log.clear();
    // A modal front window takes presses outside itself; the windows behind get nothing.
    CProbe* pModal = Probe("M");
    pModal->m_TakesPress = 0;
    m_pScreen->AddModalSiblingInFront(Sized(pModal, 150, 100, 20, 20), 0);
    Press(10, 10);
    Release(10, 10);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"M:drag"}));
    EXPECT_EQ(m_pScreen->GetFrontChild(), pModal);
    // A window added behind the modals stays behind them.
    CProbe* pLate = Probe("L");
    m_pScreen->AddSiblingBehindModals(pLate, 0);
    EXPECT_EQ(Order(m_pScreen), "MLBA");
}

TEST_F(WindowTree, TextMarkersGiveUnderlinesAndShortcuts)
{
    const struct
    {
        const char* Text;
        int Interpret;
        const char* Shown;
        int Start, Length, Key;
    } Cases[] = {
        {.Text = "&Open", .Interpret = 1, .Shown = "Open", .Start = 0, .Length = 1, .Key = 'O'},
        {.Text = "Save &As&...", .Interpret = 1, .Shown = "Save As...", .Start = 5, .Length = 2, .Key = 0},
        {.Text = "A && B", .Interpret = 1, .Shown = "A  B", .Start = 2, .Length = 0, .Key = 0},
        {.Text = "&Open", .Interpret = 0, .Shown = "&Open", .Start = 255, .Length = 0, .Key = 0},
        {.Text = "e&xit", .Interpret = 1, .Shown = "exit", .Start = 1, .Length = 1, .Key = 'X'},
    };
    for (const auto& Case : Cases)
    {
        CProbe Window("");
        Window.SetInterpretMarkers(Case.Interpret);
        Window.SetText(Case.Text);
        EXPECT_STREQ(Window.GetTextChars(), Case.Shown) << Case.Text;
        EXPECT_EQ(Window.GetUnderlineStart(), Case.Start) << Case.Text;
        EXPECT_EQ(Window.GetUnderlineLength(), Case.Length) << Case.Text;
        EXPECT_EQ(Window.GetShortcutKey(), Case.Key) << Case.Text;
    }
    CProbe Accept("Accept");
    Accept.SetShortcutKeyWithLabel(13);
    EXPECT_STREQ(Accept.GetTextChars(), "Accept (Enter)");
    EXPECT_EQ(Accept.GetUnderlineStart(), 8);
    EXPECT_EQ(Accept.GetUnderlineLength(), 5);
    EXPECT_EQ(Accept.GetShortcutKey(), 13);
    // The left-arrow key has no name to show: the caption stays as it is.
    CProbe Previous("<");
    Previous.SetShortcutKeyWithLabel(11);
    EXPECT_STREQ(Previous.GetTextChars(), "<");
    EXPECT_EQ(Previous.GetShortcutKey(), 11);
    CProbe Save("Save");
    Save.SetShortcutKeyWithLabel('s');
    EXPECT_STREQ(Save.GetTextChars(), "Save");
    EXPECT_EQ(Save.GetUnderlineStart(), 0);
    CProbe Quit("Quit");
    EXPECT_EQ(Quit.SetShortcutFromChar('z'), -1);
    EXPECT_EQ(Quit.SetShortcutFromChar('u'), 1);
    EXPECT_EQ(Quit.GetUnderlineStart(), 1);
    EXPECT_EQ(Quit.GetShortcutKey(), 'U');
}

TEST_F(WindowTree, ShortcutsAreAssignedAndMatchedAndALabelHandsOnToItsField)
{
    CJWindow* pDialog = Sized(Probe("D"), 0, 0, 100, 100);
    m_pScreen->AddChild(pDialog, 0, nullptr, 0, 0, 0);
    // A caption that marks a key's name ("(&F6&)") keeps that underline and takes no letter: E stays free for Exit.
    for (const char* Name : {"Open", "Options", "Edit (&F6&)", "Exit", "Quit"})
        pDialog->AddChild(Probe(Name), 0, nullptr, 0, 0, 0);
    pDialog->AssignShortcutKeys();
    std::string Keys, Underlines;
    for (CJWindow* p = pDialog->GetFrontChild(); p; p = p->GetNextSibling())
    {
        Keys += p->GetShortcutKey() ? static_cast<char>(p->GetShortcutKey()) : '-';
        Underlines += std::to_string(p->GetUnderlineStart()) + "+" + std::to_string(p->GetUnderlineLength()) + " ";
    }
    EXPECT_EQ(Keys, "OP-EQ");
    EXPECT_EQ(Underlines, "0+1 1+1 6+2 0+1 0+1 ");
    // Typed keys reach shortcuts through the root's fall-backs.
    Type('q');
    EXPECT_EQ(m_Log, (std::vector<std::string>{"Quit:activate"}));
    m_Log.clear();
    // A label's shortcut activates the tab stop after it.
    CProbe* pLabel = Probe("&Name");
    CProbe* pField = Probe("field");
    pField->SetTabStop(true);
    pDialog->AddChild(pLabel, 0, nullptr, 0, 0, 0);
    pDialog->AddChild(pField, 0, nullptr, 0, 0, 0);
    Type('n');
    EXPECT_EQ(m_Log, (std::vector<std::string>{"field:activate"}));
    EXPECT_EQ(pDialog->GetFrontChild(), pField);
    m_Log.clear();
    // A shortcut that finds only a disabled window plays the error sound and counts as handled.
    int ErrorSounds = 0;
    static int* s_pCount = nullptr;
    s_pCount = &ErrorSounds;
    CGamePlugInFunctionPointer Listener(
        [](CMessage* pMessage) {
            if (static_cast<CPlaySoundMessage*>(pMessage)->m_SoundName.Compare("Player Error.wav") == 0) ++*s_pCount;
            return true;
        },
        CPlaySoundMessage::s_Type);
    pField->SetEnabled(false);
    pField->SetShortcutActivatesSelf(true);
    pField->SetShortcutKey('F');
    EXPECT_EQ(m_pScreen->OnShortcutKey('f'), 1);
    EXPECT_EQ(ErrorSounds, 1);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(WindowTree, TabWalksTheTabStopsOnlyInTheLevelEditor)
{
    CJWindow* pDialog = Sized(Probe("D"), 0, 0, 100, 100);
    m_pScreen->AddChild(pDialog, 0, nullptr, 0, 0, 0);
    CProbe* Stops[3];
    for (int i = 0; i < 3; ++i)
    {
        const char* Names[3] = {"1", "2", "3"};
        Stops[i] = Probe(Names[i]);
        Stops[i]->SetTabStop(true);
        pDialog->AddChild(Stops[i], 0, nullptr, 0, 0, 0);
    }
    pDialog->AddChild(Probe("x"), 0, nullptr, 0, 0, 0);
    Type(9);
    EXPECT_EQ(pDialog->GetFrontChild(), Stops[0]);
    SetLevelEditorOpenHook([] { return true; });
    Type(9);
    EXPECT_EQ(pDialog->GetFrontChild(), Stops[1]);
    EXPECT_TRUE(CJWindow::AreFocusFramesVisible());
    Type(9);
    EXPECT_EQ(pDialog->GetFrontChild(), Stops[2]);
    Type(9);
    EXPECT_EQ(pDialog->GetFrontChild(), Stops[0]); // the plain window is skipped
    SDL_SetModState(KMOD_LSHIFT);
    Type(9);
    EXPECT_EQ(pDialog->GetFrontChild(), Stops[2]);
    Press(1, 1); // a press hides the focus frames again
    EXPECT_FALSE(CJWindow::AreFocusFramesVisible());
}

TEST_F(WindowTree, EditKeysBecomeClipboardOperationsOfTheFocusedPath)
{
    m_pScreen->AddChild(Sized(Probe("E"), 0, 0, 10, 10), 0, nullptr, 0, 0, 0);
    const struct
    {
        int Key;
        SDLMod Mods;
        const char* Want;
    } Cases[] = {
        {17, KMOD_LSHIFT, "E:cut"},   {17, KMOD_NONE, "E:clear"}, {16, KMOD_LSHIFT, "E:paste"},
        {16, KMOD_LCTRL, "E:copy"},   {16, KMOD_NONE, nullptr},   {'c', KMOD_LCTRL, "E:copy"},
        {'v', KMOD_LMETA, "E:paste"}, {'c', KMOD_NONE, nullptr},
    };
    for (const auto& Case : Cases)
    {
        m_Log.clear();
        SDL_SetModState(Case.Mods);
        Type(Case.Key);
        if (Case.Want)
            EXPECT_EQ(m_Log, (std::vector<std::string>{Case.Want})) << Case.Key;
        else
            EXPECT_TRUE(m_Log.empty()) << Case.Key;
    }
}

TEST_F(WindowTree, DragDeltaWaitsForTheThreshold)
{
    CProbe Window("W");
    m_pScreen->AddChild(Sized(&Window, 0, 0, 50, 50), 0, nullptr, 0, 0, 0);
    Press(10, 10);
    CPoint Out(9, 9);
    EXPECT_FALSE(Window.GetDragDelta(CPoint(13, 10), CPoint(3, 0), &Out, 16));
    EXPECT_EQ(Out, CPoint(0, 0));
    EXPECT_TRUE(Window.GetDragDelta(CPoint(14, 10), CPoint(1, 0), &Out, 16));
    EXPECT_EQ(Out, CPoint(4, 0));
    EXPECT_TRUE(Window.GetDragDelta(CPoint(16, 10), CPoint(2, 0), &Out, 16));
    EXPECT_EQ(Out, CPoint(2, 0));
    Release(10, 10);
    m_pScreen->RemoveChild(&Window);
}

TEST_F(WindowTree, MouseRepeatCallsTheWindowAndForgetsItWhenDestroyed)
{
    class CRepeater : public CProbe
    {
    public:
        using CProbe::CProbe;
        int OnMouseDown(int Button, const CPoint& Point) override
        {
            StartMouseRepeat(1, 1);
            return CProbe::OnMouseDown(Button, Point);
        }
    };
    bool bDestroyed = false;
    CRepeater* pButton = new (__FILE__, __LINE__) CRepeater("R", &m_Log);
    pButton->m_pDestroyed = &bDestroyed;
    m_pScreen->AddChild(Sized(pButton, 0, 0, 20, 20), 0, nullptr, 0, 0, 0);
    Press(5, 5);
    EXPECT_EQ(m_pScreen->IsMouseRepeating(), 0);
    SDL_Delay(5);
    Step();
    EXPECT_EQ(m_Log.back(), "R:repeat");
    EXPECT_EQ(m_pScreen->IsMouseRepeating(), 1);
    pButton->Destroy();
    EXPECT_TRUE(bDestroyed);
    m_Log.clear();
    SDL_Delay(5);
    Step(); // the record was cleared: no call into the destroyed window
    EXPECT_TRUE(m_Log.empty());
    Release(5, 5);
}

TEST_F(WindowTree, ChildrenDrawAtTheirPlaceClippedInLayersAndWithOpacity)
{
    CProbe* pParent = Probe("P");
    pParent->m_Fill = true;
    pParent->m_FillColour = CColor(0, 0, 255, 255);
    m_pScreen->AddChild(Sized(pParent, 10, 10, 40, 40), 0, nullptr, 0, 0, 0);
    CProbe* pFront = Probe("F"); // in front in z-order, but layer 0
    pFront->m_Fill = true;
    pFront->m_FillColour = CColor(255, 0, 0, 255);
    CProbe* pBack = Probe("B"); // behind, but layer 1: drawn over the front one
    pBack->m_Fill = true;
    pBack->m_FillColour = CColor(0, 255, 0, 255);
    pBack->SetDrawLayer(1);
    pParent->AddChild(Sized(pFront, 30, 5, 20, 10), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pParent->AddChild(Sized(pBack, 35, 5, 20, 10), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pFront->SetOutline(true);
    m_pScreen->DrawWindows();
    const u16 Red = 0xF800, Green = 0x07E0, Blue = 0x001F;
    EXPECT_EQ(Pixel(10, 10), Blue);
    EXPECT_EQ(Pixel(41, 16), Red);
    EXPECT_EQ(Pixel(46, 16), Green);
    EXPECT_EQ(Pixel(49, 24), Green);
    EXPECT_EQ(Pixel(50, 16), 0);      // clipped to the parent
    EXPECT_EQ(Pixel(39, 14), 0x0000); // the outline, one pixel outside the child, in the frame colour
    EXPECT_EQ(Pixel(39, 30), Blue);
    // Half opacity blends the child with what lies under it.
    pParent->SetOpacity(0.5f);
    m_Frame.Clear();
    m_pScreen->DrawWindows();
    EXPECT_NE(Pixel(10, 10), Blue);
    EXPECT_NE(Pixel(10, 10), 0);
    EXPECT_LT(Pixel(10, 10), Blue);
}

namespace
{
// A back buffer that counts the fills reaching it in the mode that keeps them.
class CCountingBackBuffer : public CDirtyRectFrame
{
public:
    void FillRect(const CRect& Rect, const CColor& Colour) override
    {
        if (GetTrackingMode() == kTrackRetained) ++m_KeptFills;
        CDirtyRectFrame::FillRect(Rect, Colour);
    }
    using CDirtyRectFrame::FillRect;
    int m_KeptFills = 0;
};
} // namespace

// Over a back buffer that keeps them, windows at rest are drawn once; again only where what lies under them was
// repainted or drawn over, or where they changed (a window beside one that changed is not drawn again); and every
// picture looks as if everything were drawn again. The tree's own drawing runs once a picture: what is drawn again is
// its recording.
TEST_F(WindowTree, WindowsAtRestAreDrawnOnceThenOnlyWhereSomethingChanged)
{
    CCountingBackBuffer Back;
    CScreenWindow* pScreen = KeptScreen(Back);
    CProbe* pMenu = Probe("M");
    pMenu->m_Fill = true;
    pMenu->m_FillColour = CColor(255, 255, 255, 128);
    pScreen->AddChild(Sized(pMenu, 60, 40, 60, 50), 0, nullptr, 0, 0, 0);
    CProbe* pOther = Probe("O");
    pOther->m_Fill = true;
    pOther->m_FillColour = CColor(0, 255, 0, 255);
    pScreen->AddChild(Sized(pOther, 140, 10, 40, 30), 0, nullptr, 0, 0, 0);
    const struct
    {
        const char* What;
        CRect Sprite; // drawn before the windows (empty: none)
        u32 Red;      // of the menu's fill
        int Fills;    // of the windows that reach the back buffer
    } kPictures[] = {
        {"first picture", CRect(), 255, 2},
        {"at rest", CRect(), 255, 0},
        {"at rest again", CRect(), 255, 0},
        {"something far away", CRect(5, 5, 15, 15), 255, 0},
        {"under the menu", CRect(70, 50, 80, 60), 255, 1},
        {"gone from under it", CRect(), 255, 1},
        {"at rest", CRect(), 255, 0},
        {"the menu changes", CRect(), 0, 1},
        {"at rest", CRect(), 0, 0},
    };
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        pMenu->m_FillColour = CColor(Picture.Red, 255, 255, 128);
        Back.m_KeptFills = 0;
        pMenu->m_NumDraws = 0;
        pScreen->PrepareRetainedDrawing(&Back);
        Back.Clear();
        if (Picture.Sprite.right > Picture.Sprite.left) Back.FillRect(Picture.Sprite, CColor(255, 255, 0, 255));
        pScreen->DrawWindows();
        Back.CopyDirtyRectsTo(&m_KeptDisplay, &GetBlitNormal());
        EXPECT_EQ(Back.m_KeptFills, Picture.Fills);
        EXPECT_EQ(pMenu->m_NumDraws, 1);
        CFrame Whole;
        Whole.Create(200, 150, 16);
        Whole.BlitClipped(&m_KeptBackground, 0, 0, &GetBlitNormal());
        if (Picture.Sprite.right > Picture.Sprite.left) Whole.FillRect(Picture.Sprite, CColor(255, 255, 0, 255));
        Whole.FillRect(CRect(60, 40, 120, 90), pMenu->m_FillColour);
        Whole.FillRect(CRect(140, 10, 180, 40), pOther->m_FillColour);
        EXPECT_EQ(CountDiffering(m_KeptDisplay, Whole), 0);
    }
    pScreen->Destroy();
}

namespace
{
// A window filled grey, with lines at several slopes across it and a small picture scaled into its corner.
class CSketch : public CProbe
{
public:
    explicit CSketch(const char* Name) : CProbe(Name)
    {
        m_Image.Create(6, 4, 16);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                m_Image.FillRect(CRect(x, y, x + 1, y + 1), CColor(40 * x, 60 * y, 200, 255));
    }
    void Draw(CFrameInterface* pFrame) override
    {
        ++m_NumDraws;
        pFrame->FillRect(CRect(0, 0, GetContentWidth(), GetContentHeight()), CColor(90, 90, 90, 255));
        const CColor Ink(255, 255, 0, 255);
        if (m_bLines)
        {
            pFrame->DrawLine(0, 0, 79, 13, Ink);  // shallow
            pFrame->DrawLine(0, 40, 79, 3, Ink);  // rising
            pFrame->DrawLine(10, 0, 37, 49, Ink); // steep
            pFrame->DrawLine(0, 0, 49, 49, Ink);  // 45 degrees
            pFrame->DrawLine(60, 0, 60, 49, Ink); // upright
        }
        if (m_bScaled)
        {
            CRect Source(0, 0, 6, 4), Dest(50, 30, 77, 47);
            pFrame->Blit(&m_Image, &Source, &Dest, &GetBlitNormalScale());
        }
        CJWindow::Draw(pFrame);
    }
    CFrame m_Image;
    bool m_bLines = true;
    bool m_bScaled = true;
};

// One picture of a kept screen with a sprite drawn under the windows (a fill, empty: none) and the same picture drawn
// whole over the background: the display shows what the whole picture shows.
void DrawKeptPictureOverSprite(CScreenWindow* pScreen, CDirtyRectFrame& Back, CFrame& Background, CFrame& Display,
                               const CRect& Sprite)
{
    pScreen->PrepareRetainedDrawing(&Back);
    Back.Clear();
    const CColor SpriteColour(0, 255, 0, 255);
    if (Sprite.right > Sprite.left) Back.FillRect(Sprite, SpriteColour);
    pScreen->DrawWindows();
    Back.CopyDirtyRectsTo(&Display, &GetBlitNormal());
    CFrame Whole;
    Whole.Create(200, 150, 16);
    Whole.BlitClipped(&Background, 0, 0, &GetBlitNormal());
    if (Sprite.right > Sprite.left) Whole.FillRect(Sprite, SpriteColour);
    COffsetClippedProxyFrame Proxy(&Whole);
    pScreen->CJWindow::Draw(&Proxy);
    EXPECT_EQ(CountDiffering(Display, Whole), 0);
}
} // namespace

// Kept over a back buffer, a window that draws lines at several slopes and a picture scaled into it looks in every
// picture as the window drawn whole, also where only part of it is drawn again: a sprite under it cutting its lines
// at the edges of the areas repainted, or lying under the scaled picture.
TEST_F(WindowTree, SlantedLinesAndScaledPicturesKeptLookAsDrawnWhole)
{
    CDirtyRectFrame Back;
    CScreenWindow* pScreen = KeptScreen(Back);
    CSketch* pSketch = new (__FILE__, __LINE__) CSketch("S");
    pScreen->AddChild(Sized(pSketch, 60, 40, 80, 50), 0, nullptr, 0, 0, 0);
    const struct
    {
        const char* What;
        CRect Sprite;
        bool bScaled;
    } kPictures[] = {
        {"first picture", CRect(), false},
        {"at rest", CRect(), false},
        {"a sprite where the lines start", CRect(57, 37, 71, 47), false},
        {"a sprite across the middle", CRect(83, 52, 101, 67), false},
        {"a sprite under the lower right", CRect(107, 71, 141, 91), false},
        {"gone", CRect(), false},
        {"a picture scaled into the window", CRect(), true},
        {"a sprite under the scaled picture", CRect(112, 72, 131, 83), true},
        {"at rest with it", CRect(), true},
    };
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        pSketch->m_bScaled = Picture.bScaled;
        DrawKeptPictureOverSprite(pScreen, Back, m_KeptBackground, m_KeptDisplay, Picture.Sprite);
    }
    pScreen->Destroy();
}

// A kept window whose recording cannot be finished (it scales a picture, which is not replayed in parts) is drawn
// whole, and the picture it left is repainted: moved from A to B with the picture, at B without it, and the picture
// over a background repainted under it, every picture looks as the tree drawn whole.
TEST_F(WindowTree, AWindowWhoseRecordingCannotBeFinishedIsDrawnWhole)
{
    CDirtyRectFrame Back;
    CScreenWindow* pScreen = KeptScreen(Back);
    CSketch* pSketch = new (__FILE__, __LINE__) CSketch("S");
    pSketch->m_bLines = false;
    pScreen->AddChild(Sized(pSketch, 10, 10, 80, 50), 0, nullptr, 0, 0, 0);
    const struct
    {
        const char* What;
        CPoint At;
        bool bScaled;
        CRect Sprite;
    } kPictures[] = {
        {"a window at A", {10, 10}, false, CRect()},
        {"at rest at A", {10, 10}, false, CRect()},
        {"at B with the scaled picture", {90, 70}, true, CRect()},
        {"at B without it", {90, 70}, false, CRect()},
        {"at B with it again", {90, 70}, true, CRect()},
        {"the picture over a repainted background", {90, 70}, true, CRect(135, 95, 175, 125)},
        {"back at A", {10, 10}, false, CRect()},
    };
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        pSketch->m_bScaled = Picture.bScaled;
        pSketch->SetPosition(Picture.At.x, Picture.At.y);
        DrawKeptPictureOverSprite(pScreen, Back, m_KeptBackground, m_KeptDisplay, Picture.Sprite);
    }
    pScreen->Destroy();
}

namespace
{
// A window that draws its text at 4, 4.
class CCaption : public CProbe
{
public:
    using CProbe::CProbe;
    void Draw(CFrameInterface* pFrame) override
    {
        ++m_NumDraws;
        DrawText(pFrame, 4, 4, 0);
        CJWindow::Draw(pFrame);
    }
};

// A piece whose key leaves out its colour: drawn in another colour, it is taken from the last picture all the same.
class CWronglyKeyedPiece : public CProbe
{
public:
    using CProbe::CProbe;
    void Draw(CFrameInterface* pFrame) override
    {
        SWindowPieceKey Key;
        Key.Add(u32{'W'});
        Key.Add(CRect(0, 0, GetWidth(), GetHeight()));
        const CColor Colour = m_Colour;
        const CRect Area(0, 0, GetWidth(), GetHeight());
        GetScreenWindow()->DrawWindowPiece(pFrame, Key, [&](CFrameInterface* pTo) { pTo->FillRect(Area, Colour); });
    }
    CColor m_Colour = CColor(200, 0, 0, 255);
};
} // namespace

// The checking mode itself: a window piece's memo made to answer wrongly (its key misses what it is drawn from) is
// reported by the memo's name; one keyed rightly is not.
TEST_F(WindowTree, AWindowPieceKeyedWronglyIsReportedByItsMemosName)
{
    CDirtyRectFrame Back;
    CScreenWindow* pScreen = KeptScreen(Back);
    CWronglyKeyedPiece* pPiece = new (__FILE__, __LINE__) CWronglyKeyedPiece("P");
    pScreen->AddChild(Sized(pPiece, 20, 20, 40, 30), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    CMemoMismatchRecorder Recorder;
    const auto Picture = [&] {
        pScreen->PrepareRetainedDrawing(&Back);
        Back.Clear();
        pScreen->DrawWindows();
    };
    Picture();
    Picture();
    EXPECT_EQ(pScreen->GetNumPiecesRepeated(), 1u);
    EXPECT_TRUE(Recorder.GetMismatches().empty()) << Recorder.GetMismatches()[0];
    pPiece->m_Colour = CColor(0, 200, 0, 255);
    Picture();
    ASSERT_EQ(Recorder.GetMismatches().size(), 1u);
    EXPECT_EQ(Recorder.GetMismatches()[0].rfind("the window tree's pieces: ", 0), 0u) << Recorder.GetMismatches()[0];
    pScreen->Destroy();
}

// Recorded over a back buffer that keeps them, texts drawn as in the last picture (captions, and a label's words laid
// out in its rectangle) have that picture's records recorded again instead of being laid out anew; a text that
// changed, moved, is clipped or laid out otherwise or whose font draws otherwise is laid out again, and every picture looks as the tree drawn whole.
TEST_F(WindowTree, TextsAsInTheLastPictureAreNotLaidOutAgain)
{
    if (!UseFont(14.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    CDirtyRectFrame Back;
    CScreenWindow* pScreen = KeptScreen(Back);
    CCaption* pPlay = new (__FILE__, __LINE__) CCaption("Play Game");
    pScreen->AddChild(Sized(pPlay, 20, 20, 120, 26), 0, nullptr, 0, 0, 0);
    // Wider than the window it lies in: moved a little, it is clipped as before.
    CProbe* pBox = Probe("B");
    pScreen->AddChild(Sized(pBox, 20, 70, 120, 26), 0, nullptr, 0, 0, 0);
    CCaption* pQuit = new (__FILE__, __LINE__) CCaption("Quit");
    pBox->AddChild(Sized(pQuit, -30, 0, 300, 26), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    // A label whose words are laid out in its rectangle.
    CJStatic* pLabel = new (__FILE__, __LINE__) CJStatic(nullptr, "Words wrapped in a label");
    pLabel->SetFont(m_pFont);
    pLabel->SetWordWrap(90, -1);
    pScreen->AddChild(pLabel, 0, nullptr, 0, 0, 0);
    pLabel->SetPosition(20, 100);
    CBlitType* pLetters = m_pFont->GetBlitType();
    ASSERT_NE(pLetters, nullptr);
    const float Level = pLetters->GetBlendLevel();
    const SKeptPicture kPictures[] = {
        {"first picture", [] {}, 0},
        {"at rest", [] {}, 3},
        {"a text changes", [&] { pPlay->SetText("Play Again"); }, 2},
        {"a window moves within its clip", [&] { pQuit->SetPosition(-20, 0); }, 2},
        {"a window is clipped otherwise", [&] { pPlay->SetWidth(40); }, 2},
        {"the label's lines are laid out otherwise", [&] { pLabel->SetIndents(12, 0, 0, 0, 0); }, 2},
        {"the letters are blitted at another level", [&] { pLetters->SetBlendLevel(0.5f); }, 0},
        {"at rest at that level", [] {}, 3},
        {"the level is put back", [&] { pLetters->SetBlendLevel(Level); }, 0},
        {"the letters are made again in capitals", [&] { m_pFont->SetGenerateAllCaps(true); }, 0},
        {"at rest", [] {}, 3},
    };
    DrawKeptPictures(pScreen, Back, kPictures);
    pLetters->SetBlendLevel(Level);
    pScreen->Destroy();
}

// Recorded over a back buffer that keeps them, a button's bevel and outline drawn as in the last picture have that
// picture's records recorded again; a bevel that turns sunken, moves, or whose tones or thickness change, and an
// outline that moves or changes colour, are drawn anew, and every picture looks as the tree drawn whole.
TEST_F(WindowTree, BevelsAndOutlinesAsInTheLastPictureAreRecordedAgain)
{
    if (!UseFont(14.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    CDirtyRectFrame Back;
    CScreenWindow* pScreen = KeptScreen(Back);
    // Without a caption a button draws its texture and its bevel, nothing else the memo could take.
    CJButton* pButton = new (__FILE__, __LINE__) CJButton(pScreen, "", nullptr);
    pScreen->AddChild(pButton, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    pButton->SetPositionAndSize(30, 20, 60, 30);
    pButton->SetOutline(true);
    SBevelTones& Tones = GetBevelTones();
    const SBevelTones Saved = Tones;
    const SKeptPicture kPictures[] = {
        {"first picture", [] {}, 0},
        {"at rest", [] {}, 2},
        {"pushed in", [&] { pButton->SetState(1); }, 1},
        {"at rest pushed in", [] {}, 2},
        {"moved", [&] { pButton->SetPosition(34, 20); }, 0},
        {"the light tone changes", [&] { Tones.m_Light = CColor(255, 0, 0, 200); }, 1},
        {"at rest in that tone", [] {}, 2},
        {"the outline changes colour", [&] { pScreen->SetFrameColor(255, 0, 255); }, 1},
        {"the letters grow, and the rings with them", [&] { m_pFont->SetPointSize(24.0f); }, 1},
        {"at rest", [] {}, 2},
    };
    DrawKeptPictures(pScreen, Back, kPictures);
    Tones = Saved;
    pScreen->Destroy();
}

TEST_F(WindowTree, AnImageDrawnIntoBetweenPicturesIsShownWhereItsWindowStayedPut)
{
    CDirtyRectFrame Back;
    CScreenWindow* pScreen = KeptScreen(Back);
    CFrame Image;
    Image.Create(20, 12, 16);
    Image.Fill(CColor(0, 200, 0, 255));
    CJButton* pButton = new (__FILE__, __LINE__) CJButton(pScreen, "", nullptr);
    pScreen->AddChild(pButton, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    pButton->SetImage(&Image, 0, 0);
    pButton->SetPositionAndSize(30, 20, 40, 30);
    // Drawn whole, the second picture's records are the first's byte for byte: only the image's pixels changed. (Its
    // outline is recorded again; at rest its face too.)
    const SKeptPicture kPictures[] = {
        {"first picture", [] {}, 0},
        {"the image drawn into", [&] { Image.FillRect(CRect(2, 2, 9, 9), CColor(255, 0, 0, 255)); }, 1},
        {"at rest", [] {}, 2},
    };
    DrawKeptPictures(pScreen, Back, kPictures);
    pScreen->Destroy();
}

TEST_F(WindowTree, AButtonsFaceAsInTheLastPictureIsRecordedAgainUntilWhatItShowsChanges)
{
    if (!UseFont(14.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    CDirtyRectFrame Back;
    CScreenWindow* pScreen = KeptScreen(Back);
    CFrame Image, Other, Hover, Disabled;
    const std::pair<CFrame*, CColor> kImages[] = {{&Image, CColor(0, 200, 0, 255)},
                                                  {&Other, CColor(200, 0, 200, 255)},
                                                  {&Hover, CColor(200, 200, 200, 160)},
                                                  {&Disabled, CColor(90, 90, 90, 255)}};
    for (const auto& [pImage, Colour] : kImages)
    {
        pImage->Create(20, 12, 16);
        pImage->Fill(Colour);
    }
    // An image with its caption beside it, a bevel and an outline: every part of a face.
    CJButton* pButton = new (__FILE__, __LINE__) CJButton(pScreen, "Go", nullptr);
    pScreen->AddChild(pButton, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    pButton->SetImage(&Image, 0, 0);
    pButton->SetShowCaptionWithImage(1);
    pButton->SetOutline(true);
    const auto Place = [&] { pButton->SetPositionAndSize(30, 20, 90, 40); };
    Place();
    // Each change draws the face anew (its outline alone is recorded again); at rest after it, the face is too.
    const auto Changed = [](const char* What, std::function<void()> Change) { return SKeptPicture{What, Change, 1}; };
    const SKeptPicture kAtRest{"at rest", [] {}, 2};
    const SKeptPicture kPictures[] = {
        {"first picture", [] {}, 0},
        kAtRest,
        Changed("another caption of as many letters", [&] { pButton->SetText("No"); }),
        kAtRest,
        Changed("the image drawn into", [&] { Image.FillRect(CRect(2, 2, 9, 9), CColor(255, 0, 0, 255)); }),
        kAtRest,
        Changed("another image", [&] { pButton->SetImage(&Other, 0, 0), Place(); }),
        kAtRest,
        Changed("the image centred", [&] { pButton->SetImage(&Other, 0, 1), Place(); }),
        kAtRest,
        Changed("disabled", [&] { pButton->SetEnabled(false); }),
        kAtRest,
        Changed("an image for disabled", [&] { pButton->SetDisabledImage(&Disabled); }),
        kAtRest,
        Changed("enabled", [&] { pButton->SetEnabled(true); }),
        kAtRest,
        Changed("a hover image over the bevel", [&] { pButton->SetImages(&Other, nullptr, &Hover, 0, 0, 0), Place(); }),
        kAtRest,
        Changed("pushed in", [&] { pButton->SetState(1); }),
        kAtRest,
        // A picture for the pushed look takes the outline away.
        {"a picture for the pushed look", [&] { pButton->SetImages(&Other, &Image, nullptr, 0, 0, 0), Place(); }, 0},
        {"at rest", [] {}, 1},
    };
    DrawKeptPictures(pScreen, Back, kPictures);
    pScreen->Destroy();
}

TEST_F(WindowTree, BevelRingsFollowTheFontsSpacing)
{
    if (!UseFont(14.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    const int Thickness = m_pFont->GetHeight() / 5;
    ASSERT_GE(Thickness, 1);
    CFrame Frame;
    Frame.Create(20, 20, 16);
    Frame.Fill(CColor(128, 128, 128, 255));
    const u16 Grey = static_cast<u16>(Frame.GetPixel(10, 10));
    const CRect r(2, 2, 18, 18);
    DrawBevel(m_pFont, &Frame, &r, 1, 15, 0);
    for (int i = 0; i < 3; ++i)
    {
        const bool bRing = i < Thickness;
        EXPECT_EQ(Frame.GetPixel(10, 2 + i) > Grey, bRing) << i;  // top: light
        EXPECT_EQ(Frame.GetPixel(10, 17 - i) < Grey, bRing) << i; // bottom: dark
    }
    EXPECT_EQ(Frame.GetPixel(1, 10), Grey);
    const CRect Empty(5, 5, 5, 9);
    CFrame Untouched;
    Untouched.Create(20, 20, 16);
    DrawBevel(m_pFont, &Untouched, &Empty, 1, 15, 0);
    EXPECT_EQ(Untouched.GetPixel(5, 5), 0u);
}

TEST_F(WindowTree, LayoutHelpersSpreadRows)
{
    CJWindow* pRow = Sized(Probe("R"), 0, 0, 400, 100);
    m_pScreen->AddChild(pRow, 0, nullptr, 0, 0, 0);
    CJWindow* pButtons[3];
    for (auto& p : pButtons)
    {
        p = Sized(Probe("b"), 0, 0, 50, 20);
        pRow->AddChild(p, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    }
    pRow->LayOutRow(pButtons[0], pButtons[2], 0, false, false, 5);
    EXPECT_EQ(pButtons[0]->GetRect().left, 120);
    EXPECT_EQ(pButtons[1]->GetRect().left, 175);
    EXPECT_EQ(pButtons[2]->GetRect().left, 230);
    pButtons[0]->SetPositionAndSize(0, 0, 30, 10);
    pButtons[1]->SetPositionAndSize(30, 0, 30, 10);
    pButtons[2]->SetPositionAndSize(60, 0, 40, 10);
    pButtons[0]->StretchRowToWidth(pButtons[2], 110);
    EXPECT_EQ(pButtons[0]->GetWidth(), 33);
    EXPECT_EQ(pButtons[1]->GetRect().left, 33);
    EXPECT_EQ(pButtons[1]->GetWidth(), 33);
    EXPECT_EQ(pButtons[2]->GetWidth(), 44);
    EXPECT_EQ(pButtons[2]->GetRect().right, 110);
}

TEST_F(WindowTree, ScrollBarsAppearWhenTheContentNeedsThem)
{
    const struct
    {
        int W, H, VW, VH;
        bool Vertical, Horizontal;
    } Cases[] = {
        {.W = 200, .H = 100, .VW = 180, .VH = 300, .Vertical = true, .Horizontal = false},
        {.W = 200, .H = 100, .VW = 200, .VH = 300, .Vertical = true, .Horizontal = true},
        {.W = 200, .H = 100, .VW = 200, .VH = 90, .Vertical = false, .Horizontal = false},
        {.W = 40, .H = 40, .VW = 100, .VH = 100, .Vertical = false, .Horizontal = false},
    };
    for (const auto& Case : Cases)
    {
        CJWindow* pView = Sized(Probe("V"), 0, 0, Case.W, Case.H);
        m_pScreen->AddChild(pView, 0, nullptr, 0, 0, 0);
        pView->EnableScrollBars(true);
        pView->SetVirtualSize(Case.VW, Case.VH);
        Step();
        EXPECT_EQ(pView->GetVerticalScrollBar() != nullptr, Case.Vertical) << Case.W << "x" << Case.H;
        EXPECT_EQ(pView->GetHorizontalScrollBar() != nullptr, Case.Horizontal) << Case.W << "x" << Case.H;
        pView->Destroy();
    }
    CJWindow* pView = Sized(Probe("V"), 0, 0, 100, 100);
    m_pScreen->AddChild(pView, 0, nullptr, 0, 0, 0);
    CJWindow* pInside = Sized(Probe("I"), 0, 250, 10, 10);
    pView->AddChild(pInside, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pView->SetVirtualSize(300, 300);
    pView->SetScrollPosition(1000, 1000);
    EXPECT_EQ(pView->GetScrollX(), 200);
    EXPECT_EQ(pView->GetScrollY(), 200);
    EXPECT_EQ(pInside->GetAbsoluteRect().top, 50); // children move with the scroll offset
    pView->SetScrollPosition(0, 0);
    pView->ScrollRectIntoView(CRect(0, 250, 10, 260));
    EXPECT_EQ(pView->GetScrollY(), 160);
    pView->EnableScrollBars(true);
    Step();
    ASSERT_NE(pView->GetVerticalScrollBar(), nullptr);
    EXPECT_EQ(pView->GetVerticalScrollBar()->GetMax(), 300.0f - pView->GetClientHeight());
    pView->SetVirtualSize(50, 50); // the bars go and the offsets return to 0
    Step();
    EXPECT_EQ(pView->GetVerticalScrollBar(), nullptr);
    EXPECT_EQ(pView->GetScrollY(), 0);
}

TEST_F(WindowTree, SettingsAreSavedOnDestructionAndRestoredInsideTheScreen)
{
    CJWindow::SetWindowSettingsFile("Editor.ini");
    CJWindow* pWindow = Sized(Probe("../../Evil/Title"), 30, 40, 60, 50);
    m_pScreen->AddChild(pWindow, 0, nullptr, 0, 0, 0);
    pWindow->LoadSettings(nullptr, 1);
    pWindow->SetText("Renamed"); // the section stays what it was when the settings were loaded
    pWindow->SetPositionAndSize(12, 14, 70, 55);
    pWindow->SetTransparent(1);
    pWindow->Destroy();
    // Nothing was written outside the INI folder.
    const std::string Ini = std::string(HalGetUserDataFolder().GetpChars()) + "/INI";
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(HalGetUserDataFolder().GetpChars()))
        EXPECT_EQ(Entry.path().string().rfind(Ini, 0), 0u) << Entry.path();
    CJWindow* pAgain = Sized(Probe("../../Evil/Title"), 0, 0, 10, 10);
    m_pScreen->AddChild(pAgain, 0, nullptr, 0, 0, 0);
    pAgain->LoadSettings(nullptr, 1);
    EXPECT_EQ(pAgain->GetRect().left, 12);
    EXPECT_EQ(pAgain->GetRect().top, 14);
    EXPECT_EQ(pAgain->GetWidth(), 70);
    EXPECT_EQ(pAgain->GetTransparent(), 1);
    // A second window with the same stored place cascades by (10, 10).
    CJWindow* pTwin = Sized(Probe("../../Evil/Title"), 0, 0, 10, 10);
    m_pScreen->AddChild(pTwin, 0, nullptr, 0, 0, 0);
    pTwin->LoadSettings("../../Evil/Title", 1);
    EXPECT_EQ(pTwin->GetRect().left, 22);
    EXPECT_EQ(pTwin->GetRect().top, 24);
    // A stored position far off the screen is pulled back onto it; huge stored values are clamped.
    HalWriteIniInt("Editor.ini", "Far", "Position X", 5000);
    HalWriteIniInt("Editor.ini", "Far", "Position Y", 2147483647);
    HalWriteIniInt("Editor.ini", "Far", "Width", 2147483647);
    CJWindow* pFar = Sized(Probe("Far"), 0, 0, 80, 10);
    m_pScreen->AddChild(pFar, 0, nullptr, 0, 0, 0);
    pFar->LoadSettings(nullptr, 0);
    EXPECT_EQ(pFar->GetRect().left, 200 - 80);
    EXPECT_EQ(pFar->GetRect().top, 150 - 10);
    pFar->LoadSettings(nullptr, 1);
    EXPECT_GT(pFar->GetRect().right, pFar->GetRect().left);
    EXPECT_GT(pFar->GetRect().left, -(1 << 30)); // the stored width was clamped before any sum
}

TEST_F(WindowTree, SlideAndFadesChangeTheirParentAndCloseThemselves)
{
    int Flips = 0;
    static int* s_pFlips = nullptr;
    s_pFlips = &Flips;
    CGamePlugInFunctionPointer Listener(
        [](CMessage* pMessage) {
            if (static_cast<CPlaySoundMessage*>(pMessage)->m_SoundName.Compare("UI/Button Flip.wav") == 0) ++*s_pFlips;
            return true;
        },
        CPlaySoundMessage::s_Type);
    CJWindow* pPanel = Sized(Probe("P"), 50, 20, 30, 30);
    m_pScreen->AddChild(pPanel, 0, nullptr, 0, 0, 0);
    CJWindowSlideAnimator* pSlide = new (__FILE__, __LINE__) CJWindowSlideAnimator;
    pPanel->AddChild(pSlide, 0, nullptr, 0, 0, 0);
    pSlide->SlideFrom(100, 0);
    EXPECT_EQ(pPanel->GetRect().left, 150);
    int Updates = 0;
    while (pPanel->HasChildren() && Updates < 100)
    {
        Step();
        ++Updates;
        if (Updates == 1)
        {
            EXPECT_EQ(pPanel->GetRect().left, 143); // 400 / 60 pixels, rounded
        }
    }
    EXPECT_EQ(Updates, 16);
    EXPECT_EQ(pPanel->GetRect().left, 50);
    EXPECT_EQ(Flips, 1);
    // A half-second fade up reaches full opacity and removes itself in the update its time runs out.
    pPanel->SetOpacity(0.0f);
    pPanel->AddChild(new (__FILE__, __LINE__) CFadeUpOpacity(0.5f), 0, nullptr, 0, 0, 0);
    for (Updates = 0; pPanel->HasChildren() && Updates < 100; ++Updates)
        Step();
    EXPECT_NEAR(Updates, 30, 1);
    EXPECT_FLOAT_EQ(pPanel->GetOpacity(), 1.0f);
    // A fade down from 0.5 stops at 0 after about half its second.
    pPanel->SetOpacity(0.5f);
    pPanel->AddChild(new (__FILE__, __LINE__) CFadeDownOpacity(1.0f), 0, nullptr, 0, 0, 0);
    for (Updates = 0; pPanel->HasChildren() && Updates < 100; ++Updates)
        Step();
    EXPECT_NEAR(Updates, 30, 1);
    EXPECT_EQ(pPanel->GetOpacity(), 0.0f);
    // The fade-then-close takes its parent with it.
    pPanel->SetOpacity(1.0f);
    pPanel->AddChild(new (__FILE__, __LINE__) CFadeDownOpacityThenClose(0.2f), 0, nullptr, 0, 0, 0);
    for (Updates = 0; m_pScreen->HasChildren() && Updates < 100; ++Updates)
        Step();
    EXPECT_FALSE(m_pScreen->HasChildren());
    EXPECT_LE(Updates, 14);
}

TEST_F(WindowTree, WindowsTakeTheirThemeOnceFromTheConstructorParent)
{
    class CTintTheme : public CJWindowClassicTheme
    {
    public:
        void ApplyToWindow(CJWindow* pWindow, CJWindow*) override { pWindow->SetBaseColor(1, 2, 3); }
    };
    CTintTheme Tint;
    CProbe Plain("plain");
    EXPECT_EQ(Plain.GetSkinTheme(), CJWindow::GetDefaultSkinTheme());
    EXPECT_TRUE(Plain.GetSkinTheme()->IsA(CJWindowClassicTheme::SGetClassInfo()));
    CJWindow Carrier(nullptr);
    Carrier.SetSkinTheme(&Tint);
    CJWindow Built(&Carrier, "built");
    EXPECT_EQ(Built.GetSkinTheme(), &Tint);
    EXPECT_EQ(Built.GetBaseColor().GetBlue(), 3);
    Carrier.SetSkinTheme(CJWindow::GetDefaultSkinTheme()); // later changes do not reach windows built before
    EXPECT_EQ(Built.GetSkinTheme(), &Tint);
    CJWindow Grandchild(&Built);
    EXPECT_EQ(Grandchild.GetSkinTheme(), &Tint);
    CJWindow* pTransparent = Sized(Probe("T"), 0, 0, 5, 5);
    pTransparent->SetTransparent(1);
    CJWindow Inherits(pTransparent);
    EXPECT_EQ(Inherits.GetTransparent(), 1);
    pTransparent->Destroy();
}

TEST_F(WindowTree, ToolTipsStayOnTheScreenAndFollowTheStatusRoute)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    CProbe* pFrom = Probe("F");
    m_pScreen->AddChild(Sized(pFrom, 0, 0, 10, 10), 0, nullptr, 0, 0, 0);
    const CJString Text("Tip text");
    const int Width = m_pFont->GetTextWidth(Text);
    m_pScreen->ShowToolTip(1, pFrom, Text, 190, 10);
    CRect r;
    ASSERT_TRUE(m_pScreen->GetToolTipRect(&r));
    EXPECT_EQ(r.right - 1, 197);
    EXPECT_EQ(r.right - r.left - 2, Width);
    m_pScreen->ShowToolTip(1, pFrom, Text, 0, 10); // the same text does not move
    ASSERT_TRUE(m_pScreen->GetToolTipRect(&r));
    EXPECT_EQ(r.right - 1, 197);
    m_pScreen->ClearToolTip();
    m_pScreen->ShowToolTip(1, pFrom, Text, 0, 10);
    ASSERT_TRUE(m_pScreen->GetToolTipRect(&r));
    EXPECT_EQ(r.left + 1, 2);
    MouseState::Instance().SetPositionFromEvent(50, 60);
    m_pScreen->ShowToolTip(1, pFrom, CJString("Other"), -1, -1);
    ASSERT_TRUE(m_pScreen->GetToolTipRect(&r));
    EXPECT_EQ(r.top + 1, 80);
    // A status window takes the non-floating tips; floating ones still float.
    CJWindow* pStatus = Probe("status");
    m_pScreen->AddChild(Sized(pStatus, 0, 100, 50, 10), 0, nullptr, 0, 0, 0);
    m_pScreen->SetStatusTextWindow(pStatus, 0);
    m_pScreen->ShowToolTip(0, pFrom, CJString("Into the status"), 5, 5);
    EXPECT_STREQ(pStatus->GetTextChars(), "Into the status");
    EXPECT_FALSE(m_pScreen->GetToolTipRect(&r));
    m_pScreen->ShowToolTip(1, pFrom, CJString("Floats"), 5, 5);
    EXPECT_TRUE(m_pScreen->GetToolTipRect(&r));
    pStatus->Destroy(); // the screen window forgets it
    m_pScreen->ShowToolTip(0, pFrom, CJString("Floats now"), 5, 5);
    EXPECT_TRUE(m_pScreen->GetToolTipRect(&r));
    m_pScreen->Draw(nullptr);
}

TEST_F(WindowTree, TextIsJustifiedUnderlinedAndDimmedAndGlyphsArePixels)
{
    if (!UseFont(16.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    auto Inked = [](CFrame& Frame, int Left, int Right, int Top, int Bottom) {
        int Count = 0;
        for (int y = Top; y < Bottom; ++y)
            for (int x = Left; x < Right; ++x)
                Count += Frame.GetPixel(x, y) != 0;
        return Count;
    };
    CProbe Label("&Wide");
    Label.SetPositionAndSize(0, 0, 200, 60);
    CFrame Frame;
    Frame.Create(200, 60, 16);
    Label.DrawText(&Frame, 150, 5, 2); // right-justified: everything ends at x
    EXPECT_EQ(Inked(Frame, 150, 200, 0, 60), 0);
    EXPECT_GT(Inked(Frame, 0, 150, 0, 60), 0);
    // The underline: a row below the text's line height, under the first letter only.
    const int Width = m_pFont->GetTextWidth(Label.GetText());
    const int UnderlineY = 5 + m_pFont->GetLineHeight() + Label.GetTextInset() / 2;
    const int FirstLeft = 150 - Width + 1, FirstRight = FirstLeft + m_pFont->GetLetterWidth('W') - 2;
    EXPECT_EQ(Inked(Frame, FirstLeft, FirstRight, UnderlineY, UnderlineY + 1), FirstRight - FirstLeft);
    // Disabled text has no underline.
    Frame.Clear();
    Label.SetEnabled(false);
    Label.DrawText(&Frame, 150, 5, 2);
    EXPECT_EQ(Inked(Frame, FirstLeft, FirstRight, UnderlineY, UnderlineY + 1), 0);
    EXPECT_EQ(GetBlitTypeList()->GetValue(GetBlitTypeList()->Find("Transparent Mask", -1))->GetBlendLevel(), 1.0f);
    // The cross glyph: two 5-pixel diagonals centred one pixel left of (x, y).
    CProbe Cross("><");
    Frame.Clear();
    Cross.DrawText(&Frame, 20, 20, 1);
    EXPECT_EQ(Inked(Frame, 0, 200, 0, 60), 9);
    EXPECT_NE(Frame.GetPixel(17, 18), 0u);
    EXPECT_NE(Frame.GetPixel(21, 22), 0u);
    EXPECT_NE(Frame.GetPixel(19, 20), 0u);
}

TEST_F(WindowTree, DoubleClicksTakenByAWindowMakeNoPressAndDisabledInputDropsKeys)
{
    class CDoubleClicker : public CProbe
    {
    public:
        using CProbe::CProbe;
        int OnMouseDoubleClick(int, const CPoint&, int* pPassOn) override
        {
            Log("double");
            *pPassOn = m_PassOn;
            return m_Takes;
        }
        int m_Takes = 1;
        int m_PassOn = 0;
    };
    CDoubleClicker* pWindow = new (__FILE__, __LINE__) CDoubleClicker("W", &m_Log);
    m_pScreen->AddChild(Sized(pWindow, 0, 0, 50, 50), 0, nullptr, 0, 0, 0);
    const struct
    {
        int Takes, PassOn;
        std::vector<std::string> Want;
    } Cases[] = {
        {1, 0, {"W:double"}},
        {0, 0, {"W:double", "W:drag"}},
        {1, 1, {"W:double", "W:drag"}},
    };
    for (const auto& Case : Cases)
    {
        pWindow->m_Takes = Case.Takes;
        pWindow->m_PassOn = Case.PassOn;
        pWindow->m_TakesPress = 0;
        m_Log.clear();
        MouseState::Instance().SetPositionFromEvent(10, 10);
        MouseState::Instance().m_Buttons = MouseState::kButtonLeft;
        MouseState::Instance().m_DoubleClicks = MouseState::kButtonLeft;
        Step();
        EXPECT_EQ(m_Log, Case.Want) << Case.Takes << Case.PassOn;
        Release(10, 10);
    }
    // Keys typed while input is off never reach the windows.
    m_pScreen->AddChild(Probe("E"), 0, nullptr, 0, 0, 0);
    m_pScreen->DisableInput();
    m_Log.clear();
    SDL_SetModState(KMOD_NONE);
    KeyboardState::Instance().OnCharacterTyped(17);
    Step();
    m_pScreen->EnableInput();
    Step();
    EXPECT_TRUE(m_Log.empty());
}
