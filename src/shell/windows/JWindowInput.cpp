// CJWindow input: mouse routing in z-order, capture, keys, focus, tab stops, shortcuts, notifications, cursors.
#include "shell/windows/JWindow.h"

#include "foundation/GamePlugIn.h"
#include "foundation/Message.h"
#include "frames/Font.h"
#include "frames/LevelEditorState.h"
#include "frames/Sequence.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JScrollBar.h"

#include <cctype>
#include "foundation/Debug.h"

#include <algorithm>

// Routes mouse, wheel and key input through a tree of windows by walking each window's children
// from the front, where a modal child ends the walk. A press that OnMouseDrag accepts sets the
// button's bit in m_CapturedButtons; moves then go to OnMouseDrag first, until the release, a loss
// of focus or Escape ends the drag. Focus runs down the chain of front children, so the tab stop
// and shortcut code moves it by activating a child. The rest keeps captions with their underline
// and shortcut key, passes notifications up to parents, and reads cursors from this one table, in
// which slot 0 is the fallback.
CSequence* CJWindow::s_CursorTable[CJWindow::kNumCursors] = {};

namespace
{
// The right and bottom edges lie outside: a rectangle from 10 to 20 holds x from 10 to 19.
// Neighbours that share an edge therefore do not both claim a point, and an empty rectangle holds
// none.
bool Contains(const CRect& r, const CPoint& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Only the 26 plain letters change, whatever the locale, so control codes such as 13 pass through
// and can be compared as keys.
int Upper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

int Lower(int c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

void PlayErrorSound()
{
    CPlaySoundMessage Message("Player Error.wav");
    CGamePlugIn::GetPlugInList().SendMessage(&Message);
}
} // namespace

// Children get the press first, from front to back, and this window tries to take it as the start
// of a drag only when none of them answers 1.
int CJWindow::OnMouseDown(int Button, const CPoint& Point)
{
    bool bFirst = true;
    for (CJWindow* pChild = m_pFrontChild; pChild;)
    {
        // Read before the child is activated or called, since either may change its place in the
        // sibling list and send the walk astray.
        CJWindow* pNext = pChild->m_pNextSibling;
        const bool bUsable = pChild->m_Shown && pChild->m_Enabled;
        // A usable modal child in front gets the press even outside its rectangle, so it can react
        // to clicks beside it.
        const bool bModalFront = pChild == m_pFrontChild && pChild->m_Modal && bUsable;
        if (bUsable && (bModalFront || Contains(pChild->m_VisibleRect, Point)))
        {
            // Only the first child under the point may come to the front. If it declines the
            // press, those behind it are still asked but keep their place.
            if (bFirst && pChild != m_pFrontChild) ActivateChild(pChild);
            bFirst = false;
            if (pChild->OnMouseDown(Button, Point)) return 1;
        }
        // Siblings behind a modal child get nothing, yet this window still has its own try below.
        if (pChild->m_Modal) break;
        pChild = pNext;
    }
    // GetDragDelta measures from these two, so they are reset before the first OnMouseDrag call.
    m_PressPoint = Point;
    m_DragDistance = 0;
    const bool bHadFocus = m_HasFocus;
    CSequence* pCursor = nullptr;
    CPoint Zero;
    // The press is offered as a drag with no movement and only the new button's bit: Button 1
    // gives mask 2. An answer of 0 means the press is not wanted and no capture starts.
    if (!OnMouseDrag(Point, &Zero, 1u << Button, &pCursor)) return 0;
    // If the handler cost this window its focus, SetFocus has already run its capture cleanup. A
    // bit set now would stay behind in a window without focus.
    if (bHadFocus && !m_HasFocus) return 1;
    // The mask is a u8, so only buttons 0 to 7 keep their bit through the cast.
    m_CapturedButtons = static_cast<u8>(m_CapturedButtons | (1u << Button));
    MouseState& Mouse = MouseState::Instance();
    if (pCursor && pCursor != Mouse.GetCursorSequence()) Mouse.SetCursorSequence(pCursor, 1, 0);
    return 1;
}

// A captured button ends its drag here, wherever the pointer is. Otherwise the children are asked
// without testing visibility, enabled state or position, so that a window whose drag has left its
// rectangle still gets the release.
int CJWindow::OnMouseUp(int Button, const CPoint& Point)
{
    if (m_CapturedButtons & (1u << Button))
    {
        // The bit goes first, so OnMouseDragEnd already sees the button as released. Mask 3 with
        // Button 0 leaves 2, and the other button's drag goes on.
        m_CapturedButtons = static_cast<u8>(m_CapturedButtons & ~(1u << Button));
        OnMouseDragEnd(Point);
        return 1;
    }
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (pChild->OnMouseUp(Button, Point)) return 1;
        if (pChild->m_Modal) break;
    }
    return 0;
}

// Uses the hit test of OnMouseDown but activates nothing and has no handling of its own: unless a
// child answers, the result is 0. pPassOn is only handed down.
int CJWindow::OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn)
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        const bool bUsable = pChild->m_Shown && pChild->m_Enabled;
        const bool bModalFront = pChild == m_pFrontChild && pChild->m_Modal && bUsable;
        if (bUsable && (bModalFront || Contains(pChild->m_VisibleRect, Point)) &&
            pChild->OnMouseDoubleClick(Button, Point, pPassOn))
            return 1;
        if (pChild->m_Modal) return 0;
    }
    return 0;
}

