// CWindowedBrowsableImage: making the item from a list, sizing, drawing, clicks and the tooltip.
#include "editors/WindowedBrowsableImage.h"

#include "editors/ImageBrowserItem.h"
#include "frames/FrameInterface.h"
#include "object/FileListList.h"
#include "object/ObjectFileArray.h"

// Wraps one browser item in a window, which owns it and passes drawing, updates and clicks to it.
// The list constructors look up the list's registered factory, make the item and hand it to
// SetImage, which sizes the window and sets the origin. Drawing and hit testing both take the
// item's position from GetItemPoint, so a click lands where the picture is seen.
CWindowedBrowsableImage::CWindowedBrowsableImage(CJWindow* pParent) : CJWindow(pParent, "~CWindowedBrowsableImage")
{
    // Alpha 0 makes Draw leave out the fill until SetBackground gives a visible colour.
    m_BackgroundColor = CColor(0, 0, 0, 0);
}

CWindowedBrowsableImage::CWindowedBrowsableImage(CJWindow* pParent, CObjectFileArray* pList, int Index)
    : CWindowedBrowsableImage(pParent)
{
    SetImageFromList(pList, Index);
}

CWindowedBrowsableImage::CWindowedBrowsableImage(CJWindow* pParent, CObjectFileArray* pList, const char* Name)
    : CWindowedBrowsableImage(pParent)
{
    // A negative index from the search is turned away by SetImageFromList, which leaves the window
    // empty.
    if (pList) SetImageFromList(pList, pList->Find(Name, -1));
}

CWindowedBrowsableImage::~CWindowedBrowsableImage()
{
    delete m_pItem;
}

void CWindowedBrowsableImage::SetImageFromList(CObjectFileArray* pList, int Index)
{
    if (!pList || Index < 0) return;
    CFileListListItem* pEntry = GetFileListList()->FindItem(pList);
    if (!pEntry || !pEntry->pListFunction) return;
    CDirectoryTree* pTree = pList->GetDirectoryTree();
    // The factory is called only with an index inside the list. What it returns is cast unchecked,
    // so a list shown here must have a factory that makes CImageBrowserItemBridge objects.
    if (static_cast<unsigned>(Index) >= pList->GetNumItems()) return;
    SetImage(static_cast<CImageBrowserItemBridge*>(pEntry->pListFunction(pTree, Index)));
}

void CWindowedBrowsableImage::SetImage(CImageBrowserItemBridge* pItem)
{
    // The old item goes first, so pItem must not be the one already held.
    delete m_pItem;
    m_pItem = pItem;
    if (!m_pItem) return;
    m_pItem->GetRect(&m_ItemRect);
    if (m_ItemRect.right > -9999 && m_ItemRect.bottom > -9999)
    {
        SetSize(m_ItemRect.Width(), m_ItemRect.Height());
        // A rectangle from (-20, -10) to (30, 40) gives a 50 x 50 window with the origin at (20,
        // 10).
        m_Origin = CPoint(-m_ItemRect.left, -m_ItemRect.top);
    }
    else
    {
        SetSize(300, 300);
        m_Origin = CPoint(150, 150);
    }
}

void CWindowedBrowsableImage::SetToolTip(const CJString& Text, int Placement)
{
    m_ToolTipText = Text;
    m_ToolTipPlacement = Placement;
}

CPoint CWindowedBrowsableImage::GetItemPoint() const
{
    // Straight after SetImage the surplus is 0. If that 50-wide window grows to 80, dx is 15 and
    // the origin moves from 20 to 35.
    const int dx = m_bCenterHorizontally ? (GetWidth() - m_ItemRect.Width()) / 2 : 0;
    const int dy = m_bCenterVertically ? (GetHeight() - m_ItemRect.Height()) / 2 : 0;
    return CPoint(m_Origin.x + dx, m_Origin.y + dy);
}

void CWindowedBrowsableImage::Draw(CFrameInterface* pFrame)
{
    if (m_BackgroundColor.GetAlpha() != 0) pFrame->FillRect(0, 0, GetWidth(), GetHeight(), m_BackgroundColor);
    if (m_pItem) m_pItem->Draw(pFrame, GetItemPoint());
    CJWindow::Draw(pFrame);
}

void CWindowedBrowsableImage::Update(float Seconds)
{
    if (m_pItem) m_pItem->Update(Seconds);
    CJWindow::Update(Seconds);
}

int CWindowedBrowsableImage::OnMouseDown(int Button, const CPoint& Point)
{
    if (CJWindow::OnMouseDown(Button, Point)) return 1;
    const CPoint At = GetItemPoint();
    // Screen position to window position, plus scrolling, minus the item's origin: x 130 in a
    // window at 100 with the item at 20 gives 10.
    const CPoint Local(Point.x - m_AbsoluteRect.left + GetScrollX() - At.x,
                       Point.y - m_AbsoluteRect.top + GetScrollY() - At.y);
    if (m_pItem && m_pItem->OnClick(Button, Local)) return 1;
    if (m_bNotifyOnClick && Button == 0)
    {
        NotifyParent(0);
        return 1;
    }
    return 0;
}

int CWindowedBrowsableImage::ShowToolTip(const CPoint& Point)
{
    if (m_ToolTipText.IsEmpty()) return CJWindow::ShowToolTip(Point);
    // The base class must be named, because this class's own two-argument SetToolTip hides it.
    CJWindow::SetToolTip(m_ToolTipPlacement, m_ToolTipText, -1, -1);
    return 1;
}
