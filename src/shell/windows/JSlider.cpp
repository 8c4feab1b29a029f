// The slider's geometry, keys, drags and drawing; the spin control's children, steps and notifications; the
// progress bar's value, caption and fill.
#include "shell/windows/JSlider.h"

#include "blit/BlitBlackBias.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "object/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JEdit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
enum
{
    kKeyHome = 5,
    kKeyUp = 6,
    kKeyDown = 10,
    kKeyLeft = 11,
    kKeyRight = 12,
    kKeyEnd = 14,
};

// Without a font the height is 0, so the spacings derived from it shrink to nothing instead of
// failing.
int FontHeight(CFont* pFont)
{
    return pFont ? pFont->GetHeight() : 0;
}

void SetToneAlpha(CColor& Tone, u32 Alpha)
{
    Tone.Set(Tone.GetRed(), Tone.GetGreen(), Tone.GetBlue(), Alpha);
}

// Changes only the alphas and keeps the colours. CJSlider::Draw applies it to the tones it shares
// with other bevels, so each fading must be followed by a second call that sets them back.
void SetToneAlphas(SBevelTones& Tones, u32 Light, u32 LightStrong, u32 Dark, u32 DarkStrong)
{
    SetToneAlpha(Tones.m_Light, Light);
    SetToneAlpha(Tones.m_LightStrong, LightStrong);
    SetToneAlpha(Tones.m_Dark, Dark);
    SetToneAlpha(Tones.m_DarkStrong, DarkStrong);
}
} // namespace

// --- slider ---

CJSlider::CJSlider(CJWindow* pParent, unsigned Count, unsigned Step) : CJWindow(pParent, "~CJSlider")
{
    SetOutline(true);
    SetTabStop(true);
    // A step of 0 asks SetRange to choose one.
    SetRange(Count, Step);
    const int Unit = FontHeight(m_pFont) / 5;
    const int TextWidth = m_pFont ? m_pFont->GetTextWidth(m_Text.IsEmpty() ? CJString("XXXXXXXXXXXX") : m_Text) : 0;
    SetSize(TextWidth + 4 * Unit + 2, LineHeight() + 4 * Unit + 2);
}

// Without a given step, a key press moves about a twentieth of the positions: a count of 100 gives
// 110 / 20 = 5. Small counts such as 5 would give 0, so the step is raised to 1.
void CJSlider::SetRange(unsigned Count, unsigned Step)
{
    m_Count = Count;
    m_Step = Step != 0 ? Step : (Count + 10) / 20;
    if (m_Step == 0) m_Step = 1;
}

int CJSlider::LineHeight()
{
    return m_pFont ? m_pFont->GetLineHeight() : 0;
}

// The distance the thumb's left edge can travel: the width less the thumb, which is LineHeight() +
// 1 wide. It can be zero or negative in a narrow slider, so callers test it before use.
int CJSlider::TrackLength()
{
    return GetWidth() - LineHeight() - 1;
}

// Area gives only the left, top and bottom edges; the travel comes from the slider's own width.
// Half the divisor is added to round to the nearest pixel: value 3 of 8 positions on a track of
// 100 gives (300 + 3) / 7 = 43.
CRect CJSlider::GetThumbRect(const CRect& Area)
{
    unsigned Offset = 0;
    const int Track = TrackLength();
    // 64-bit products: a slider of millions of positions must not wrap.
    if (m_Count > 1 && Track > 0 && m_Value > 0)
        Offset = static_cast<unsigned>((static_cast<u64>(m_Value) * static_cast<u64>(Track) + (m_Count - 1) / 2) /
                                       (m_Count - 1));
    const int Left = Area.left + static_cast<int>(Offset);
    return CRect(Left, Area.top, Left + LineHeight() + 1, Area.bottom);
}

// The value is stored as given, without a clamp to the count; the key and drag handlers limit it
// before they call. It is stored before the parent is told, so a handler reads the new value.
void CJSlider::SetValue(int Value, int Silent)
{
    const bool bChanged = Value != m_Value;
    m_Value = Value;
    if (bChanged && !Silent) NotifyParent(1);
}

