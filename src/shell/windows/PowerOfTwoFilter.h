// CFilterFrameListToOnlyPowerOfTwo: keeps out of a texture choice every frame the power-of-two wrapping blit cannot
// tile (run-length compressed, or a side that is not a power of two).
#pragma once

#include "object/ListFilter.h"

class CFrame;
class CFrameList;

class CFilterFrameListToOnlyPowerOfTwo : public CListFilter
{
public:
    explicit CFilterFrameListToOnlyPowerOfTwo(CFrameList* pFrameList) : m_pFrameList(pFrameList) {}
    ~CFilterFrameListToOnlyPowerOfTwo() override = default;

    // Asks about the frame at Index of the filter's own list (loading it); the list passed in is not consulted.
    // An index the list does not hold is refused.
    bool IsItemAllowed(CVirtualArray* pList, int Index) override;
    // Whether the power-of-two wrapping blit can tile the frame: uncompressed, both sides powers of two.
    static bool CanTile(CFrame* pFrame);

    CFrameList* m_pFrameList; // not owned
};
