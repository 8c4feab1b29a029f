// CColorPickerWindow: a small window for choosing a colour in hue, lightness and saturation, writing each pick into
// an attached colour; its hue-by-saturation gradient and the swatch of the chosen colour.
#pragma once

#include "frames/Color.h"
#include "shell/windows/JFrameWindow.h"

class CFrame;
class CJSlider;
class CJStatic;

// HLS to RGB: hue in degrees, lightness and saturation 0 to 1; channels truncated to bytes, alpha 255.
CColor HlsToColor(float Hue, float Lightness, float Saturation);

// A 256 x 128 picture: hue from left to right, saturation from grey at the top to full at the bottom, at one
// lightness. Dragging with the left button picks a hue and a saturation and tells the parent (code 1).
class CHueGradientControl : public CJWindow
{
public:
    explicit CHueGradientControl(CJWindow* pParent);
    ~CHueGradientControl() override;

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    CSequence* GetCursor(const CPoint& Point) override;

    void Render();
    void SetLightness(float Lightness);
    CFrame* GetPicture() const { return m_pPicture; }

    CFrame* m_pPicture;
    float m_Hue = 0.0f;
    float m_Saturation = 0.0f;
    float m_Lightness = 0.5f;
    int m_ShowPicture = 1;
};

// The chosen colour, filled and outlined.
class CSelectedColorControl : public CJWindow
{
public:
    explicit CSelectedColorControl(CJWindow* pParent);
    void Draw(CFrameInterface* pFrame) override;

    CColor m_Color{255, 255, 255, 255};
};

// Closes with the object editor that opened it, so its target never outlives the edited object; closing it asks
// that editor to show the colour again.
class CColorPickerWindow : public CJFrameWindow
{
public:
    explicit CColorPickerWindow(CJWindow* pParent);
    ~CColorPickerWindow() override;

    void OnChildNotify(CJWindow* pFrom, int Code) override;

    // The colour the picks are written into (not owned); the swatch shows it at once.
    void Attach(CColor* pTarget);
    void SetHueSaturation(float Hue, float Saturation);
    CColor GetColor() const;
    // The object editor whose rebuild follows the picker's closing (0: none).
    void SetOwnerSerial(unsigned Serial) { m_OwnerSerial = Serial; }

    CJStatic* m_pHueText;
    CJStatic* m_pSaturationText;
    CJStatic* m_pLightnessText;
    CJSlider* m_pLightnessSlider;
    CHueGradientControl* m_pGradient;
    CSelectedColorControl* m_pSwatch;
    CColor* m_pTarget = nullptr;

private:
    unsigned m_OwnerSerial = 0;
};

// The open picker, or null.
extern CColorPickerWindow* g_pOpenColorPicker;