int CJSlider::OnKeyDown(int Key)
{
    if (CJWindow::OnKeyDown(Key)) return 1;
    // A negative value is treated as 0, so the unsigned arithmetic below does not start from a
    // huge number.
    const unsigned Value = static_cast<unsigned>(std::max(m_Value, 0));
    const unsigned Last = m_Count > 0 ? m_Count - 1 : 0;
    switch (Key)
    {
    case kKeyLeft:
        // Compared before subtracting, because an unsigned difference would wrap below zero: value
        // 3 with step 5 goes to 0.
        SetValue(m_Step < Value ? static_cast<int>(Value - m_Step) : 0, 0);
        return 1;
    case kKeyRight:
        SetValue(static_cast<int>(std::min(Value + m_Step, Last)), 0);
        return 1;
    case kKeyEnd:
        SetValue(static_cast<int>(Last), 0);
        return 1;
    case kKeyHome:
        SetValue(0, 0);
        return 1;
    default:
        return 0;
    }
}

// One step per wheel event, whatever the size of the delta. It goes through OnKeyDown, so the
// limits for keys hold here as well.
int CJSlider::OnMouseWheel(int Delta, const CPoint&)
{
    return OnKeyDown(Delta > 0 ? kKeyRight : kKeyLeft);
}

int CJSlider::OnMouseDrag(const CPoint& Point, CPoint*, u32 Buttons, CSequence** ppCursor)
{
    if (!(Buttons & 1)) return 0;
    if (ppCursor) *ppCursor = GetCursorImage(8);
    const int Track = TrackLength();
    // A slider narrower than its thumb, or with no positions, has nowhere to move.
    if (Track <= 0 || m_Count == 0) return 1;
    const s64 Last = static_cast<s64>(m_Count) - 1;
    // Puts the middle of the thumb under the pointer and rounds to the nearest position. With a
    // line height of 20, a track of 100 and 11 positions, a pointer 63 pixels in gives (53 * 10 +
    // 50) / 100 = 5. Working from the pointer's place rather than its movement means that
    // overshooting an end leaves no error behind.
    s64 Value = (static_cast<s64>(Point.x - m_AbsoluteRect.left - (LineHeight() + 1) / 2) * Last + Track / 2) / Track;
    Value = std::max<s64>(0, std::min(Value, Last));
    SetValue(static_cast<int>(std::min<s64>(Value, INT32_MAX)), 0);
    return 1;
}

CSequence* CJSlider::GetCursor(const CPoint& Point)
{
    const CRect Thumb = GetThumbRect(CRect(0, 0, GetWidth(), GetHeight()));
    if (Point.x >= Thumb.left && Point.x < Thumb.right && Point.y >= Thumb.top && Point.y < Thumb.bottom)
        return GetCursorImage(7);
    if (Point.x >= 0 && Point.y >= 0 && Point.x < GetWidth() && Point.y < GetHeight()) return GetCursorImage(2);
    return CJWindow::GetCursor(Point);
}

// Frames the thumb, not the whole slider. The thumb rect is in the slider's own coordinates, so
// m_Rect is added to bring it into those of m_Rect.
void CJSlider::DrawFocusFrame(CFrameInterface* pFrame, const CColor& Colour)
{
    const CRect Thumb = GetThumbRect(CRect(0, 0, GetWidth(), GetHeight()));
    pFrame->DrawRect(CRect(m_Rect.left + Thumb.left - 1, m_Rect.top - 1, m_Rect.left + Thumb.left + LineHeight() + 2,
                           m_Rect.bottom + 1),
                     Colour);
}

