// The edit field's caret and selection, typing and its input rules, clipboard operations, scrolling and drawing.
#include "shell/windows/JEdit.h"

#include "blit/BlitBlackBias.h"
#include "blit/BlitTrans.h"
#include "foundation/HalClock.h"
#include "frames/Font.h"
#include "frames/FrameInterface.h"
#include "platform/Clipboard.h"
#include "shell/KeyboardState.h"
#include "shell/windows/JButton.h"

#include <algorithm>
#include <cstring>

// Keeps a one-line text with a caret and a selection, and turns keys, mouse positions and
// clipboard text into changes of them. Keys and mouse presses end in SetCaret, which moves the
// caret and either drops or extends the selection. Typing and pasting filter characters, hand a
// changed copy of the text to CJWindow::SetText, then let CheckChange put the old text back if the
// number is out of range; otherwise the parent hears code 1. Draw paints selection, text and
// caret, and adjusts the scroll while the caret is shown. The insert or overwrite mode is static,
// so all fields share it.
bool CJEdit::s_InsertMode = true;

namespace
{
// Replaces the system clock for the caret's blinking; while null, HalGetMilliseconds is used.
u32 (*s_pBlinkClock)() = nullptr;

// These codes all lie below 32, which is why OnKeyDown can take anything above 31 for a character.
enum
{
    kKeyHome = 5,
    kKeyPageUp = 7,
    kKeyBackspace = 8,
    kKeyLeft = 11,
    kKeyRight = 12,
    kKeyEnd = 14,
    kKeyPageDown = 15,
    kKeyInsert = 16,
    kKeyDelete = 17,
};

void PlayError()
{
    PlayInterfaceSound("Player Error.wav");
}

// Judges one character without its neighbours, so "1-2" passes as well as "-1.2".
bool IsNumberChar(int c)
{
    return c == '-' || c == '.' || (c >= '0' && c <= '9');
}

bool ShiftDown()
{
    return KeyboardState::IsModifierDown(KeyboardState::kModifierLeftShift) ||
           KeyboardState::IsModifierDown(KeyboardState::kModifierRightShift);
}
} // namespace

CJEdit::CJEdit(CJWindow* pParent) : CJWindow(pParent)
{
    Init();
}

CJEdit::CJEdit(CJWindow* pParent, const CJString& Text) : CJWindow(pParent)
{
    // The base is built without the text so that its own constructor's text does not select or scroll, and so
    // that an "&" in it stays a character.
    SetInterpretMarkers(0);
    CJWindow::SetText(Text);
    Init();
}

// Runs last in both constructors, because the width and the selection depend on the text already
// stored.
void CJEdit::Init()
{
    SetInterpretMarkers(0);
    SetTabStop(true);
    SetOutline(true);
    if (m_pFont)
    {
        // A width that is already set stays. Otherwise the field fits its text plus four wide
        // letters, or twelve wide letters when it is empty.
        if (GetWidth() == 0)
        {
            if (m_Text.IsNotEmpty())
                SetWidth(m_pFont->GetTextWidth(m_Text) + m_TextInset + 1 + m_pFont->GetTextWidth("XXXX"));
            else
                SetWidth(m_pFont->GetTextWidth("XXXXXXXXXXXX"));
        }
        SetHeight(m_pFont->GetLineHeight() + 2 * m_TextInset + 2);
    }
    SetCaret(TextLength(), 1);
    // SetCaret has just put the anchor at the end; moving it back to 0 leaves the whole text
    // selected, so the first typed character replaces it.
    m_Anchor = 0;
}

// Meant for a new text from outside: it resets the scroll and selects everything. The editing
// methods call CJWindow::SetText instead, so that the caret and scroll survive each change.
void CJEdit::SetText(const CJString& Text)
{
    m_Scroll = 0;
    CJWindow::SetText(Text);
    SetCaret(TextLength(), 1);
    m_Anchor = 0;
}

void CJEdit::SetFocus(bool Focus)
{
    // Only a gain of focus selects the whole text; a repeated call while focused keeps the caret
    // and selection.
    if (Focus && !m_HasFocus)
    {
        SetCaret(TextLength(), 1);
        m_Anchor = 0;
    }
    CJWindow::SetFocus(Focus);
}

