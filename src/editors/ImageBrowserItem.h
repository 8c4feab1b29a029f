// Image-browser items: the adapter that shows one entry of a list as a picture, and the three general kinds.
#pragma once

#include "foundation/JString.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"

class CDirectoryTree;
class CFont;
class CFrame;
class CFrameInterface;

// One entry of a list as something to draw, animate and click. The origin is the item's hot spot: the rectangle
// may reach into negative coordinates, and hosts use it for layout and hit tests only.
class CImageBrowserItemBridge
{
public:
    CImageBrowserItemBridge(CDirectoryTree* pTree, int Node) : m_pTree(pTree), m_Node(Node) {}
    virtual ~CImageBrowserItemBridge() = default;
    CImageBrowserItemBridge(const CImageBrowserItemBridge&) = delete;
    CImageBrowserItemBridge& operator=(const CImageBrowserItemBridge&) = delete;

    virtual void Draw(CFrameInterface* pDest, const CPoint& At) = 0;
    virtual void Update(float Seconds) = 0;
    // 1 when the item took the click (Point relative to its origin), 0 to leave it to the host.
    virtual int OnClick(int, const CPoint&) { return 0; }
    virtual void GetRect(CRect* pOut) = 0;

    CDirectoryTree* m_pTree; // the list's tree, not owned; null for an item made directly from an asset
    int m_Node;              // the entry's node; for a leaf its index in the list
};

// Draws nothing; a row-wide, zero-high rectangle so a list without pictures reads as a list of names.
class CNoImageBrowserItemBridge : public CImageBrowserItemBridge
{
public:
    using CImageBrowserItemBridge::CImageBrowserItemBridge;
    void Draw(CFrameInterface*, const CPoint&) override {}
    void Update(float) override {}
    void GetRect(CRect* pOut) override { *pOut = CRect(0, 0, 1000, 0); }
};

// A whole frame (not owned) with the colour-key blit.
class CFrameImageBrowserItemBridge : public CImageBrowserItemBridge
{
public:
    using CImageBrowserItemBridge::CImageBrowserItemBridge;
    void Draw(CFrameInterface* pDest, const CPoint& At) override;
    void Update(float) override {}
    void GetRect(CRect* pOut) override;

    CFrame* m_pFrame = nullptr;
};

// A line of text, left-aligned in a font (not owned); as tall as the font's point size whatever the text.
class CTextImageBrowserItemBridge : public CImageBrowserItemBridge
{
public:
    using CImageBrowserItemBridge::CImageBrowserItemBridge;
    void Draw(CFrameInterface* pDest, const CPoint& At) override;
    void Update(float) override {}
    void GetRect(CRect* pOut) override;

    CJString m_Text;
    CFont* m_pFont = nullptr;
};

// The factory of the no-image kind, for lists that have none of their own.
CImageBrowserItemBridge* CreateNoImageBrowserItem(CDirectoryTree* pTree, int Node);
