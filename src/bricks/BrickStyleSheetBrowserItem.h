// CBrickStyleSheetBrowserItem: a brick style sheet shown in the image browser as a live brick of its kind.
#pragma once

#include "editors/ImageBrowserItem.h"

class CLayeredSprite;

class CBrickStyleSheetBrowserItem : public CImageBrowserItemBridge
{
public:
    CBrickStyleSheetBrowserItem(CDirectoryTree* pTree, int Index);
    ~CBrickStyleSheetBrowserItem() override;

    // Moves the brick's sprite to the point and draws it as it looks in play.
    void Draw(CFrameInterface* pDest, const CPoint& At) override;
    // The brick animates.
    void Update(float Seconds) override;
    // The brick's current frame around its hot spot; empty without a brick.
    void GetRect(CRect* pOut) override;

    CLayeredSprite* m_pSprite = nullptr; // owned, with its brick; null when the style sheet makes no brick
};

void* CreateBrickStyleSheetBrowserItem(CDirectoryTree* pTree, int Index);
