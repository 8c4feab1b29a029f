// The screen settings of the options file: applying them at start-up, changing the video mode, and the video
// options dialog with its brightness slider and pixel-format page.
#pragma once

#include "shell/windows/MenuWindow.h"

class CJButton;
class CJSlider;
class CJStatic;
class CJTabControl;

// Writes "Screen Width" and "Screen Height" back as read (their values choose nothing), remembers "Screen Bit
// Depth" (or "/ScreenBitDepth" of the command line, which counts only as 8, 16, 24 or 32), sets the game's frame
// depth (16 when KeepDefaultDepth, else the remembered depth), opens the screen full screen or in a window as
// "Full Screen" says and hands it "Screen Brightness" (1.0 when not a number). Answers whether a mode is set.
bool ApplyScreenSettings(int KeepDefaultDepth);
// The depth ApplyScreenSettings remembered (16 before it ran).
int GetRememberedScreenDepth();
// Sets the video mode (Depth 0: the remembered depth; 24 that fails tries 32); when no mode can be had the program
// ends with status -1 after "Couldn't set resolution".
void ChangeScreenMode(int Width, int Height, int Depth);
// Changes the mode, lets the game rebuild for it and stores the screen's size.
void SetScreenSize(int Width, int Height);
void SetScreenSize800x600();
void SetScreenSize640x480();
void EnsureScreenSize640x480();

// "General" holds the brightness slider (0..100: brightness 1.0..1.5); "Info" tells the pixel format in 16-bit
// modes and where the back buffers are. A derived dialog adds its controls to the pages, then PlaceDoneButton.
class CVideoOptions : public CMenuWindow
{
public:
    explicit CVideoOptions(CJWindow* pParent);
    ~CVideoOptions() override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    // " Done " again below the tab control, centred.
    void PlaceDoneButton();

    CJSlider* GetBrightnessSlider() const { return m_pBrightnessSlider; }
    CJWindow* GetGeneralPage() const { return m_pGeneralPage; }
    CJWindow* GetInfoPage() const { return m_pInfoPage; }
    CJTabControl* GetTabControl() const { return m_pTabControl; }
    CJButton* GetDoneButton() const { return m_pDone; }
    // Null outside 16-bit modes.
    CJStatic* GetPixelFormatText() const { return m_pPixelFormatText; }
    CJStatic* GetBackBufferText() const { return m_pBackBufferText; }

protected:
    CJStatic* m_pBrightnessLabel = nullptr;
    CJSlider* m_pBrightnessSlider = nullptr;
    CJTabControl* m_pTabControl = nullptr;
    CJWindow* m_pGeneralPage = nullptr;
    CJWindow* m_pInfoPage = nullptr;
    CJStatic* m_pBackBufferLabel = nullptr;
    CJStatic* m_pBackBufferText = nullptr;
    CJStatic* m_pPixelFormatLabel = nullptr;
    CJStatic* m_pPixelFormatText = nullptr;
    CJButton* m_pDone = nullptr;
};