void CJSlider::Draw(CFrameInterface* pFrame)
{
    const bool bFaded = !IsEnabledInParent() || m_Greyed;
    CBlitType& Trans = GetBlitTrans();
    CBlitType& BlackBias = GetBlitBlackBias();
    // These blits and the bevel tones are shared objects. The levels are kept so that the faded
    // look does not spread to whatever is drawn next.
    const float SavedTrans = Trans.GetBlendLevel(), SavedBlackBias = BlackBias.GetBlendLevel();
    SBevelTones& Tones = GetBevelTones();
    if (bFaded)
    {
        Trans.SetBlendLevel(0.4f);
        BlackBias.SetBlendLevel(0.6f);
        // Half of the alphas that are set again at the end.
        SetToneAlphas(Tones, 12, 24, 64, 80);
    }
    const int h = FontHeight(m_pFont);
    const int Unit = h / 5;
    const CRect Track(0, 2 * Unit + 1, GetWidth(), GetHeight() - 2 * Unit - 1);
    DrawBevel(m_pFont, pFrame, &Track, 0, 15, 1);
    const int Mid = GetHeight() / 2;
    const CRect DarkRow(Unit, Mid, GetWidth() - Unit + 1, Mid + 1);
    const CRect LightRow(Unit, Mid + 1, GetWidth() - Unit + 1, Mid + 2);
    if (GetGameBitDepth() == 8)
    {
        // Palette pixels cannot be blended: the groove darkens and lightens through the bevel's remap tables.
        pFrame->RemapRect(DarkRow, GetBevelRemap(0));
        pFrame->RemapRect(LightRow, GetBevelRemap(3));
    }
    else
    {
        pFrame->FillRect(DarkRow, Tones.m_DarkStrong);
        pFrame->FillRect(LightRow, Tones.m_LightStrong);
    }
    CRect Thumb = GetThumbRect(CRect(0, 0, GetWidth(), GetHeight()));
    CFrame* pTexture = GetWindowTexture();
    if (!m_Transparent && pTexture)
    {
        // The texture is taken from its own corner, so the pattern moves along with the thumb.
        CRect Source(0, 0, Thumb.Width(), Thumb.Height());
        pFrame->Blit(pTexture, &Source, &Thumb, &GetBlitNormal());
    }
    DrawBevel(m_pFont, pFrame, &Thumb, 1, 15, 1);
    if (bFaded)
    {
        Trans.SetBlendLevel(SavedTrans);
        BlackBias.SetBlendLevel(SavedBlackBias);
        // Unlike the blend levels, the tones return to fixed alphas, not saved ones. All this is
        // done before the base draws, so the fading does not reach that call.
        SetToneAlphas(Tones, 24, 48, 128, 160);
    }
    CJWindow::Draw(pFrame);
}

// --- spin ---

CJSpin::CJSpin(CJWindow* pParent) : CJWindow(pParent)
{
    Init("19999");
}

CJSpin::CJSpin(CJWindow* pParent, const char* Caption, const char* SizingText) : CJWindow(pParent, Caption)
{
    Init(SizingText);
}

CJSpin::CJSpin(CJWindow* pParent, const CJString& Caption, const char* SizingText) : CJWindow(pParent, Caption)
{
    Init(SizingText);
}

CJSpin::~CJSpin()
{
    // Tells an OnValueChanged still on the stack that the spin is gone, so that it stops using its
    // members.
    if (m_pDestroyed) *m_pDestroyed = true;
    // The edit is one of the children, which the window base destroys.
    delete m_pCommand;
}

// Builds the children for all constructors. The edit comes first, since SetRange and ActivateChild
// below work through it. SizingText only sets the edit's width and is not shown; null counts as
// empty.
void CJSpin::Init(const char* SizingText)
{
    SetOutline(true);
    SetTabStop(true);
    SetBorderMargin(0);
    m_pEdit = new (__FILE__, __LINE__) CJEdit(this);
    m_pEdit->SetTabStop(false);
    m_pEdit->SetOutline(false);
    m_pEdit->m_NumbersOnly = true;
    m_pEdit->SetWidth((m_pFont ? m_pFont->GetTextWidth(SizingText ? SizingText : "") : 0) + 4);
    AddChild(m_pEdit, 0, nullptr, kDefault, kDefault, 0);
    // Read after the edit has been added, because both buttons are sized from it. A height of 20
    // gives buttons 15 wide and 11 high.
    const int h = GetHeight();
    // Black up- and down-pointing triangles, one wide character each.
    const int Arrows[2] = {0x25B2, 0x25BC};
    for (int i = 0; i < 2; ++i)
    {
        CJButton* pButton = new (__FILE__, __LINE__) CJButton(this);
        pButton->SetText(CJString(Arrows[i], 1));
        pButton->SetTabStop(false);
        pButton->SetOutline(false);
        pButton->SetSize((3 * h) / 4, (h + 2) / 2);
        pButton->m_AutoRepeat = 1;
        if (i == 0)
            AddChild(pButton, 14, nullptr, 0, 0, 0);
        else
            AddChild(pButton, 8, nullptr, 0, kDefault, 0);
        (i == 0 ? m_pUpButton : m_pDownButton) = pButton;
    }
    // Both limits at zero mean no limits, as StepValue tests them.
    SetRange(0.0f, 0.0f);
    m_Step = 1.0f;
    ActivateChild(m_pEdit);
}

// The limits are copied into the edit as well, so the two pairs must be changed together through
// this method. A number already in the edit is not adjusted here. The edit must exist.
void CJSpin::SetRange(float Min, float Max)
{
    m_Min = Min;
    m_Max = Max;
    m_pEdit->m_RangeMin = Min;
    m_pEdit->m_RangeMax = Max;
}

