// CJToolPalette: a title-less frame window holding tool buttons behind a grip; CInputCaptureWindow: an invisible
// frame window that keeps the game's keys blocked unless it holds the focus.
#pragma once

#include "shell/windows/JFrameWindow.h"

// Orientation 0 puts the grip at the left edge, 1 at the top.
class CJToolPalette : public CJFrameWindow
{
public:
    CJToolPalette(CJWindow* pParent, int Orientation);
    void Draw(CFrameInterface* pFrame) override;
    int GetClientTop() override;
    int GetClientLeft() override;
    void DrawFrameBackground(CFrameInterface* pFrame) override;

private:
    int m_Orientation;
};

class CInputCaptureWindow : public CJFrameWindow
{
public:
    explicit CInputCaptureWindow(CJWindow* pParent);
    ~CInputCaptureWindow() override;
    void SetFocus(bool Focus) override;
    virtual void OnCaptureHook() {}
};
