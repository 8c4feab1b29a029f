// CFrameFilter: one processing step for frames built from source images, and the sorted chain of them behind a
// head filter.
#pragma once

#include "foundation/PooledClassBase.h"
#include "foundation/Types.h"

class CFrame;
class CFrameInterface;
class CRect;

// Filter type ids; a chain runs its filters in this order.
enum
{
    FILTER_NONE = 0,
    FILTER_SUBTRACT = 1,
    FILTER_CENTER_HOT_SPOT = 2,
    FILTER_REMOVE_DEAD_ALPHA = 3,
    FILTER_BLACK_BIAS = 4,
    FILTER_ZERO_ALPHA_ON_BLACK = 5,
    FILTER_CROP_COLOR_0 = 6,
    FILTER_REMOVE_BLACK_BLENDING = 7,
    FILTER_RLE_0 = 8,
    FILTER_RLE_0_8_BIT_ALPHA = 9, // makes a filter of type FILTER_RLE_0
    FILTER_CREATE_BEST_PALETTE = 10,
    FILTER_CHANGE_BIT_DEPTH = 11,
    FILTER_CHANGE_BIT_DEPTH_DITHER = 12, // makes a filter of type FILTER_CHANGE_BIT_DEPTH
};

class CFrameFilter : public CPooledClassBase
{
public:
    explicit CFrameFilter(int FilterType = FILTER_NONE) : m_FilterType(FilterType) {}
    // Deletes the rest of the chain too (except inside RemoveFilter, which unlinks one filter).
    ~CFrameFilter() override;
    CFrameFilter(const CFrameFilter&) = delete;
    CFrameFilter& operator=(const CFrameFilter&) = delete;

    // A new unlinked filter of the same class and parameters.
    virtual CFrameFilter* Clone() const;
    // Runs the filter on the frame; pArea is (0, 0, width, height) of the frame when the chain started.
    virtual bool Apply(CFrameInterface* pFrame, CRect* pArea);

    // Chain operations, called on the head; the head itself is never searched or removed.
    // Makes the filter of an id (2..12) with its standard parameter and inserts it; false when refused.
    bool AddFilter(int FilterType);
    // Links a filter the caller made, in id order; the chain owns it on success. False (caller keeps it) when the
    // chain is locked or already holds that type.
    bool InsertFilter(CFrameFilter* pFilter);
    bool RemoveFilter(int FilterType);
    bool CheckForFilter(int FilterType) const { return FindFilter(FilterType) != nullptr; }
    CFrameFilter* FindFilter(int FilterType) const;
    // The depth the filters after this one leave frames in: the first depth change's target, else GetOwnBitDepth.
    int GetPostFilterDepth() const;
    int GetOwnBitDepth() const;
    // Inserts a clone of every filter after this head into pDest, then copies the default flag.
    void CopyTo(CFrameFilter* pDest) const;
    void Clear();
    void SetIsDefault() { m_bIsDefault = 1; }
    // Runs every filter from this one on; true when all succeeded. The frame's buffers are then trimmed to their
    // used sizes.
    bool ApplyFilters(CFrameInterface* pFrame);

    int GetFilterType() const { return m_FilterType; }
    CFrameFilter* GetNext() const { return m_pNext; }

    CFrameFilter* m_pNext = nullptr;
    s32 m_FilterType;
    s32 m_PostFilterDepth = -1;
    u32 m_bLocked = 0;
    u32 m_bIsDefault = 0;

    static bool s_bDeleteFollowers;
};

// The CFrame behind a filter's input when it holds plain pixels of the given depth (0: any) in rows of exactly its
// width; null otherwise. Filters check their input with it before they touch pixels.
CFrame* GetPlainFilterFrame(CFrameInterface* pFrame, int BitDepth);
