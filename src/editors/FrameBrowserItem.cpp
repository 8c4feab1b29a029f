// CFrameBrowserItem and CFontBrowserItem: the frame and font lists' image-browser items and their makers.
#include "editors/FrameBrowserItem.h"

#include "files/DirectoryTree.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/FrameList.h"

#include <strings.h>

namespace
{
// True when "none" starts at some position of Name, in upper or lower case. Each position is tried
// in turn, so "None" and "(none)" match, and so does "nonet"; an empty name gives false.
bool ContainsNone(const char* Name)
{
    for (const char* p = Name; *p; ++p)
        if (strncasecmp(p, "none", 4) == 0) return true;
    return false;
}
} // namespace

CFrameBrowserItem::CFrameBrowserItem(CDirectoryTree* pTree, int Index) : CFrameImageBrowserItemBridge(pTree, Index)
{
    auto* pList = dynamic_cast<CFrameList*>(pTree ? pTree->GetVirtualArray() : nullptr);
    // The cast above gives null for a missing tree or a list of another type. The sign test comes
    // before the cast to unsigned, which would turn -1 into a huge number.
    if (pList && Index >= 0 && static_cast<unsigned>(Index) < pList->GetNumItems()) m_pFrame = pList->GetItem(Index);
}

CFrameBrowserItem::CFrameBrowserItem(const char* Name) : CFrameImageBrowserItemBridge(nullptr, 0)
{
    m_pFrame = g_FrameList.GetItem(g_FrameList.FindNoFail(Name, -1));
}

CFrameBrowserItem::CFrameBrowserItem(CFrame* pFrame) : CFrameImageBrowserItemBridge(nullptr, 0)
{
    m_pFrame = pFrame;
}

CFontBrowserItem::CFontBrowserItem(CDirectoryTree* pTree, int Index) : CImageBrowserItemBridge(pTree, Index)
{
    auto* pList = dynamic_cast<CFontList*>(pTree ? pTree->GetVirtualArray() : nullptr);
    if (!pList || Index < 0 || static_cast<unsigned>(Index) >= pList->GetNumItems()) return;
    // Entry 0 alone can be the "none" entry. It leaves m_pFont null, which makes Draw do nothing.
    if (Index == 0 && ContainsNone(pList->GetItemName(0))) return;
    m_pFont = pList->GetItem(Index);
}

void CFontBrowserItem::Draw(CFrameInterface* pDest, const CPoint& At)
{
    if (m_pFont) m_pFont->DrawText(pDest, At.x, At.y, "A");
}

void CFontBrowserItem::GetRect(CRect* pOut)
{
    if (m_pFont) *pOut = CRect(0, 0, m_pFont->GetTextWidth(CJString("A")), m_pFont->GetPointSize());
}

void* CreateFrameBrowserItem(CDirectoryTree* pTree, int Index)
{
    // The grid casts this void pointer straight back to CImageBrowserItemBridge*, so the
    // conversion to that base has to happen here, before the type is lost.
    return static_cast<CImageBrowserItemBridge*>(JNEW CFrameBrowserItem(pTree, Index));
}

void* CreateFontBrowserItem(CDirectoryTree* pTree, int Index)
{
    return static_cast<CImageBrowserItemBridge*>(JNEW CFontBrowserItem(pTree, Index));
}

FileListFunction CFrameList::GetListFunction()
{
    return &CreateFrameBrowserItem;
}

FileListFunction CFontList::GetListFunction()
{
    return &CreateFontBrowserItem;
}
