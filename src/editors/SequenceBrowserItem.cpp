// CSequenceBrowserItem: animating, stepping, drawing with markers and editing a frame's coordinate by click.
#include "editors/SequenceBrowserItem.h"

#include "files/DirectoryTree.h"
#include "foundation/Debug.h"
#include "foundation/VirtualArray.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"

// Plays a sequence in the image browser and lets its coordinates be set by clicking. The shared
// state is m_Position, a playhead in frames with a fraction: Update advances it while playing, the
// step methods move it to whole frames, and drawing, clicking and measuring cut it down to a frame
// index. A click stores the point that Draw then marks. Without a sequence the item draws nothing,
// ignores clicks and reports an empty rectangle.
CSequenceBrowserItem::CSequenceBrowserItem(CDirectoryTree* pTree, int Index) : CImageBrowserItemBridge(pTree, Index)
{
    CVirtualArray* pList = pTree ? pTree->GetVirtualArray() : nullptr;
    // The index is checked before the list is asked for the object. An entry that is not a
    // sequence makes the cast give null, which leaves the item empty.
    if (pList && Index >= 0 && static_cast<unsigned>(Index) < pList->GetNumItems())
        m_pSequence = dynamic_cast<CSequence*>(pList->GetItemObject(Index));
}

CSequenceBrowserItem::CSequenceBrowserItem(CSequence* pSequence)
    : CImageBrowserItemBridge(nullptr, 0), m_pSequence(pSequence)
{
}

void CSequenceBrowserItem::Update(float Seconds)
{
    if (!m_bPlaying || !m_pSequence) return;
    const float NumFrames = static_cast<float>(m_pSequence->GetTotalFrames());
    // At 10 frames per second, a step of 0.25 seconds moves the playhead by 2.5 frames.
    m_Position += m_pSequence->GetFramesPerSecond() * Seconds;
    if (NumFrames <= 0.0f) // nothing to wrap over
    {
        m_Position = 0.0f;
        return;
    }
    // Subtracting instead of resetting keeps the fraction, and the loop copes with steps longer
    // than the sequence: with 8 frames, 19.5 becomes 11.5 and then 3.5.
    while (m_Position >= NumFrames)
        m_Position -= NumFrames;
}

void CSequenceBrowserItem::StepBack()
{
    if (!m_pSequence) return;
    // The fraction is dropped first, so 3.7 goes to 2. From 0.4 the result is -1, which wraps to
    // the last frame.
    m_Position = static_cast<float>(static_cast<int>(m_Position)) - 1.0f;
    if (m_Position < 0.0f) m_Position = static_cast<float>(m_pSequence->GetTotalFrames()) - 1.0f;
}

void CSequenceBrowserItem::StepForward()
{
    if (!m_pSequence) return;
    m_Position = static_cast<float>(static_cast<int>(m_Position)) + 1.0f;
    // Stepping on from the last frame returns to the first: with 8 frames, 7 becomes 8 and then 0.
    if (m_Position >= static_cast<float>(m_pSequence->GetTotalFrames())) m_Position = 0.0f;
}

namespace
{
// A 3 x 3 block: white in the middle, black around.
void DrawMarker(CFrameInterface* pDest, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            pDest->SetPixel(x + dx, y + dy, (dx == 0 && dy == 0) ? g_OpaqueWhite : g_OpaqueBlack);
}

bool InsideFrame(CFrameInterface* pDest, int x, int y)
{
    CRect Rect;
    pDest->GetRect(&Rect);
    // The whole 3 x 3 block has to fit, not just its centre: in a destination from 0 to 100, x may
    // run from 1 to 98.
    return x - 1 >= Rect.left && y - 1 >= Rect.top && x + 1 < Rect.right && y + 1 < Rect.bottom;
}

u32 FrameIndex(float Position)
{
    // Converting a negative float to unsigned is undefined, and StepBack leaves -1 on a sequence
    // without frames, so such positions give index 0.
    return Position > 0.0f ? static_cast<u32>(Position) : 0u;
}
} // namespace

void CSequenceBrowserItem::Draw(CFrameInterface* pDest, const CPoint& At)
{
    if (!m_pSequence) return;
    m_pSequence->PrepareToDraw();
    const u32 Index = FrameIndex(m_Position);
    if (CFrame* pFrame = m_pSequence->GetFrame(Index))
    {
        CRect Rect;
        pFrame->GetRect(&Rect);
        if (Rect.Width() > 0 && Rect.Height() > 0) pDest->BlitClipped(pFrame, At.x, At.y, m_pSequence->GetBlitType());
    }
    // The markers are set pixel by pixel, so they are kept inside the destination.
    if (m_bShowHotSpot && InsideFrame(pDest, At.x, At.y)) DrawMarker(pDest, At.x, At.y);
    if (m_bShowCoordinates)
    {
        CSequenceOfCoordinates* pCoordinates = GetSequenceOfCoordinates(m_pSequence);
        // The list can be shorter than the sequence; a frame without an entry gets no marker.
        if (pCoordinates && Index < pCoordinates->m_Coordinates.GetNumItems())
        {
            const CPoint& P = pCoordinates->m_Coordinates[Index];
            if (InsideFrame(pDest, At.x + P.x, At.y + P.y)) DrawMarker(pDest, At.x + P.x, At.y + P.y);
        }
    }
}

int CSequenceBrowserItem::OnClick(int Button, const CPoint& Point)
{
    if (!m_bShowCoordinates || m_bPlaying || Button != 0 || !m_pSequence) return 0;
    CSequenceOfCoordinates* pCoordinates = GetSequenceOfCoordinates(m_pSequence);
    if (!pCoordinates) return 0;
    const u32 NumFrames = m_pSequence->GetTotalFrames();
    // Fills the list up to one point per frame so that the current frame has an entry to write: 3
    // points for 8 frames gain five at (0, 0), which is the hot spot itself.
    while (pCoordinates->m_Coordinates.GetNumItems() < NumFrames)
        pCoordinates->m_Coordinates.Add(CPoint(0, 0));
    const u32 Index = FrameIndex(m_Position);
    if (Index < pCoordinates->m_Coordinates.GetNumItems()) pCoordinates->m_Coordinates[Index] = Point;
    return 1;
}

void CSequenceBrowserItem::GetRect(CRect* pOut)
{
    if (!m_pSequence)
    {
        *pOut = CRect();
        return;
    }
    m_pSequence->PrepareToDraw();
    m_pSequence->GetFrame(FrameIndex(m_Position));
    m_pSequence->GetBoundingRect(pOut);
}

CImageBrowserItemBridge* CreateSequenceBrowserItem(CDirectoryTree* pTree, int Index)
{
    return JNEW CSequenceBrowserItem(pTree, Index);
}

CImageBrowserItemBridge* CreateSequenceBrowserItem(CSequence* pSequence)
{
    return JNEW CSequenceBrowserItem(pSequence);
}

FileListFunction CSequenceList::GetListFunction()
{
    // The void pointer holds a CImageBrowserItemBridge, so whoever receives it must cast it back
    // to exactly that type.
    return [](CDirectoryTree* pTree, int Index) -> void* { return CreateSequenceBrowserItem(pTree, Index); };
}
