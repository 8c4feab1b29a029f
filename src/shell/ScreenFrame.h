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

    // STAND-IN: Blit is CFrame's: it neither lists the rectangles to update on the display nor draws with the
    // brightness-adjusting blit type while the brightness differs from 1.0.

    // The brightness the screen's copy applies: its fade level times its brightness setting, 1.0 when neither
    // dims the picture. STAND-IN: fading and the brightness setting come with the screen; always 1.0.
    float GetBrightness() const { return 1.0f; }

private:
    bool m_bFullScreen = false;
};

// The single screen frame, created on first use.
CScreenFrame* GetScreenFrame();
// Whether the screen frame exists yet; does not create it.
bool IsScreenFrameCreated();
// Sets an 800x600 mode, full screen or in a window; false when no mode could be set.
bool ChooseScreenMode(CScreenFrame* pScreen, bool FullScreen);
