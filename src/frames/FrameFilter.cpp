// CFrameFilter: the chain of filters, kept sorted by type id, and its application to a frame.
#include "frames/FrameFilter.h"

#include "foundation/Debug.h"
#include "foundation/Rect.h"
#include "frames/CleanUpFilters.h"
#include "frames/FilterBitDepth.h"
#include "frames/FilterRLE.h"
#include "frames/Frame.h"

// Builds, edits and runs a singly linked chain of filters behind a head object, which owns what
// follows it. AddFilter makes a filter for an id and hands it to InsertFilter, which keeps the ids
// ascending and unique; ApplyFilters then passes one frame through the filters in that order.
// Destroying a filter takes its followers with it unless the switch below is off. That switch is
// shared by all chains, and RemoveFilter turns it off just while it deletes the filter it has
// unlinked.
bool CFrameFilter::s_bDeleteFollowers = true;

CFrameFilter::~CFrameFilter()
{
    if (s_bDeleteFollowers)
    {
        delete m_pNext;
        m_pNext = nullptr;
    }
}

// The base version gives a neutral filter without follower, lock or default flag. A subclass has
// to override it, or CopyTo would put a do-nothing filter of id 0 into the copy.
CFrameFilter* CFrameFilter::Clone() const
{
    return JNEW CFrameFilter(FILTER_NONE);
}

bool CFrameFilter::Apply(CFrameInterface*, CRect*)
{
    return true;
}

bool CFrameFilter::AddFilter(int FilterType)
{
    // An attempt to add ends the default state, even when the lock or a duplicate then refuses it.
    m_bIsDefault = 0;
    if (m_bLocked) return false;
    if (CheckForFilter(FilterType) || FilterType > FILTER_CHANGE_BIT_DEPTH_DITHER || FilterType <= FILTER_SUBTRACT)
        return false;
    CFrameFilter* pFilter = nullptr;
    switch (FilterType)
    {
    case FILTER_CENTER_HOT_SPOT:
        pFilter = JNEW CFilterCenterHotSpot;
        break;
    case FILTER_REMOVE_DEAD_ALPHA:
        pFilter = JNEW CFilterRemoveDeadAlpha(5.0f / 255.0f);
        break;
    case FILTER_BLACK_BIAS:
        pFilter = JNEW CFilterBlackBias;
        // Above 8 bits the bias makes alpha follow brightness; the colours then need the black blend undone.
        if (GetPostFilterDepth() != 8) AddFilter(FILTER_REMOVE_BLACK_BLENDING);
        break;
    case FILTER_ZERO_ALPHA_ON_BLACK:
        pFilter = JNEW CFilterZeroAlphaOnBlack(15);
        break;
    case FILTER_CROP_COLOR_0:
        pFilter = JNEW CFilterCropColor0;
        break;
    case FILTER_REMOVE_BLACK_BLENDING:
        pFilter = JNEW CFilterRemoveBlackBlending;
        break;
    case FILTER_RLE_0:
        // The alpha form is fixed from the chain as it stands now. A depth change added later does
        // not revise it, so the order of AddFilter calls matters.
        pFilter = JNEW CFilterRLEColor0(GetPostFilterDepth() == 8 ? CFilterRLEColor0::ALPHA_5_LEVELS
                                                                  : CFilterRLEColor0::ALPHA_8_BIT);
        break;
    case FILTER_RLE_0_8_BIT_ALPHA:
        pFilter = JNEW CFilterRLEColor0(CFilterRLEColor0::ALPHA_8_BIT);
        break;
    case FILTER_CREATE_BEST_PALETTE:
        pFilter = JNEW CFilterCreateBestPalette;
        break;
    case FILTER_CHANGE_BIT_DEPTH:
        pFilter = JNEW CFilterChangeBitDepth(false, GetGameBitDepth());
        break;
    case FILTER_CHANGE_BIT_DEPTH_DITHER:
        pFilter = JNEW CFilterChangeBitDepth(true, GetGameBitDepth());
        break;
    default:
        return false;
    }
    // A refusal is still possible after the check above: id 9 makes a filter of type 8, so a chain
    // already holding that type turns it down here and the new object has to be freed.
    if (InsertFilter(pFilter)) return true;
    delete pFilter;
    return false;
}

