// CFrameOverlayBrowserItem: building the preview of frame-overlay options and refreshing it.
#include "editors/FrameOverlayBrowserItem.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "files/DirectoryTree.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "shell/FrameOverlayOptions.h"

// Shows overlay options by painting them onto a copy of a frame. Rebuild makes the copy in a frame
// this object owns, Update repeats Rebuild whenever its countdown runs out, and Draw and GetRect
// read what the latest build left.
CFrameOverlayBrowserItem::CFrameOverlayBrowserItem(CDirectoryTree* pTree, int Node)
    : CImageBrowserItemBridge(pTree, Node)
{
    Rebuild();
}

CFrameOverlayBrowserItem::~CFrameOverlayBrowserItem()
{
    delete m_pPreviewFrame;
}

void CFrameOverlayBrowserItem::Rebuild()
{
    delete m_pPreviewFrame;
    // The new frame is in place before the checks below, so an early return still leaves a preview
    // whose width Draw can test.
    m_pPreviewFrame = JNEW CFrame;
    ++m_NumBuilds;
    auto* pList = dynamic_cast<CFrameOverlayOptionsList*>(m_pTree ? m_pTree->GetVirtualArray() : nullptr);
    if (!pList || m_Node < 0 || static_cast<unsigned>(m_Node) >= pList->GetNumItems()) return;
    CFrameOverlayOptions* pOptions = pList->GetItem(m_Node);
    if (!pOptions) return;
    int FrameIndex = pOptions->m_FrameToPreviewOn;
    // 0 counts as no choice: the frame named like this node is tried, and a failed search falls
    // back to frame 0.
    if (FrameIndex == 0)
    {
        FrameIndex = g_FrameList.Find(m_pTree->GetNodeName(m_Node), -1);
        if (FrameIndex < 0) FrameIndex = 0;
    }
    if (g_FrameList.GetNumItems() == 0) return;
    CFrame* pSource = g_FrameList.GetItem(FrameIndex);
    if (!pSource) return;
    CRect Rect;
    pSource->GetRect(&Rect);
    if (Rect.Width() <= 0 || Rect.Height() <= 0) return;
    if (!m_pPreviewFrame->Create(Rect.Width(), Rect.Height(), GetGameBitDepth())) return;
    // Moves the source's top left corner to 0,0: a rectangle from -10,-20 to 30,40 gives a 40 by
    // 60 preview, drawn at 10,20.
    m_pPreviewFrame->BlitClipped(pSource, -Rect.left, -Rect.top, &GetBlitNormal());
    pOptions->DrawOverlays(m_pPreviewFrame, nullptr);
}

void CFrameOverlayBrowserItem::Update(float Seconds)
{
    m_RebuildCountdown -= Seconds;
    if (m_RebuildCountdown <= 0.0f)
    {
        // Set afresh, not added to, so a long pause costs one rebuild.
        m_RebuildCountdown = kRebuildSeconds;
        Rebuild();
    }
}

void CFrameOverlayBrowserItem::Draw(CFrameInterface* pDest, const CPoint& At)
{
    if (!m_pPreviewFrame || m_pPreviewFrame->GetWidth() == 0) return;
    pDest->BlitClipped(m_pPreviewFrame, At.x, At.y, &GetBlitNormal());
}

void CFrameOverlayBrowserItem::GetRect(CRect* pOut)
{
    if (m_pPreviewFrame)
        m_pPreviewFrame->GetRect(pOut);
    else
        *pOut = CRect();
}

void* CreateFrameOverlayBrowserItem(CDirectoryTree* pTree, int Node)
{
    return static_cast<CImageBrowserItemBridge*>(JNEW CFrameOverlayBrowserItem(pTree, Node));
}

FileListFunction CFrameOverlayOptionsList::GetListFunction()
{
    return &CreateFrameOverlayBrowserItem;
}
