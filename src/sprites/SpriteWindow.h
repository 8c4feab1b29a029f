// CSpriteWindow: one sprite shown as a window, sized to its frame and updated with the window tree.
#pragma once

#include "shell/windows/JWindow.h"

class CFrameInterface;
class CSprite;

// The window owns its sprite and draws nothing but it, with the frame's top-left corner at the window's origin.
class CSpriteWindow : public CJWindow
{
public:
    CSpriteWindow(CJWindow* pParent, CSprite* pSprite);
    ~CSpriteWindow() override;

    // Deletes the sprite hosted so far and hosts pSprite (null is allowed and leaves the size as it was).
    void SetSprite(CSprite* pSprite);
    CSprite* GetSprite() const { return m_pSprite; }
    void Update(float Seconds) override;
    void Draw(CFrameInterface* pDest) override;

private:
    CSprite* m_pSprite = nullptr;
};
