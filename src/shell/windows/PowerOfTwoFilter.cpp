// The power-of-two frame filter of texture choices.
#include "shell/windows/PowerOfTwoFilter.h"

#include "frames/FrameList.h"

bool CFilterFrameListToOnlyPowerOfTwo::IsItemAllowed(CVirtualArray*, int Index)
{
    // The list answers its first frame for an index it does not hold: that frame is not the one asked about.
    if (!m_pFrameList || Index < 0 || static_cast<unsigned>(Index) >= m_pFrameList->GetNumItems()) return false;
    return CanTile(m_pFrameList->GetItem(Index));
}

bool CFilterFrameListToOnlyPowerOfTwo::CanTile(CFrame* pFrame)
{
    if (!pFrame) return false;
    if (pFrame->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS) return false;
    const u32 ShiftX = pFrame->GetShiftX();
    const u32 ShiftY = pFrame->GetShiftY();
    // Shifts of 32 or more describe no frame the blit can wrap (and would be undefined to shift by).
    if (ShiftX >= 32 || ShiftY >= 32) return false;
    if (pFrame->GetWidth() != (1u << ShiftX)) return false;
    if (pFrame->GetHeight() != (1u << ShiftY)) return false;
    return true;
}
