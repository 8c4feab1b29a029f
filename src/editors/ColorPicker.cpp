// The colour picker: HLS conversion, the gradient and swatch controls and the picker window.
#include "editors/ColorPicker.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "editors/ObjectEditor.h"
#include "frames/Frame.h"
#include "frames/Palette.h"
#include "shell/windows/JSlider.h"
#include "shell/windows/JStatic.h"

// Lets the user pick a colour by dragging over a hue and saturation picture whose lightness comes
// from a slider. The gradient control holds the three values that GetColor converts. A drag stores
// hue and saturation there and then notifies the window with code 1, and the window updates the
// texts, the swatch and the attached colour. Moving the slider sends a new lightness to the
// gradient, which renders its picture again. The global pointer is set by the window's constructor
// and cleared by its destructor.
CColorPickerWindow* g_pOpenColorPicker = nullptr;

namespace
{
u32 ToByte(float Channel)
{
    const float Value = Channel * 255.0f;
    // Written as a negated test so that NaN, which fails every comparison, also gives 0 instead of
    // reaching the cast. A channel of 0.5 becomes 127.5 and is cut to 127.
    if (!(Value > 0.0f)) return 0;
    return Value >= 255.0f ? 255u : static_cast<u32>(Value);
}

void AddAt(CJWindow* pParent, CJWindow* pChild, int Placement, CJWindow* pReference = nullptr)
{
    pParent->AddChild(pChild, Placement, pReference, CJWindow::kDefault, CJWindow::kDefault, 0);
}
} // namespace

CColor HlsToColor(float Hue, float Lightness, float Saturation)
{
    float Red, Green, Blue;
    // CPalette takes saturation before lightness, the reverse of this function's own parameter
    // order.
    CPalette::HSLToRGB(Hue, Saturation, Lightness, Red, Green, Blue);
    CColor Colour(0, 0, 0, 255);
    Colour.Set(ToByte(Red), ToByte(Green), ToByte(Blue), 255);
    return Colour;
}

// ---------------------------------------------------------------------------------------------------------------
// CHueGradientControl

CHueGradientControl::CHueGradientControl(CJWindow* pParent) : CJWindow(pParent, "~CHueGradientControl")
{
    m_pPicture = JNEW CFrame;
    m_pPicture->Create(256, 128, GetGameBitDepth());
    SetSize(256, 128);
    // The picture needs its first rendering here, because SetLightness does nothing when given the
    // initial lightness.
    Render();
}

CHueGradientControl::~CHueGradientControl()
{
    delete m_pPicture;
}

void CHueGradientControl::Render()
{
    const int Width = static_cast<int>(m_pPicture->GetWidth()), Height = static_cast<int>(m_pPicture->GetHeight());
    for (int y = 0; y < Height; ++y)
    {
        // Dividing by the last index, not the size, lets the edges reach the full range: row 127
        // of 128 gives a saturation of exactly 1, and column 255 of 256 gives 360 degrees.
        const float Saturation = static_cast<float>(y) / static_cast<float>(Height - 1);
        for (int x = 0; x < Width; ++x)
        {
            const float Hue = static_cast<float>(x) / static_cast<float>(Width - 1) * 360.0f;
            m_pPicture->SetPixel(x, y, HlsToColor(Hue, m_Lightness, Saturation));
        }
    }
}

void CHueGradientControl::SetLightness(float Lightness)
{
    // A rendering converts all 32768 pixels, so an unchanged lightness is skipped.
    if (Lightness == m_Lightness) return;
    m_Lightness = Lightness;
    Render();
}

void CHueGradientControl::Draw(CFrameInterface* pFrame)
{
    if (m_ShowPicture)
    {
        CRect Source(0, 0, static_cast<int>(m_pPicture->GetWidth()), static_cast<int>(m_pPicture->GetHeight()));
        CRect Dest = Source;
        pFrame->Blit(m_pPicture, &Source, &Dest, &GetBlitNormal());
    }
    // Drawn after the picture, which would otherwise cover the outline.
    pFrame->DrawRect(CRect(0, 0, GetWidth(), GetHeight()), m_FrameColor);
    CJWindow::Draw(pFrame);
}

int CHueGradientControl::OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor)
{
    const CRect& Area = m_AbsoluteRect;
    const bool bInside = Point.x >= Area.left && Point.x < Area.right && Point.y >= Area.top && Point.y < Area.bottom;
    if (!(Buttons & 1) || !bInside) return CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor);
    // The offset is divided by the full width, so a point 64 pixels into a 256 pixel area gives 90
    // degrees. As the right and bottom edges count as outside, hue stays below 360 and saturation
    // below 1.
    m_Hue = static_cast<float>(Point.x - Area.left) / static_cast<float>(Area.Width()) * 360.0f;
    m_Saturation = static_cast<float>(Point.y - Area.top) / static_cast<float>(Area.Height());
    if (ppCursor) *ppCursor = GetCursorImage(6);
    // The parent reads hue and saturation back from this control, so both must be stored before
    // this call.
    NotifyParent(1);
    return 1;
}

