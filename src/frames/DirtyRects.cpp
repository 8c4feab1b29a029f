// CDirtyRects: sizing the grid, recording and clearing rectangles, and reading dirty runs.
#include "frames/DirtyRects.h"

#include "foundation/Assert.h"
#include "foundation/Debug.h"

#include <algorithm>

// Splits a pixel area into cells and keeps, per cell, one box around what was marked there.
// Recording clips a rectangle to the grid, cuts it at the cell edges and unites each piece with
// its cell's box; reading goes the other way, joining neighbouring boxes back into wide runs. The
// dirty row range and the bounds are kept alongside as outer limits: they may be larger than what
// is dirty but never smaller, which lets clearing, copying and merging skip the other rows. Until
// a size is set there are no cells, so recording clips to nothing and returns.
void CDirtyRects::SetSize(int Width, int Height)
{
    Free();
    m_Width = std::max(Width, 0);
    m_Height = std::max(Height, 0);
    m_CellWidth = 1 << m_ShiftX;
    m_CellHeight = 1 << m_ShiftY;
    // Rounds up, so a partly covered last column still gets a cell: a width of 70 gives 2 whole
    // cells plus one for the remaining 6 pixels.
    m_CellsAcross = static_cast<u32>(m_Width >> m_ShiftX) + ((m_Width & (m_CellWidth - 1)) ? 1u : 0u);
    m_CellsDown = static_cast<u32>(m_Height >> m_ShiftY) + ((m_Height & (m_CellHeight - 1)) ? 1u : 0u);
    const u32 Cells = m_CellsAcross * m_CellsDown;
    if (Cells) m_pCells = JNEW CDirtyCell[Cells]();
    m_FirstDirtyRow = m_DirtyRowsEnd = 0;
    m_Bounds = CRect();
}

void CDirtyRects::Free()
{
    delete[] m_pCells;
    m_pCells = nullptr;
    m_CellsAcross = m_CellsDown = 0;
}

// Clips to the grid's edge, not to the area's, so a box may reach past the width or height. The
// outputs are left unset when it returns false.
bool CDirtyRects::GetCellRange(int Left, int Top, int Right, int Bottom, CRect* pClipped, int* pCX0, int* pCY0,
                               int* pCX1, int* pCY1) const
{
    CRect r(std::max(Left, 0), std::max(Top, 0), std::min(Right, static_cast<int>(m_CellsAcross) << m_ShiftX),
            std::min(Bottom, static_cast<int>(m_CellsDown) << m_ShiftY));
    if (r.left >= r.right || r.top >= r.bottom) return false;
    *pClipped = r;
    *pCX0 = r.left >> m_ShiftX;
    *pCY0 = r.top >> m_ShiftY;
    *pCX1 = (r.right - 1) >> m_ShiftX;
    *pCY1 = (r.bottom - 1) >> m_ShiftY;
    return true;
}

// For example, x from 30 to 65 touches cells 0 to 2, which take 30..32, 0..32 and 0..1.
void CDirtyRects::AddDirtyRect(int Left, int Top, int Right, int Bottom)
{
    CRect r;
    int cx0, cy0, cx1, cy1;
    if (!GetCellRange(Left, Top, Right, Bottom, &r, &cx0, &cy0, &cx1, &cy1)) return;
    WidenDirtyRows(static_cast<u32>(cy0), static_cast<u32>(cy1) + 1);
    m_Bounds.IncludeRect(r);
    // The rectangle covers every cell it touches to the cell's edges but at its own.
    const s8 FirstLeft = static_cast<s8>(r.left - (cx0 << m_ShiftX));
    const s8 LastRight = static_cast<s8>(r.right - (cx1 << m_ShiftX));
    for (int cy = cy0; cy <= cy1; ++cy)
    {
        // Relative to the cell and hiding the parameters of the same names; rows between the first
        // and the last take the full cell height.
        const s8 Top = static_cast<s8>(cy == cy0 ? r.top - (cy << m_ShiftY) : 0);
        const s8 Bottom = static_cast<s8>(cy == cy1 ? r.bottom - (cy << m_ShiftY) : m_CellHeight);
        CDirtyCell* pCell = m_pCells + static_cast<u32>(cy) * m_CellsAcross + cx0;
        for (int cx = cx0; cx <= cx1; ++cx, ++pCell)
        {
            const s8 CellLeft = cx == cx0 ? FirstLeft : s8{0};
            const s8 CellRight = cx == cx1 ? LastRight : static_cast<s8>(m_CellWidth);
            // A clean cell may still hold an old box, since clearing drops only the flag, so the
            // box is replaced rather than united.
            if (!pCell->m_bDirty)
            {
                *pCell = {1, CellLeft, Top, CellRight, Bottom};
                continue;
            }
            // One box per cell also takes in what lies between: points (0, 0) and (31, 31) make
            // the whole cell dirty.
            pCell->m_Left = std::min(pCell->m_Left, CellLeft);
            pCell->m_Top = std::min(pCell->m_Top, Top);
            pCell->m_Right = std::max(pCell->m_Right, CellRight);
            pCell->m_Bottom = std::max(pCell->m_Bottom, Bottom);
        }
    }
}