// The spin owns the command and deletes it when it is replaced or when the spin is destroyed. Null
// removes it. The command already set must not be passed again, as it is deleted first.
void CJSpin::SetCommand(CCommand* pCommand)
{
    delete m_pCommand;
    m_pCommand = pCommand;
}

// Only stores the text and flag; ShowToolTip hands them to the window base when the tip is wanted.
void CJSpin::SetToolTip(const CJString& Text, int Flag)
{
    m_ToolTipText = Text;
    m_ToolTipFlag = Flag;
}

// When the command destroys the spin, m_pDestroyed is left pointing at the local flag: nothing reads it again, since
// the spin is gone, but the compiler cannot know that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void CJSpin::OnValueChanged()
{
    // The command may close the window that holds this spin: then nothing of it is touched again, and an outer
    // call on the stack learns it too.
    bool bDestroyed = false;
    // Calls can nest when the command changes the value again. Each call puts its own flag in
    // place and remembers the outer one, so the destructor marks the innermost and each call
    // passes the news outward.
    bool* const pOuter = m_pDestroyed;
    m_pDestroyed = &bDestroyed;
    if (m_pCommand) m_pCommand->Execute();
    if (bDestroyed)
    {
        if (pOuter) *pOuter = true;
        return;
    }
    m_pDestroyed = pOuter;
    // The parent is told after the command has run, and only if the spin survived it.
    NotifyParent(1);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void CJSpin::StepValue(float Delta)
{
    // The starting point is the text in the edit, so a number just typed counts as the current
    // value.
    float Value = m_pEdit->GetTextAsFloat() + Delta;
    // With a range of 0 to 10, a step of 1 from 9.5 gives 10.5, which plays the sound and becomes
    // 10. With both limits zero, the value passes unchecked.
    if (m_Min != 0.0f || m_Max != 0.0f)
    {
        if (Value < m_Min)
        {
            PlayInterfaceSound("Player Error.wav");
            Value = m_Min;
        }
        if (Value > m_Max)
        {
            PlayInterfaceSound("Player Error.wav");
            Value = m_Max;
        }
    }
    m_pEdit->SetTextFromFloat(Value);
    // Comes last because the command may destroy the spin.
    OnValueChanged();
}

// Code 1 from the edit is a changed value and takes the same path as a step; its other codes go on
// to the parent. A notification from a button makes a step whatever its code. Nothing may be added
// after these calls that uses the spin, which may be gone by then.
void CJSpin::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (!pFrom) return;
    if (pFrom == m_pEdit)
    {
        if (Code == 1)
            OnValueChanged();
        else
            NotifyParent(Code);
    }
    else if (pFrom == m_pUpButton)
    {
        StepValue(m_Step);
    }
    else if (pFrom == m_pDownButton)
    {
        StepValue(-m_Step);
    }
}

// The requested child is ignored: the edit is the only child made active, so typing still reaches
// it after a press on an arrow. Before Init has made the edit, nothing happens.
void CJSpin::ActivateChild(CJWindow*)
{
    if (m_pEdit) CJWindow::ActivateChild(m_pEdit);
}

void CJSpin::SetText(const CJString& Text)
{
    // The window base's constructor sets the caption before the edit exists.
    if (m_pEdit)
        m_pEdit->SetText(Text);
    else
        CJWindow::SetText(Text);
}

const char* CJSpin::GetTextChars()
{
    // The spin's text is that of its edit. The base's own text answers only until the edit exists.
    return m_pEdit ? m_pEdit->GetTextChars() : CJWindow::GetTextChars();
}

const CJString& CJSpin::GetText()
{
    return m_pEdit ? m_pEdit->GetText() : CJWindow::GetText();
}

// Up and down activate the matching button instead of changing the value here, so the step itself
// is left to the button's notification in OnChildNotify.
int CJSpin::OnKeyDown(int Key)
{
    if (Key == kKeyUp || Key == kKeyDown)
    {
        (Key == kKeyUp ? m_pUpButton : m_pDownButton)->Activate();
        return 1;
    }
    return CJWindow::OnKeyDown(Key);
}

int CJSpin::OnMouseWheel(int Delta, const CPoint&)
{
    (Delta > 0 ? m_pUpButton : m_pDownButton)->Activate();
    return 1;
}