CSequence* CHueGradientControl::GetCursor(const CPoint&)
{
    return GetCursorImage(4);
}

// ---------------------------------------------------------------------------------------------------------------
// CSelectedColorControl

CSelectedColorControl::CSelectedColorControl(CJWindow* pParent) : CJWindow(pParent, "~CSelectedColorControl")
{
    SetSize(20, 20);
}

void CSelectedColorControl::Draw(CFrameInterface* pFrame)
{
    const CRect Area(0, 0, GetWidth(), GetHeight());
    pFrame->FillRect(Area, m_Color);
    pFrame->DrawRect(Area, m_FrameColor);
}

// ---------------------------------------------------------------------------------------------------------------
// CColorPickerWindow

CColorPickerWindow::CColorPickerWindow(CJWindow* pParent) : CJFrameWindow(pParent, CJString("Color"))
{
    AddCloseButton();
    m_pHueText = JNEW CJStatic(this, "0");
    m_pSaturationText = JNEW CJStatic(this, "0");
    m_pLightnessText = JNEW CJStatic(this, "0");
    for (CJStatic* pText : {m_pHueText, m_pSaturationText, m_pLightnessText})
        pText->SetJustification(1);
    AddAt(this, m_pHueText, kPlaceTopLeft);
    AddAt(this, m_pSaturationText, kPlaceRightOfPrevious);
    AddAt(this, m_pLightnessText, kPlaceRightOfPrevious);
    m_pGradient = JNEW CHueGradientControl(this);
    AddAt(this, m_pGradient, kPlaceBelowReference, m_pHueText);
    m_pLightnessSlider = JNEW CJSlider(this, 129, 0);
    AddAt(this, m_pLightnessSlider, kPlaceBelowReference, m_pGradient);
    // Position 64 times the 1/128 used in OnChildNotify is 0.5, the gradient's initial lightness.
    m_pLightnessSlider->SetValue(64, 1);
    m_pSwatch = JNEW CSelectedColorControl(this);
    AddAt(this, m_pSwatch, kPlaceRightOfReference, m_pGradient);
    // GetColor reads the gradient, which must therefore exist by now. Its initial values give a
    // middle grey.
    m_pSwatch->m_Color = GetColor();
    AddAt(this, JNEW CJStatic(this, "Drag "), kPlaceBelowReference, m_pLightnessSlider);
    m_pHueText->SetJustification(0);
    // Puts the right edge at x = 640. This comes before LoadSettings so that it cannot override a
    // position restored there.
    SetPosition(640 - GetWidth(), 0);
    LoadSettings("ColorPickerWindow", 0);
    g_pOpenColorPicker = this;
}

CColorPickerWindow::~CColorPickerWindow()
{
    // Another picker may have been opened since and taken over the global, so it is cleared only
    // if it still points here.
    if (g_pOpenColorPicker == this) g_pOpenColorPicker = nullptr;
    // The sheet shows the picked colour once it is rebuilt.
    if (m_OwnerSerial && g_pOpenObjectEditor && g_pOpenObjectEditor->GetSerial() == m_OwnerSerial)
        g_pOpenObjectEditor->OnValueChanged();
}

void CColorPickerWindow::Attach(CColor* pTarget)
{
    // The pointer is kept and written through on later picks, so the colour must outlive the
    // attachment. Null detaches it and leaves the swatch as it was.
    m_pTarget = pTarget;
    if (pTarget) m_pSwatch->m_Color = *pTarget;
}

void CColorPickerWindow::SetHueSaturation(float Hue, float Saturation)
{
    m_pHueText->SetTextFromInt(static_cast<int>(Hue));
    // Saturation is shown on a scale of 0 to 255, so 0.5 appears as 127, while hue is shown in
    // whole degrees.
    m_pSaturationText->SetTextFromInt(static_cast<int>(Saturation * 255.0f));
    m_pGradient->m_Hue = Hue;
    m_pGradient->m_Saturation = Saturation;
}

CColor CColorPickerWindow::GetColor() const
{
    return HlsToColor(m_pGradient->m_Hue, m_pGradient->m_Lightness, m_pGradient->m_Saturation);
}

void CColorPickerWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code == 1 && pFrom && pFrom == m_pGradient)
    {
        SetHueSaturation(m_pGradient->m_Hue, m_pGradient->m_Saturation);
        m_pSwatch->m_Color = GetColor();
        if (m_pTarget) *m_pTarget = m_pSwatch->m_Color;
    }
    else if (Code == 1 && pFrom && pFrom == m_pLightnessSlider)
    {
        // Multiplying by 1/128 turns slider position 96 into a lightness of 0.75, shown as 191.
        const float Lightness = static_cast<float>(m_pLightnessSlider->GetValue()) * 0.0078125f;
        m_pGradient->SetLightness(Lightness);
        m_pLightnessText->SetTextFromInt(static_cast<int>(Lightness * 255.0f));
    }
    // The base class receives every notification, including those handled above.
    CJFrameWindow::OnChildNotify(pFrom, Code);
}