// A captured drag comes first; if OnMouseDrag declines, the move goes on to the children as usual.
int CJWindow::OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence** ppCursor)
{
    if (m_CapturedButtons && OnMouseDrag(Point, pDelta, m_CapturedButtons, ppCursor)) return 1;
    bool bUnderFound = false;
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        // A disabled child can ask to keep getting moves; a hidden one gets none, but if it is
        // modal it still ends the walk.
        if (!pChild->m_Shown || !(pChild->m_Enabled || pChild->m_TracksMouseWhileDisabled))
        {
            if (pChild->m_Modal) break;
            continue;
        }
        const bool bContains = Contains(pChild->m_VisibleRect, Point);
        if (bContains && !bUnderFound)
        {
            // Only the frontmost child under the pointer supplies the tip and the cursor.
            // GetCursor gets the point relative to that child: pointer x 130 over a child whose
            // absolute left is 100 arrives as 30.
            bUnderFound = true;
            // A child with children of its own leaves the tip to its own OnMouseMove, which knows
            // whether a grandchild is under the pointer, unless it is marked as the tip's owner.
            if (!pChild->HasChildren() || pChild->m_ToolTipOwner) pChild->ShowToolTip(Point);
            *ppCursor =
                pChild->GetCursor(CPoint(Point.x - pChild->m_AbsoluteRect.left, Point.y - pChild->m_AbsoluteRect.top));
            // The cursor set above is a first answer; a deeper window can replace it through
            // ppCursor.
            if (pChild->OnMouseMove(Point, pDelta, ppCursor)) return 1;
        }
        else if (!bContains)
        {
            // Children away from the pointer are told too, so a drag captured by one of them goes
            // on outside its rectangle. A child that is under the pointer but covered by an
            // earlier one gets nothing.
            if (pChild->OnMouseMove(Point, pDelta, ppCursor)) return 1;
        }
        if (pChild->m_Modal) break;
    }
    // Childless windows are left out because their parent has already asked them for a tip in the
    // loop above.
    if (HasChildren() && !bUnderFound && m_Shown && m_Enabled && Contains(m_VisibleRect, Point)) ShowToolTip(Point);
    return 0;
}

// A child takes part when the pointer is over it or when it has focus, so a focused list can
// scroll with the pointer elsewhere.
int CJWindow::OnMouseWheel(int Delta, const CPoint& Point)
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (pChild->m_Shown && pChild->m_Enabled && (Contains(pChild->m_VisibleRect, Point) || pChild->m_HasFocus) &&
            pChild->OnMouseWheel(Delta, Point))
            return 1;
        if (pChild->m_Modal) break;
    }
    // The bars are tried again after the children, without a test of the pointer, so the wheel
    // also works over the content. The vertical bar has first claim.
    if (m_pScrollInfo && m_pScrollInfo->m_ScrollBarsEnabled)
    {
        if (m_pScrollInfo->m_pVerticalScrollBar && m_pScrollInfo->m_pVerticalScrollBar->OnMouseWheel(Delta, Point))
            return 1;
        if (m_pScrollInfo->m_pHorizontalScrollBar && m_pScrollInfo->m_pHorizontalScrollBar->OnMouseWheel(Delta, Point))
            return 1;
    }
    return 0;
}