int CJSpin::OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor)
{
    if (CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor)) return 1;
    if (!(Buttons & 2)) return 0;
    if (ppCursor) *ppCursor = GetCursorImage(10);
    // Screen y grows downward, so the sign is turned to make an upward drag raise the value: 3
    // pixels up with a step of 1 adds 3. Sideways movement is skipped, as it would run the command
    // without a change.
    if (pDelta && pDelta->y != 0) StepValue(-static_cast<float>(pDelta->y) * m_Step);
    return 1;
}

int CJSpin::ShowToolTip(const CPoint& Point)
{
    if (m_ToolTipText.IsNotEmpty())
    {
        // The base is named explicitly because the spin's own SetToolTip only stores a text and
        // shows nothing.
        CJWindow::SetToolTip(m_ToolTipFlag, -1, m_ToolTipText, -1, -1, 1);
        return 1;
    }
    return CJWindow::ShowToolTip(Point);
}

// --- progress bar ---

CJProgressBar::CJProgressBar(CJWindow* pParent, float Max) : CJProgressBar(pParent, 0.0f, Max) {}

CJProgressBar::CJProgressBar(CJWindow* pParent, float Min, float Max) : CJWindow(pParent, "~CJProgressBar")
{
    // The range must be set before the value, since SetValue divides by it. Starting at Min leaves
    // the bar empty.
    SetRange(Min, Max);
    AutoSize();
    SetValue(Min);
}

void CJProgressBar::AutoSize()
{
    const int Unit = FontHeight(m_pFont) / 5;
    const int Width = m_pFont ? m_pFont->GetTextWidth("XXXXXXXXXXXX") : 0;
    SetSize(Width + 4 * Unit + 2, (m_pFont ? m_pFont->GetLineHeight() : 0) + 4 * Unit + 2);
}

// The filled fraction and the caption are not worked out again here; they follow at the next
// SetValue.
void CJProgressBar::SetRange(float Min, float Max)
{
    m_Min = Min;
    m_Max = Max;
}

// The fraction is not limited to 0 to 1, so a value outside the range is cut only when drawn. With
// a range of 20 to 120, a value of 70 gives 0.5. Without a format the caption stays as it is.
void CJProgressBar::SetValue(float Value)
{
    m_Value = Value;
    // An empty range has no proportion: the bar shows empty rather than an undefined fill.
    m_Fraction = m_Max != m_Min ? (Value - m_Min) / (m_Max - m_Min) : 0.0f;
    if (m_Format.IsEmpty()) return;
    // Works on a copy, so that the placeholders in m_Format are still there for the next value.
    CJString Text(m_Format);
    if (std::strstr(Text.GetpChars(), "%g"))
    {
        Text.SubstituteFloat(Value, 0, 0, 0);
        if (std::strstr(Text.GetpChars(), "%g")) Text.SubstituteFloat(m_Max, 0, 0, 0);
    }
    // The first placeholder takes the value and a second one of the same kind the maximum, both
    // rounded: "%d of %d" with 3.6 and a maximum of 10 gives "4 of 10". The kinds are handled
    // separately, so in a format with one %g and one %d both show the value.
    if (std::strstr(Text.GetpChars(), "%d"))
    {
        Text.SubstituteInt(static_cast<int>(std::round(Value)), 0, 0);
        if (std::strstr(Text.GetpChars(), "%d")) Text.SubstituteInt(static_cast<int>(std::round(m_Max)), 0, 0);
    }
    SetText(Text);
}

void CJProgressBar::Draw(CFrameInterface* pFrame)
{
    const int Unit = FontHeight(m_pFont) / 5;
    const CRect Track(0, 2 * Unit + 1, GetWidth(), GetHeight() - 2 * Unit - 1);
    const float Fill = static_cast<float>(GetWidth() - 2) * m_Fraction;
    // The fill stays within the bar's one-pixel border: a width of 102 at 0.5 fills 50 pixels. A
    // fraction that is not finite counts as 0, because converting it to an integer is undefined.
    // Values below or above the range give an empty or a full bar.
    const int FillWidth = std::max(0, std::min(std::isfinite(Fill) ? static_cast<int>(Fill) : 0, GetWidth() - 2));
    pFrame->FillRect(CRect(1, Track.top + 1, 1 + FillWidth, Track.bottom - 1), m_SelectionColor);
    // Bevel and caption come after the fill, so that it covers neither.
    DrawBevel(m_pFont, pFrame, &Track, 0, 15, 1);
    if (m_Text.IsNotEmpty() && m_pFont)
        m_pFont->DrawText(pFrame, GetWidth() / 2, (GetHeight() - m_pFont->GetLineHeight()) / 2, m_Text, 1);
    CJWindow::Draw(pFrame);
}
