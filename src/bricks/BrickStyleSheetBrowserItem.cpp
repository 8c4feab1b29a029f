// CBrickStyleSheetBrowserItem: the live brick of a style sheet, drawn and updated in the image browser.
#include "bricks/BrickStyleSheetBrowserItem.h"

#include "game/BrickStyleSheet.h"
#include "sprites/LayeredSprite.h"

// Shows a style sheet in the image browser by keeping one real brick of it. The constructor has
// the style sheet array create the brick's sprite; drawing, animation and size are then left to
// that sprite. When none was created, nothing is drawn or updated and the rectangle is empty.
CBrickStyleSheetBrowserItem::CBrickStyleSheetBrowserItem(CDirectoryTree* pTree, int Index)
    : CImageBrowserItemBridge(pTree, Index)
{
    m_pSprite = CBrickStyleSheetArray::Instance()->CreateBrick(Index);
}

CBrickStyleSheetBrowserItem::~CBrickStyleSheetBrowserItem()
{
    delete m_pSprite;
}

void CBrickStyleSheetBrowserItem::Draw(CFrameInterface* pDest, const CPoint& At)
{
    if (!m_pSprite) return;
    m_pSprite->SetPosition(CFPoint(static_cast<float>(At.x), static_cast<float>(At.y)));
    m_pSprite->Draw(pDest);
}

void CBrickStyleSheetBrowserItem::Update(float)
{
    if (m_pSprite) m_pSprite->Update();
}

void CBrickStyleSheetBrowserItem::GetRect(CRect* pOut)
{
    if (!m_pSprite)
    {
        *pOut = CRect();
        return;
    }
    m_pSprite->GetFrameRect(pOut);
}

void* CreateBrickStyleSheetBrowserItem(CDirectoryTree* pTree, int Index)
{
    // Cast to the base before the pointer becomes void*, as the base part need not share the whole
    // object's address; whoever converts it back must use the same base type.
    return static_cast<CImageBrowserItemBridge*>(JNEW CBrickStyleSheetBrowserItem(pTree, Index));
}

FileListFunction CBrickStyleSheetArray::GetListFunction()
{
    return &CreateBrickStyleSheetBrowserItem;
}