// Does not stop at the first answer: each shown and enabled child up to a modal one is called, and
// the result is 1 if at least one returned 1. This version only recurses, so an override has to do
// the work.
int CJWindow::DispatchToAllChildren(int A, int B)
{
    int Result = 0;
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (pChild->m_Shown && pChild->m_Enabled && pChild->DispatchToAllChildren(A, B)) Result = 1;
        if (pChild->m_Modal) break;
    }
    return Result;
}

// The focused child and its own focused children see the key before this window does.
int CJWindow::OnKeyDown(int Key)
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (pChild->m_HasFocus && pChild->m_Shown && pChild->m_Enabled && pChild->OnKeyDown(Key)) return 1;
        if (pChild->m_Modal) break;
    }
    // Tab is handled here only while the level editor is open and there are at least two children,
    // since with one there is nowhere to go.
    if (IsLevelEditorOpen() && Key == 9 && m_pFrontChild && m_pFrontChild != m_pBackChild)
    {
        const bool bShift = KeyboardState::IsModifierDown(KeyboardState::kModifierLeftShift) ||
                            KeyboardState::IsModifierDown(KeyboardState::kModifierRightShift);
        return bShift ? FocusPrevTabStop() : FocusNextTabStop();
    }
    // Escape during a drag cancels the drag and counts as handled, so the same press does nothing
    // else further up.
    if (Key == 27 && m_CapturedButtons)
    {
        ReleaseCapture();
        return 1;
    }
    return 0;
}

// Passes the change to the front child only, which does the same, so focus is a single path down
// the tree. Siblings behind the front child are not touched.
void CJWindow::SetFocus(bool Focus)
{
    m_HasFocus = Focus;
    if (m_pFrontChild) m_pFrontChild->SetFocus(Focus);
    if (!Focus && m_CapturedButtons)
    {
        // The mask is copied and cleared before the call, so OnCaptureLost sees no capture and a
        // nested loss of focus does not report it twice.
        const u32 Mask = m_CapturedButtons;
        m_CapturedButtons = 0;
        OnCaptureLost(Mask);
    }
}

// Puts the pointer back where the button went down and has the screen process that move while the
// bits are still set, so the drag handler sees the drag return to its start before OnCaptureLost
// is told.
void CJWindow::ReleaseCapture()
{
    MouseState::Instance().SetPosition(m_PressPoint.x, m_PressPoint.y);
    if (CScreenWindow* pScreen = CScreenWindow::Instance()) pScreen->ProcessMouseMove();
    const u32 Mask = m_CapturedButtons;
    OnCaptureLost(Mask);
    m_CapturedButtons = 0;
}

// Holds a drag back until the pointer has been far enough from the press point, compared in
// squares to avoid a root. With ThresholdSquared 16, an offset of (2,2) gives 8 and returns false;
// (4,0) gives 16 and returns true with the whole offset, so no movement is lost. Later calls hand
// on each MoveDelta.
bool CJWindow::GetDragDelta(const CPoint& Point, const CPoint& MoveDelta, CPoint* pOutDelta, int ThresholdSquared)
{
    if (m_DragDistance >= ThresholdSquared)
    {
        *pOutDelta = MoveDelta;
        return MoveDelta.x != 0 || MoveDelta.y != 0;
    }
    const int dx = Point.x - m_PressPoint.x, dy = Point.y - m_PressPoint.y;
    const int Distance = dx * dx + dy * dy;
    // The farthest distance is kept, so moving back towards the press point does not switch a
    // started drag off.
    if (Distance > m_DragDistance) m_DragDistance = Distance;
    if (m_DragDistance < ThresholdSquared)
    {
        *pOutDelta = CPoint();
        return false;
    }
    *pOutDelta = CPoint(dx, dy);
    return true;
}

// --- tab stops ---

CJWindow* CJWindow::GetNextTabStop()
{
    // Walks the siblings as a ring, from the back child on to the front one, and stops on coming
    // round to this window, which is never returned. Enabled state is not tested; callers that
    // care must check it.
    if (!m_pParent) return nullptr;
    for (CJWindow* p = m_pNextSibling ? m_pNextSibling : m_pParent->m_pFrontChild; p && p != this;
         p = p->m_pNextSibling ? p->m_pNextSibling : m_pParent->m_pFrontChild)
    {
        if (p->m_TabStop && p->m_Shown) return p;
    }
    return nullptr;
}