CSequence* CJEdit::GetCursor(const CPoint& Point)
{
    return IsEnabled() ? GetCursorImage(1) : CJWindow::GetCursor(Point);
}

// Mode 1 drops the selection by moving the anchor along, mode 2 leaves the anchor and so extends
// the selection, and mode 0 picks 2 with Shift held, else 1. Index is not checked here, so callers
// must keep it within 0 and the text length.
void CJEdit::SetCaret(unsigned Index, int Mode)
{
    if (Mode == 0) Mode = ShiftDown() ? 2 : 1;
    m_Caret = Index;
    m_SelectionEnd = Index;
    if (Mode == 1) m_Anchor = Index;
}

CJString CJEdit::GetDisplayText()
{
    if (!m_Password) return m_Text;
    // One asterisk for each character keeps caret indexes valid for both the real and the
    // displayed text.
    return CJString(std::string(TextLength(), '*').c_str());
}

int CJEdit::TextWidth(const CJString& Text, int Count)
{
    return m_pFont ? m_pFont->GetTextWidth(Text, Count) : 0;
}

// Finds the longest beginning of the displayed text whose width less 2 is still left of x. With
// letters 10 wide and no scroll, x = 19 gives 2 (18 < 19), while x = 18 gives 1. A point outside
// the field's width gives 0.
int CJEdit::CharIndexFromX(int x)
{
    if (x < 0 || x >= GetWidth()) return 0;
    x += m_Scroll;
    const CJString Display = GetDisplayText();
    for (int n = Display.GetLen(); n >= 1; --n)
        if (TextWidth(Display, n) - 2 < x) return n;
    return 0;
}

// Changes m_Scroll as little as needed to show the caret. With 100 visible, a text 150 wide and
// the caret at 150 to 151, a scroll of 0 becomes 151 - 100 + 1 = 52.
void CJEdit::ScrollToCaret(int CaretX, int CaretEndX, int VisibleWidth, int TextWidth)
{
    const int r = std::max(TextWidth, CaretEndX);
    // After a deletion this pulls the text right again, so that no empty space stays behind its
    // end. The result can be negative for a short text; the last step then sets it to 0.
    if (m_Scroll != 0 && r - m_Scroll < VisibleWidth) m_Scroll = r - VisibleWidth;
    if (CaretX < m_Scroll) m_Scroll = CaretX;
    if (CaretEndX - m_Scroll >= VisibleWidth) m_Scroll = CaretEndX - VisibleWidth + 1;
    if (TextWidth < VisibleWidth) m_Scroll = 0;
}

bool CJEdit::ValidateText(const CJString& Text)
{
    // Both limits at 0 mean that no range is set. An empty text passes too, so the field can be
    // cleared whatever the range.
    if ((m_RangeMin == 0.0f && m_RangeMax == 0.0f) || Text.IsEmpty()) return true;
    const float Value = Text.GetFloat();
    if (Value < m_RangeMin || Value > m_RangeMax)
    {
        PlayError();
        return false;
    }
    return true;
}

// Must run after the change, with the text from before it. With a range of 0 to 100, typing 5
// behind "10" gives 105, so "10" comes back and the result 0 keeps the caller from notifying the
// parent.
int CJEdit::CheckChange(const CJString& OldText)
{
    if (ValidateText(m_Text)) return 1;
    SetCaption(OldText);
    return 0;
}

bool CJEdit::Refuses(int Character) const
{
    // The bounds matter to strchr: it would find 0 as the string's terminator, and it cuts larger
    // codes down to a char, which could match a wrong character.
    if (m_RefusedCharacters.IsNotEmpty() && Character > 0 && Character < 256 &&
        std::strchr(m_RefusedCharacters.GetpChars(), Character))
        return true;
    return m_NumbersOnly && !IsNumberChar(Character);
}

// With Act 0 the clipboard methods only report whether the operation is possible; any other value
// carries it out.
int CJEdit::Copy(int Act)
{
    if (!m_ClipboardAllowed || !HasSelection()) return 0;
    if (Act)
        CClipboard::Instance()->SetText(
            m_Text.Mid(static_cast<int>(SelectionStart()), static_cast<int>(SelectionStop() - SelectionStart())));
    return 1;
}

