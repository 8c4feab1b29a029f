// CFrameBrowserItem and CFontBrowserItem: how the image browser shows an item of a frame list or of the font list.
#pragma once

#include "editors/ImageBrowserItem.h"

class CFont;
class CFrame;

// A whole frame (not owned) drawn around its hot spot.
class CFrameBrowserItem : public CFrameImageBrowserItemBridge
{
public:
    // Entry Index of the tree's frame list (loaded here when it is not yet).
    CFrameBrowserItem(CDirectoryTree* pTree, int Index);
    // The frame of that name in the global frame list.
    explicit CFrameBrowserItem(const char* Name);
    explicit CFrameBrowserItem(CFrame* pFrame);
};

// The font's letter 'A'. The first entry of a list whose name says "none" shows nothing.
class CFontBrowserItem : public CImageBrowserItemBridge
{
public:
    CFontBrowserItem(CDirectoryTree* pTree, int Index);
    void Draw(CFrameInterface* pDest, const CPoint& At) override;
    void Update(float) override {}
    // Left unchanged without a font.
    void GetRect(CRect* pOut) override;

    CFont* m_pFont = nullptr;
};

void* CreateFrameBrowserItem(CDirectoryTree* pTree, int Index);
void* CreateFontBrowserItem(CDirectoryTree* pTree, int Index);
