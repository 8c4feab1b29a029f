// CScreenFrame: the frame that stands for the display, and the choice of screen mode.
#pragma once

#include "frames/Frame.h"

// The display as a frame, registered with the class list like any other frame so that it can be created by name
// and recognised by IsA. STAND-IN: the screen is not built yet (a frame over the video surface); this holds what
// the event pump asks of it: whether it exists, whether it is in full screen, and switching modes.
class CScreenFrame : public CFrame
{
    DECLARE_CLASS_INFO(CScreenFrame)
    static void DeclareProperties() {}

public:
    CScreenFrame() = default;
    bool IsFullScreen() const { return m_bFullScreen; }
    void SetFullScreenFlag(bool bFullScreen) { m_bFullScreen = bFullScreen; }

    // Presenting with the global normal type applies the brightness (and the fade): a gamma-corrected type, or the
    // 5-5-5 conversion on a 5-5-5 surface, takes its place. Other blit types draw unchanged.
    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override;
    // The brightness (1.0 = unchanged); negative values become 0 and NaN 1.0.
    void SetGamma(float Gamma);
    float GetGamma() const { return m_Gamma; }
    // STAND-IN: screen fades come with the screen; the level is always 1.0 (not faded).
    float GetFadeLevel() const { return 1.0f; }
    // Whether the video surface's 16-bit pixels are 5-5-5 (its green mask is not 6 bits wide).
    bool IsSurface555() const { return m_bSurface555; }
    void SetSurface555(bool b555) { m_bSurface555 = b555; }

private:
    bool m_bFullScreen = false;
    bool m_bSurface555 = false;
    float m_Gamma = 1.0f;
};

// "Screen Brightness" of the options file (default 1.0), kept within 0..4 so that no stored value can push the
// brightness arithmetic out of range.
float ReadScreenBrightnessSetting();

// The single screen frame, created on first use.
CScreenFrame* GetScreenFrame();
// Whether the screen frame exists yet; does not create it.
bool IsScreenFrameCreated();
// Sets an 800x600 mode, full screen or in a window; false when no mode could be set.
bool ChooseScreenMode(CScreenFrame* pScreen, bool FullScreen);