int CJEdit::Cut(int Act)
{
    if (!m_ClipboardAllowed || !Copy(0)) return 0;
    if (Act)
    {
        Copy(1);
        Clear(1);
    }
    return 1;
}

int CJEdit::Paste(int Act)
{
    if (!m_ClipboardAllowed) return 0;
    CJString Text;
    // The clipboard is read even when Act is 0, since only this shows whether there is text to
    // paste.
    if (!CClipboard::Instance()->GetText(&Text)) return 0;
    if (Act) InsertText(Text);
    return 1;
}

// Removes the selection or, without one, the character after the caret. It does no range check;
// callers that need one run CheckChange afterwards with the text they saved before.
int CJEdit::Clear(int Act)
{
    if (!Act) return 1;
    if (HasSelection())
    {
        // Taken before the text changes, because the caret must return to this index once the
        // selected characters are gone.
        const unsigned Start = SelectionStart();
        if (m_Editable)
        {
            CJString Text(m_Text);
            Text.Delete(static_cast<int>(Start), static_cast<int>(SelectionStop() - Start));
            CJWindow::SetText(Text);
        }
        SetCaret(Start, 1);
        NotifyParent(1);
    }
    else if (m_Editable && m_Caret < TextLength())
    {
        CJString Text(m_Text);
        Text.Delete(static_cast<int>(m_Caret), 1);
        CJWindow::SetText(Text);
        NotifyParent(1);
    }
    return 1;
}

void CJEdit::InsertText(const CJString& Source)
{
    if (!m_Editable) return;
    // Saved before the selection is removed, so a refused number brings the selected characters
    // back as well.
    const CJString OldText(m_Text);
    CJString Copy(Source);
    Copy.ConvertToAscii();
    if (m_UpperCase) Copy.MakeUpper();
    // Limits the error sound to one for each paste, however many characters are dropped.
    bool bPlayed = false;
    std::string Kept;
    for (const char* p = Copy.GetpChars(); *p; ++p)
    {
        // Without the cast, bytes above 127 could become negative and slip past the test for
        // refused characters.
        const int c = static_cast<unsigned char>(*p);
        if (Refuses(c))
        {
            if (!bPlayed) PlayError();
            bPlayed = true;
            continue;
        }
        Kept.push_back(static_cast<char>(c));
    }
    // A selection goes first; in overwrite mode inside the text the paste replaces the characters it covers.
    const bool bSelection = HasSelection();
    if (bSelection) Clear(1);
    // Measured after the selection is gone, so the space it took counts as free.
    const unsigned Length = TextLength();
    const bool bOverwrite = !bSelection && !s_InsertMode && m_Caret < Length;
    // The length after the insertion is what the maximum limits: a paste is cut to what still fits.
    if (m_MaxLength != 0)
    {
        const unsigned Max = m_MaxLength;
        size_t Room = Max > Length ? Max - Length : 0;
        // Overwriting may replace everything up to the end and then grow to the maximum. With Max
        // 10, Length 8 and the caret at 5, Room is max(3, 5) = 5: three characters are replaced
        // and two added. A text already over the maximum can still be overwritten.
        if (bOverwrite) Room = std::max<size_t>(Length - m_Caret, Max > m_Caret ? Max - m_Caret : 0);
        if (Kept.size() > Room)
        {
            Kept.resize(Room);
            if (!bPlayed) PlayError();
        }
    }
    if (!Kept.empty())
    {
        const unsigned Replaced =
            bOverwrite ? std::min<unsigned>(static_cast<unsigned>(Kept.size()), Length - m_Caret) : 0;
        CJString Text(m_Text);
        Text.Delete(static_cast<int>(m_Caret), static_cast<int>(Replaced));
        Text.Insert(static_cast<int>(m_Caret), Kept.c_str());
        CJWindow::SetText(Text);
        SetCaret(m_Caret + static_cast<unsigned>(Kept.size()), 1);
    }
    if (CheckChange(OldText)) NotifyParent(1);
}

// Sends each character through OnKeyDown, so the typing rules and the modifier keys held at that
// moment apply. Codes below 32 act as editing keys: 8 erases backwards.
int CJEdit::TypeText(const CJString& Text)
{
    Clear(1);
    for (int i = 0; i < Text.GetLen(); ++i)
        OnKeyDown(Text.GetAt(i));
    return 1;
}

