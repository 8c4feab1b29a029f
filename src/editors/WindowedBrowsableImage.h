// CWindowedBrowsableImage: one image-browser item shown and animated as an ordinary control inside a window.
#pragma once

#include "foundation/JString.h"
#include "shell/windows/JWindow.h"

class CImageBrowserItemBridge;
class CObjectFileArray;

// Clicks go to the item first; an unhandled left click is reported to the parent with code 0.
class CWindowedBrowsableImage : public CJWindow
{
public:
    explicit CWindowedBrowsableImage(CJWindow* pParent);
    // The entry Index of pList made by the list's item factory; empty when the list is not registered, has no
    // factory or Index is not one of its entries.
    CWindowedBrowsableImage(CJWindow* pParent, CObjectFileArray* pList, int Index);
    CWindowedBrowsableImage(CJWindow* pParent, CObjectFileArray* pList, const char* Name);
    ~CWindowedBrowsableImage() override;

    // Takes the item (null for none) and deletes the old one. The window takes the item's size with its origin
    // where the rectangle puts it; a rectangle with right or bottom at -9999 or below gives 300 x 300 around the
    // centre.
    void SetImage(CImageBrowserItemBridge* pItem);
    CImageBrowserItemBridge* GetImage() const { return m_pItem; }
    void SetToolTip(const CJString& Text, int Placement);
    const CJString& GetToolTipText() const { return m_ToolTipText; }
    void SetBackground(const CColor& Colour) { m_BackgroundColor = Colour; }

    void Draw(CFrameInterface* pFrame) override;
    void Update(float Seconds) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int ShowToolTip(const CPoint& Point) override;

    // Where the item's origin goes in window coordinates, after centring.
    CPoint GetItemPoint() const;

    int m_bCenterVertically = 1;
    int m_bCenterHorizontally = 1;
    int m_bNotifyOnClick = 1;

private:
    void SetImageFromList(CObjectFileArray* pList, int Index);

    CImageBrowserItemBridge* m_pItem = nullptr;
    CRect m_ItemRect;
    CPoint m_Origin;
    CJString m_ToolTipText;
    int m_ToolTipPlacement = 0;
};