// The dirty rows and the bounds stay as they were, which is still correct because they are only
// outer limits.
void CDirtyRects::ClearRect(int Left, int Top, int Right, int Bottom)
{
    CRect r;
    int cx0, cy0, cx1, cy1;
    if (!GetCellRange(Left, Top, Right, Bottom, &r, &cx0, &cy0, &cx1, &cy1)) return;
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
            m_pCells[static_cast<u32>(cy) * m_CellsAcross + cx].m_bDirty = 0;
}

void CDirtyRects::Clear()
{
    const u32 End = m_DirtyRowsEnd * m_CellsAcross;
    for (u32 i = m_FirstDirtyRow * m_CellsAcross; i < End; ++i)
        m_pCells[i].m_bDirty = 0;
    m_FirstDirtyRow = m_DirtyRowsEnd = 0;
    m_Bounds = CRect();
}

void CDirtyRects::MarkAllDirty()
{
    const u32 Cells = m_CellsAcross * m_CellsDown;
    for (u32 i = 0; i < Cells; ++i)
    {
        CDirtyCell& Cell = m_pCells[i];
        Cell.m_bDirty = 1;
        Cell.m_Left = Cell.m_Top = 0;
        Cell.m_Right = static_cast<s8>(m_CellWidth);
        Cell.m_Bottom = static_cast<s8>(m_CellHeight);
    }
    m_FirstDirtyRow = 0;
    m_DirtyRowsEnd = m_CellsDown;
    m_Bounds = Cells ? GetGridRect() : CRect();
}

void CDirtyRects::CopyFrom(const CDirtyRects& Other)
{
    JASSERT(Other.m_CellsAcross == m_CellsAcross && Other.m_CellsDown == m_CellsDown);
    // Copying onto itself must stop here, as the Clear below would wipe the source.
    if (&Other == this) return;
    // Outside both grids' dirty rows every cell is clean already.
    Clear();
    const u32 Begin = Other.m_FirstDirtyRow * m_CellsAcross, End = Other.m_DirtyRowsEnd * m_CellsAcross;
    std::copy(Other.m_pCells + Begin, Other.m_pCells + End, m_pCells + Begin);
    m_FirstDirtyRow = Other.m_FirstDirtyRow;
    m_DirtyRowsEnd = Other.m_DirtyRowsEnd;
    m_Bounds = Other.m_Bounds;
}

void CDirtyRects::MergeFrom(const CDirtyRects& Other)
{
    JASSERT(Other.m_CellsAcross == m_CellsAcross && Other.m_CellsDown == m_CellsDown);
    WidenDirtyRows(Other.m_FirstDirtyRow, Other.m_DirtyRowsEnd);
    m_Bounds.IncludeRect(Other.m_Bounds);
    const u32 End = Other.m_DirtyRowsEnd * m_CellsAcross;
    for (u32 i = Other.m_FirstDirtyRow * m_CellsAcross; i < End; ++i)
    {
        const CDirtyCell& From = Other.m_pCells[i];
        if (!From.m_bDirty) continue;
        CDirtyCell& Cell = m_pCells[i];
        if (!Cell.m_bDirty)
        {
            Cell = From;
            continue;
        }
        Cell.m_Left = std::min(Cell.m_Left, From.m_Left);
        Cell.m_Top = std::min(Cell.m_Top, From.m_Top);
        Cell.m_Right = std::max(Cell.m_Right, From.m_Right);
        Cell.m_Bottom = std::max(Cell.m_Bottom, From.m_Bottom);
    }
}

// The starting cell must be dirty and inside the grid; neither is checked here.
void CDirtyRects::GetDirtyRun(u32* pCX, u32 cy, u32 Limit, int* pLeft, int* pTop, int* pRight, int* pBottom) const
{
    const CDirtyCell* pCell = &GetCell(*pCX, cy);
    const int ox = static_cast<int>(*pCX) << m_ShiftX, oy = static_cast<int>(cy) << m_ShiftY;
    *pLeft = ox + pCell->m_Left;
    *pTop = oy + pCell->m_Top;
    *pRight = ox + pCell->m_Right;
    *pBottom = oy + pCell->m_Bottom;
    // Only a cell dirty up to its right edge can be continued. Cells holding 10..32, 0..32 and
    // 0..6 with equal tops and bottoms give one run from 10 to 70.
    while (pCell->m_Right == m_CellWidth && *pCX + 1 < m_CellsAcross && *pCX + 1 < Limit)
    {
        const CDirtyCell* pNext = pCell + 1;
        if (!pNext->m_bDirty || pNext->m_Left != 0 || pNext->m_Top != pCell->m_Top ||
            pNext->m_Bottom != pCell->m_Bottom)
            break;
        // Leaves the caller's index on the last cell taken, so a loop's own increment moves on to
        // the first cell not in the run.
        ++*pCX;
        *pRight += pNext->m_Right - pNext->m_Left;
        pCell = pNext;
    }
}