// The same ring walked the other way, from the front child round to the back one.
CJWindow* CJWindow::GetPrevTabStop()
{
    if (!m_pParent) return nullptr;
    for (CJWindow* p = m_pPrevSibling ? m_pPrevSibling : m_pParent->m_pBackChild; p && p != this;
         p = p->m_pPrevSibling ? p->m_pPrevSibling : m_pParent->m_pBackChild)
    {
        if (p->m_TabStop && p->m_Shown) return p;
    }
    return nullptr;
}

// The search starts at the front child because that is the one holding the focus. Focus frames are
// switched on even if no other stop is found.
bool CJWindow::FocusNextTabStop()
{
    if (!m_pFrontChild) return false;
    s_FocusFramesVisible = 1;
    CJWindow* pStop = m_pFrontChild->GetNextTabStop();
    if (!pStop) return false;
    ActivateChild(pStop);
    return true;
}

bool CJWindow::FocusPrevTabStop()
{
    if (!m_pFrontChild) return false;
    s_FocusFramesVisible = 1;
    CJWindow* pStop = m_pFrontChild->GetPrevTabStop();
    if (!pStop) return false;
    ActivateChild(pStop);
    return true;
}

// Does nothing if the front child is already a shown tab stop.
void CJWindow::ActivateFirstTabStop()
{
    if (!m_pFrontChild || (m_pFrontChild->m_TabStop && m_pFrontChild->m_Shown)) return;
    // FocusNextTabStop switches the focus frames on; restoring the flag keeps them as they were,
    // since no key was pressed here.
    const int Saved = s_FocusFramesVisible;
    FocusNextTabStop();
    s_FocusFramesVisible = Saved;
}

// --- text and shortcuts ---

void CJWindow::SetText(const CJString& Text)
{
    // The old state goes first, so an empty or unmarked text leaves no earlier underline or key
    // behind. An underline start of 255 means there is none.
    m_Text = CJString();
    m_UnderlineStart = 255;
    m_UnderlineLength = 0;
    m_ShortcutKey = 0;
    if (Text.IsEmpty()) return;
    m_Text = Text;
    if (!m_InterpretMarkers) return;
    // One marker gives a key: "&File" becomes "File" with start 0, length 1 and key F. Two markers
    // only underline: "Save &As& now" becomes "Save As now" with start 5, length 2 and no key.
    const int p = m_Text.FindChar('&', 0, true);
    if (p < 0) return;
    // Capped at 254 because 255 stands for no underline.
    m_UnderlineStart = static_cast<u8>(std::min(p, 254));
    m_Text.Delete(p, 1);
    // A character of code 1 right after the marker is dropped as well, so it does not become the
    // shortcut.
    if (p < static_cast<int>(m_Text.GetLen()) && m_Text[p] == 1) m_Text.Delete(p, 1);
    const int q = m_Text.FindChar('&', 0, true);
    if (q >= 0)
    {
        m_UnderlineLength = static_cast<u8>(std::clamp(q - p, 0, 255));
        m_Text.Delete(q, 1);
        m_ShortcutKey = 0;
    }
    else if (p < static_cast<int>(m_Text.GetLen()))
    {
        // A marker at the very end has no character after it and gets here neither length nor key.
        m_UnderlineLength = 1;
        m_ShortcutKey = static_cast<char>(Upper(m_Text[p]));
    }
}

void CJWindow::SetTextAsWritten(const CJString& Text)
{
    // The flag stays off, so later SetText calls on this window also keep each '&' as text.
    m_InterpretMarkers = 0;
    // A kind of window that keeps an unchanged text would keep the letter the old text marked.
    ClearShortcut();
    SetText(Text);
}

// Stored as a capital because the lookups compare it with Upper(Key). The unsigned cast keeps
// codes above 127 from turning negative.
void CJWindow::SetShortcutKey(char Key)
{
    m_ShortcutKey = static_cast<char>(Upper(static_cast<unsigned char>(Key)));
}

void CJWindow::ClearShortcut()
{
    m_ShortcutKey = 0;
    m_UnderlineStart = 255;
    m_UnderlineLength = 0;
}

