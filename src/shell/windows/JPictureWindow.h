// CJPictureWindow: a menu window that shows a picture at an offset inside it (the font editor's preview).
#pragma once

#include "shell/windows/MenuWindow.h"

class CJPictureWindow : public CMenuWindow
{
public:
    // The picture is not owned (null for none); with one, the window takes its size.
    CJPictureWindow(CJWindow* pParent, CFrame* pPicture, int x, int y);
    ~CJPictureWindow() override = default;

    // The picture with the normal blit, clipped, then the children; the frame and title are not drawn.
    void Draw(CFrameInterface* pFrame) override;
    // The plain window behaviour: neither moved nor resized by the mouse.
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override
    {
        return CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor);
    }

    CFrame* GetPicture() const { return m_pPicture; }
    int GetPictureX() const { return m_X; }
    int GetPictureY() const { return m_Y; }

private:
    CFrame* m_pPicture;
    int m_X;
    int m_Y;
};