bool CFrameFilter::InsertFilter(CFrameFilter* pFilter)
{
    m_bIsDefault = 0;
    if (m_bLocked || !pFilter || CheckForFilter(pFilter->m_FilterType)) return false;
    CFrameFilter* pPrevious = this;
    // Stops behind the last filter whose id is not greater: with 2, 7 and 11 in the chain, an 8
    // goes between 7 and 11.
    while (pPrevious->m_pNext && pPrevious->m_pNext->m_FilterType <= pFilter->m_FilterType)
        pPrevious = pPrevious->m_pNext;
    pFilter->m_pNext = pPrevious->m_pNext;
    pPrevious->m_pNext = pFilter;
    return true;
}

bool CFrameFilter::RemoveFilter(int FilterType)
{
    m_bIsDefault = 0;
    if (m_bLocked || !m_pNext) return false;
    for (CFrameFilter* pPrevious = this; pPrevious->m_pNext; pPrevious = pPrevious->m_pNext)
    {
        CFrameFilter* pFilter = pPrevious->m_pNext;
        if (pFilter->m_FilterType != FilterType) continue;
        pPrevious->m_pNext = pFilter->m_pNext;
        pFilter->m_pNext = nullptr; // so its deletion cannot take the followers along, whatever the switch says
        s_bDeleteFollowers = false;
        delete pFilter;
        s_bDeleteFollowers = true;
        return true;
    }
    return false;
}

CFrameFilter* CFrameFilter::FindFilter(int FilterType) const
{
    for (CFrameFilter* pFilter = m_pNext; pFilter; pFilter = pFilter->m_pNext)
        if (pFilter->m_FilterType == FilterType) return pFilter;
    return nullptr;
}

int CFrameFilter::GetPostFilterDepth() const
{
    // The cast relies on these two ids being carried by CFilterChangeBitDepth objects alone.
    for (CFrameFilter* pFilter = m_pNext; pFilter; pFilter = pFilter->m_pNext)
        if (pFilter->m_FilterType == FILTER_CHANGE_BIT_DEPTH || pFilter->m_FilterType == FILTER_CHANGE_BIT_DEPTH_DITHER)
            return static_cast<CFilterChangeBitDepth*>(pFilter)->m_BitDepth;
    return GetOwnBitDepth();
}

int CFrameFilter::GetOwnBitDepth() const
{
    return m_PostFilterDepth > 0 ? m_PostFilterDepth : GetGameBitDepth();
}

void CFrameFilter::CopyTo(CFrameFilter* pDest) const
{
    for (CFrameFilter* pFilter = m_pNext; pFilter; pFilter = pFilter->m_pNext)
    {
        CFrameFilter* pClone = pFilter->Clone();
        // Filters already in the destination stay, and a clone it refuses still belongs to this
        // loop.
        if (!pDest->InsertFilter(pClone)) delete pClone;
    }
    // Copied last, because InsertFilter clears the flag in the destination.
    pDest->m_bIsDefault = m_bIsDefault;
}

void CFrameFilter::Clear()
{
    m_bIsDefault = 0;
    if (!s_bDeleteFollowers) return;
    delete m_pNext;
    m_pNext = nullptr;
}

bool CFrameFilter::ApplyFilters(CFrameInterface* pFrame)
{
    if (!pFrame) return false;
    // Measured once: a filter that resizes the frame leaves this rect as it was unless it writes
    // through the pointer.
    CRect Area(0, 0, static_cast<int>(pFrame->GetWidth()), static_cast<int>(pFrame->GetHeight()));
    bool bResult = true;
    // The head's own Apply runs first. A failure is remembered but does not stop the filters after
    // it.
    for (CFrameFilter* pFilter = this; pFilter; pFilter = pFilter->m_pNext)
        if (!pFilter->Apply(pFrame, &Area)) bResult = false;
    if (pFrame->IsA(CFrame::SGetClassInfo())) static_cast<CFrame*>(pFrame)->ReallocateBuffers();
    return bResult;
}

CFrame* GetPlainFilterFrame(CFrameInterface* pFrame, int BitDepth)
{
    if (!pFrame || !pFrame->IsA(CFrame::SGetClassInfo())) return nullptr;
    CFrame* p = static_cast<CFrame*>(pFrame);
    if (!p->m_pBuffer || !p->m_pRowTable || (p->m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS)) return nullptr;
    if (BitDepth && p->GetBitDepth() != BitDepth) return nullptr;
    if (!p->GetBytesPerPixel() || p->GetScanWidth() != p->m_Width) return nullptr;
    return p;
}