// Returns 0 if the text already has an underline, -1 if the character is not in it, and 1 once
// set. The capital is looked for before the small letter.
int CJWindow::SetShortcutFromChar(char Character)
{
    if (m_UnderlineStart != 255) return 0;
    const int c = static_cast<unsigned char>(Character);
    int p = m_Text.FindChar(Upper(c), 0, true);
    if (p < 0) p = m_Text.FindChar(Lower(c), 0, true);
    if (p < 0) return -1;
    m_UnderlineStart = static_cast<u8>(std::min(p, 254));
    m_UnderlineLength = 1;
    m_ShortcutKey = static_cast<char>(Upper(c));
    return 1;
}

// Tries three ways in turn: keep an underline that exists, underline the key's character in the
// text, or append the key's name in brackets.
void CJWindow::SetShortcutKeyWithLabel(int Key)
{
    const int k = Upper(Key);
    if (m_UnderlineStart != 255)
    {
        m_ShortcutKey = static_cast<char>(k);
        m_UnderlineLength = 1;
        return;
    }
    int p = m_Text.FindChar(k, 0, true);
    if (p < 0) p = m_Text.FindChar(Lower(k), 0, true);
    if (p >= 0)
    {
        m_UnderlineStart = static_cast<u8>(std::min(p, 254));
        m_UnderlineLength = 1;
        m_ShortcutKey = static_cast<char>(k);
        return;
    }
    const char* Label = nullptr;
    switch (k)
    {
    case 5:
        Label = "Home";
        break;
    case 7:
        Label = "Page Up";
        break;
    case 13:
        Label = "Enter";
        break;
    case 14:
        Label = "End";
        break;
    case 15:
        Label = "Page Down";
        break;
    case 17:
        Label = "Delete";
        break;
    case 21:
        Label = "F7";
        break;
    case 28:
        Label = "F6";
        break;
    default:
        break;
    }
    // A key with no name of its own (the arrow keys' control codes) is taken without a label: its code would draw
    // as a box.
    if (!Label && k < 32)
    {
        m_ShortcutKey = static_cast<char>(k);
        return;
    }
    char Own[2] = {static_cast<char>(k), 0};
    if (!Label) Label = Own;
    CJString Text = m_Text;
    Text.Append(" (");
    const int Start = static_cast<int>(Text.GetLen());
    Text.Append(Label);
    Text.Append(")");
    // The underline and key are set after the caption, because setting a text can reset them, as
    // SetText does.
    SetCaption(Text);
    // Points at the label inside the brackets: "Options" with key X becomes "Options (X)", start 9
    // and length 1. Key 5 would underline the four letters of Home.
    m_UnderlineStart = static_cast<u8>(std::min(Start, 254));
    m_UnderlineLength = static_cast<u8>(std::min<int>(static_cast<int>(strlen(Label)), 255));
    m_ShortcutKey = static_cast<char>(k);
}

// Looks at direct children only, hidden and disabled ones included, and accepts Key in either
// case.
bool CJWindow::IsShortcutTaken(int Key)
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (pChild->m_ShortcutKey && static_cast<unsigned char>(pChild->m_ShortcutKey) == Upper(Key)) return true;
    }
    return false;
}

// Gives each child that wants one the first character of its text that no sibling uses. If "Save"
// took S, "Settings" gets E. A child whose characters are all taken stays without a key.
void CJWindow::AssignShortcutKeys()
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (pChild->m_ShortcutKey || pChild->m_UnderlineStart != 255 || !pChild->WantsShortcutKey()) continue;
        const CJString& Text = pChild->GetText();
        for (u32 i = 0; i < static_cast<u32>(Text.GetLen()); ++i)
        {
            const int c = Text[static_cast<int>(i)];
            // Blanks and control codes make no usable key, and a code above 255 does not fit the
            // one-byte field.
            if (c <= 32 || c > 255) continue;
            if (IsShortcutTaken(Upper(c))) continue;
            pChild->SetShortcutKey(static_cast<char>(c));
            pChild->m_UnderlineStart = static_cast<u8>(std::min<u32>(i, 254));
            pChild->m_UnderlineLength = 1;
            break;
        }
    }
}

