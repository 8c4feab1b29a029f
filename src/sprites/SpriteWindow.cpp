// CSpriteWindow: hosting, placing, updating and drawing one sprite.
#include "sprites/SpriteWindow.h"

#include "foundation/Rect.h"
#include "sprites/Sprite.h"

// Owns one sprite and passes the window's update and draw on to it; hosting a sprite also places
// it and sizes the window.
CSpriteWindow::CSpriteWindow(CJWindow* pParent, CSprite* pSprite) : CJWindow(pParent, "~SpriteWindow")
{
    SetSprite(pSprite);
}

CSpriteWindow::~CSpriteWindow()
{
    delete m_pSprite;
    m_pSprite = nullptr;
}

void CSpriteWindow::SetSprite(CSprite* pSprite)
{
    // Without this test, setting the hosted sprite again would delete it and keep the dangling
    // pointer.
    if (pSprite == m_pSprite) return;
    delete m_pSprite;
    m_pSprite = pSprite;
    if (!pSprite) return;
    CRect Rect;
    pSprite->GetFrameRect(&Rect);
    // A frame rectangle starting at (-12, -8) puts the sprite at (12, 8).
    pSprite->SetPosition(CFPoint(static_cast<float>(-Rect.left), static_cast<float>(-Rect.top)));
    SetSize(Rect.Width(), Rect.Height());
}

void CSpriteWindow::Update(float Seconds)
{
    if (m_pSprite) m_pSprite->Update();
    // Last: a window asked to close is deleted here.
    CJWindow::Update(Seconds);
}

void CSpriteWindow::Draw(CFrameInterface* pDest)
{
    if (m_pSprite) m_pSprite->Draw(pDest);
}
