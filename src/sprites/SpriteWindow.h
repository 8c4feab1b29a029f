// CSpriteWindow: one sprite shown as a window, sized to its frame and updated with the window tree.
#pragma once

#include "foundation/Types.h"

class CFrameInterface;
class CSprite;

// STAND-IN: the window toolkit (CJWindow) is not built yet. This holds the sprite hosting (ownership, placement of
// the frame's top-left corner at the origin, the size, update and draw); deriving from CJWindow with the parent and
// the text "~SpriteWindow", and resizing through CJWindow::SetSize, come with the toolkit.
class CSpriteWindow
{
public:
    explicit CSpriteWindow(CSprite* pSprite);
    ~CSpriteWindow();
    CSpriteWindow(const CSpriteWindow&) = delete;
    CSpriteWindow& operator=(const CSpriteWindow&) = delete;

    // Deletes the sprite hosted so far and hosts pSprite (null is allowed and leaves the size as it was).
    void SetSprite(CSprite* pSprite);
    CSprite* GetSprite() const { return m_pSprite; }
    void Update();
    void Draw(CFrameInterface* pDest);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    void SetSize(int Width, int Height);

    CSprite* m_pSprite = nullptr;
    int m_Width = 0;
    int m_Height = 0;
};