// A child's own subtree is asked before the child's key is compared, so a deeper match wins.
int CJWindow::OnShortcutKey(int Key)
{
    bool bMatched = false;
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (pChild->OnShortcutKey(Key)) return 1;
        if (pChild->m_ShortcutKey && static_cast<unsigned char>(pChild->m_ShortcutKey) == Upper(Key))
        {
            CJWindow* pTarget = pChild;
            // A child that is neither a tab stop nor marked to act itself, such as a caption
            // beside a field, hands its key to the next tab stop.
            if (!pChild->m_TabStop && !pChild->m_ShortcutActivatesSelf)
            {
                if (CJWindow* pStop = pChild->GetNextTabStop()) pTarget = pStop;
            }
            bMatched = true;
            // A disabled target does not end the search, as a later sibling may share the key.
            if (pTarget->m_Enabled)
            {
                if (IsVisible()) ActivateChild(pTarget);
                pTarget->Activate();
                return 1;
            }
        }
        if (pChild->m_Modal) break;
    }
    // The key belongs to a window here, but only to disabled ones: the sound says so, and
    // returning 1 keeps the key from being used elsewhere.
    if (bMatched)
    {
        PlayErrorSound();
        return 1;
    }
    return 0;
}

// --- notifications and clipboard routing ---

void CJWindow::NotifyParent(int Code)
{
    if (m_pParent) m_pParent->OnChildNotify(this, Code);
}

// Passes the code up with the original sender until an override keeps it or the top is reached.
// Code 2 stops at the direct parent.
void CJWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code != 2 && m_pParent) m_pParent->OnChildNotify(pFrom, Code);
}

// Offers the command to shown children from front to back until one returns 1. Focus and enabled
// state are not tested, so an override has to decide whether the command is meant for it.
#define ROUTE_CLIPBOARD(Operation)                                                                                     \
    int CJWindow::Operation(int Act)                                                                                   \
    {                                                                                                                  \
        for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)                                \
        {                                                                                                              \
            if (pChild->m_Shown && pChild->Operation(Act)) return 1;                                                   \
            if (pChild->m_Modal) break;                                                                                \
        }                                                                                                              \
        return 0;                                                                                                      \
    }
ROUTE_CLIPBOARD(Cut)
ROUTE_CLIPBOARD(Copy)
ROUTE_CLIPBOARD(Paste)
ROUTE_CLIPBOARD(Clear)
#undef ROUTE_CLIPBOARD

// --- mouse repeat, cursors, tips ---

void CJWindow::StartMouseRepeat(int DelayMs, int IntervalMs)
{
    if (CScreenWindow* pScreen = GetScreenWindow()) pScreen->StartMouseRepeat(this, DelayMs, IntervalMs);
}

// The screen is asked without naming this window, so the answer does not tell which window started
// the repeat.
int CJWindow::IsMouseRepeating()
{
    CScreenWindow* pScreen = GetScreenWindow();
    return pScreen ? pScreen->IsMouseRepeating() : 0;
}

CSequence* CJWindow::GetCursor(const CPoint&)
{
    return s_CursorTable[0];
}

// An index out of range or an empty slot falls back to slot 0, which can itself be null until it
// is set.
CSequence* CJWindow::GetCursorImage(int Index)
{
    if (Index < 0 || Index >= kNumCursors || !s_CursorTable[Index]) return s_CursorTable[0];
    return s_CursorTable[Index];
}

// The pointer is stored as it is and nothing here frees it, so the sequence must outlive its use.
// Null empties the slot, which brings back the fallback.
void CJWindow::SetCursorImage(int Index, CSequence* pSequence)
{
    if (Index >= 0 && Index < kNumCursors) s_CursorTable[Index] = pSequence;
}

// A name that is not found leaves the slot as it was.
void CJWindow::SetCursorImage(int Index, const char* Name, CSequenceList* pSequenceList)
{
    if (Index < 0 || Index >= kNumCursors || !Name) return;
    CSequenceList* pList = pSequenceList ? pSequenceList : &g_SequenceList;
    const int Found = pList->FindNoFail(Name, -1);
    if (Found >= 0) s_CursorTable[Index] = pList->GetItem(Found);
}

// Climbs to the parents until an override shows the tip; without one the result is 0.
int CJWindow::ShowToolTip(const CPoint& Point)
{
    return m_pParent ? m_pParent->ShowToolTip(Point) : 0;
}

void CJWindow::SetToolTip(int Floating, const CJString& Text, int x, int y)
{
    SetToolTip(Floating, -1, Text, x, y, 1);
}

void CJWindow::SetToolTip(int Floating, int HighlightStart, const CJString& Text, int x, int y, int HighlightLength)
{
    if (CScreenWindow* pScreen = GetScreenWindow())
        pScreen->ShowToolTip(Floating, this, HighlightStart, Text, x, y, HighlightLength);
}