int CJEdit::OnMouseDown(int Button, const CPoint& Point)
{
    CJWindow::OnMouseDown(Button, Point);
    if (Button != 0) return 0;
    // Mode 0 lets a press with Shift extend the selection. The caret is set after the base call,
    // so it has the last word over anything that call does to it.
    SetCaret(static_cast<unsigned>(CharIndexFromX(Point.x - m_AbsoluteRect.left)), 0);
    return 1;
}

int CJEdit::OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor)
{
    if (!(Buttons & 1)) return CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor);
    // Mode 2 holds the anchor where the press put it, so the selection follows the pointer in both
    // directions.
    SetCaret(static_cast<unsigned>(CharIndexFromX(Point.x - m_AbsoluteRect.left)), 2);
    return 1;
}

int CJEdit::OnKeyDown(int Key)
{
    const CJString OldText(m_Text);
    if (Key > 31)
    {
        // The Command identifiers answer to Ctrl as well. A field that is not editable still selects all and
        // copies; it swallows every character typed without them.
        if (KeyboardState::IsModifierDown(KeyboardState::kModifierLeftCommand) ||
            KeyboardState::IsModifierDown(KeyboardState::kModifierRightCommand))
        {
            switch (Key)
            {
            case 'A':
            case 'a':
                SetCaret(0, 1);
                SetCaret(TextLength(), 2);
                return 1;
            case 'C':
            case 'c': {
                const int Copied = Copy(1);
                return m_Editable ? Copied : 1;
            }
            case 'V':
            case 'v':
                return m_Editable ? Paste(1) : 1;
            case 'X':
            case 'x':
                return m_Editable ? Cut(1) : 1;
            default:
                // Ctrl serves as Command here, and Ctrl with a letter is a shortcut, never typing: the key goes on
                // to the windows around the field.
                return 0;
            }
        }
        if (!m_Editable) return 1;
        // Comes before the refusal test, so the refused characters are compared with the capital
        // letter. Only a to z are changed.
        if (m_UpperCase && Key >= 'a' && Key <= 'z') Key = Key - 'a' + 'A';
        if (Refuses(Key))
        {
            PlayError();
            return 0;
        }
        // No length check is needed here: one character replaces at least one, so the text cannot
        // grow. The same holds for overwriting below.
        if (HasSelection())
        {
            const unsigned Start = SelectionStart();
            CJString Text(m_Text);
            Text.Delete(static_cast<int>(Start), static_cast<int>(SelectionStop() - Start));
            Text.InsertChar(static_cast<int>(Start), Key);
            CJWindow::SetText(Text);
            SetCaret(Start + 1, 1);
        }
        else if (s_InsertMode || m_Caret >= TextLength())
        {
            if (m_MaxLength == 0 || TextLength() < m_MaxLength)
            {
                CJString Text(m_Text);
                Text.InsertChar(static_cast<int>(m_Caret), Key);
                CJWindow::SetText(Text);
                SetCaret(m_Caret + 1, 1);
            }
            else
            {
                PlayError();
            }
        }
        else
        {
            CJString Text(m_Text);
            Text.Delete(static_cast<int>(m_Caret), 1);
            Text.InsertChar(static_cast<int>(m_Caret), Key);
            CJWindow::SetText(Text);
            SetCaret(m_Caret + 1, 1);
        }
        if (CheckChange(OldText)) NotifyParent(1);
        return 1;
    }
    switch (Key)
    {
    case kKeyHome:
        SetCaret(0, 0);
        return 1;
    case kKeyEnd:
        SetCaret(TextLength(), 0);
        return 1;
    case kKeyLeft:
        SetCaret(m_Caret > 0 ? m_Caret - 1 : 0, 0);
        return 1;
    case kKeyRight:
        SetCaret(m_Caret < TextLength() ? m_Caret + 1 : m_Caret, 0);
        return 1;
    case kKeyPageUp:
    case kKeyPageDown:
        // A page is twenty single steps. Each goes through the arrow key's code, so it stops at
        // the ends of the text and extends the selection with Shift.
        for (int i = 0; i < 20; ++i)
            OnKeyDown(Key == kKeyPageUp ? kKeyLeft : kKeyRight);
        return 1;
    case kKeyBackspace:
        if (m_Caret == 0) return 1;
        // Steps back so that Clear removes the character now after the caret: in "abc" with the
        // caret at 3 it moves to 2 and "c" goes. With Shift held the step selects that character
        // instead, and Clear removes it as a selection.
        if (!HasSelection()) SetCaret(m_Caret - 1, 0);
        Clear(1);
        if (CheckChange(OldText)) NotifyParent(1);
        return 1;
    case kKeyDelete:
        Clear(1);
        if (CheckChange(OldText)) NotifyParent(1);
        return 1;
    case kKeyInsert:
        // Insert with Shift or Ctrl must not switch the mode; only the plain key does.
        if (ShiftDown()) return m_Editable ? 0 : 1;
        if (KeyboardState::IsModifierDown(KeyboardState::kModifierLeftControl) ||
            KeyboardState::IsModifierDown(KeyboardState::kModifierRightControl))
            return 0;
        s_InsertMode = !s_InsertMode;
        return 1;
    default:
        return 0;
    }
}

