// CScreenFrame: the frame that stands for the display, and the choice of screen mode.
#pragma once

// STAND-IN: the screen is not built yet (it becomes a frame over the video surface). This holds what the event
// pump asks of it: whether it exists, whether it is in full screen, and switching between window and full screen.
class CScreenFrame
{
public:
    CScreenFrame() = default;
    bool IsFullScreen() const { return m_bFullScreen; }
    void SetFullScreenFlag(bool bFullScreen) { m_bFullScreen = bFullScreen; }

private:
    bool m_bFullScreen = false;
};

// The single screen frame, created on first use.
CScreenFrame* GetScreenFrame();
// Whether the screen frame exists yet; does not create it.
bool IsScreenFrameCreated();
// Sets an 800x600 mode, full screen or in a window; false when no mode could be set.
bool ChooseScreenMode(CScreenFrame* pScreen, bool FullScreen);