u32 CJEdit::GetBlinkMilliseconds()
{
    return s_pBlinkClock ? s_pBlinkClock() : HalGetMilliseconds();
}

void CJEdit::SetBlinkClock(u32 (*pClock)())
{
    s_pBlinkClock = pClock;
}

void CJEdit::Draw(CFrameInterface* pFrame)
{
    const CJString Display = GetDisplayText();
    const bool bFaded = !IsEnabledInParent();
    CBlitType& Trans = GetBlitTrans();
    CBlitType& BlackBias = GetBlitBlackBias();
    // These two blit objects are reached by reference and keep their levels after this call, so
    // any way out of Draw has to pass the reset to 1.0 below.
    if (bFaded)
    {
        Trans.SetBlendLevel(0.4f);
        BlackBias.SetBlendLevel(0.6f);
    }
    if (m_Bevel)
    {
        const CRect Box(0, 0, GetWidth(), GetHeight());
        DrawBevel(m_pFont, pFrame, &Box, 0, 15, 1);
    }
    CRect Area;
    if (m_pFont && ClipToVisible(1, 1, &Area))
    {
        const bool bCaretShown = !bFaded && m_HasFocus && m_ShowCaret;
        if (bCaretShown && HasSelection())
        {
            const int From = Area.left + TextWidth(Display, static_cast<int>(SelectionStart())) - m_Scroll;
            const int To = Area.left + TextWidth(Display, static_cast<int>(SelectionStop())) - m_Scroll;
            // Filled before the text is drawn, so that the letters stay visible on top of the
            // colour.
            pFrame->FillRect(CRect(From, Area.top, To, Area.bottom), m_SelectionColor);
        }
        m_pFont->DrawText(pFrame, Area.left - m_Scroll, Area.top + m_TextInset, Display, 0);
        if (bCaretShown)
        {
            const int CaretX = TextWidth(Display, static_cast<int>(m_Caret));
            const int DisplayWidth = TextWidth(Display, -1);
            ScrollToCaret(CaretX, CaretX + 1, Area.Width(), DisplayWidth);
            // This bit of the clock flips every 256 milliseconds, so the caret is shown and hidden
            // for equal times.
            if (GetBlinkMilliseconds() & 256)
            {
                if (s_InsertMode || m_Caret >= TextLength())
                {
                    const int x = Area.left + CaretX - m_Scroll;
                    pFrame->DrawLine(x, Area.top, x, Area.bottom, m_TextColor);
                }
                else
                {
                    const int LetterWidth =
                        m_pFont->GetLetterWidth(static_cast<unsigned>(Display.GetAt(static_cast<int>(m_Caret))));
                    // The overwrite caret covers a whole letter, so the scroll is adjusted again
                    // with that letter's width in place of one pixel.
                    ScrollToCaret(CaretX, CaretX + LetterWidth, Area.Width(), DisplayWidth);
                    const int x = Area.left + CaretX - m_Scroll;
                    pFrame->FillRect(CRect(x, Area.top, x + LetterWidth, Area.bottom), m_TextColor);
                }
            }
        }
    }
    if (bFaded)
    {
        Trans.SetBlendLevel(1.0f);
        BlackBias.SetBlendLevel(1.0f);
    }
    CJWindow::Draw(pFrame);
}
