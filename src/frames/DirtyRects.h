// CDirtyRects: a grid of 32x32 cells, each remembering whether something was drawn in it and the box it covers.
#pragma once

#include "foundation/Rect.h"
#include "foundation/Types.h"

#include <algorithm>

// One cell: a dirty flag and the dirty box inside the cell, relative to its top-left corner, right and bottom
// exclusive, each within 0 .. cell size. A clean cell's box means nothing.
struct CDirtyCell
{
    u32 m_bDirty = 0;
    s8 m_Left = 0;
    s8 m_Top = 0;
    s8 m_Right = 0;
    s8 m_Bottom = 0;
};

// The grid covers {0, 0, cells across * 32, cells down * 32}, which may reach past the area's right and bottom
// edges. Recording never allocates: only SetSize does. The rows between the first and the last that may hold a dirty
// cell are kept, so that clearing and walking a grid that is mostly clean (most pictures) passes over the rest.
class CDirtyRects
{
public:
    CDirtyRects() = default;
    ~CDirtyRects() { Free(); }
    CDirtyRects(const CDirtyRects&) = delete;
    CDirtyRects& operator=(const CDirtyRects&) = delete;

    // Sizes the grid for an area of Width x Height pixels; every cell comes out clean.
    void SetSize(int Width, int Height);
    void Free();

    // 0 outside the grid.
    u32 IsCellDirty(u32 cx, u32 cy) const
    {
        return cx < m_CellsAcross && cy < m_CellsDown ? m_pCells[cy * m_CellsAcross + cx].m_bDirty : 0;
    }
    const CDirtyCell& GetCell(u32 cx, u32 cy) const { return m_pCells[cy * m_CellsAcross + cx]; }

    void AddDirtyRect(const CRect& Rect) { AddDirtyRect(Rect.left, Rect.top, Rect.right, Rect.bottom); }
    void AddDirtyRect(int Left, int Top, int Right, int Bottom);
    void AddDirtyPoint(int X, int Y) { AddDirtyRect(X, Y, X + 1, Y + 1); }
    // Every cell the rectangle touches becomes clean, also when it covers only part of the cell.
    void ClearRect(const CRect& Rect) { ClearRect(Rect.left, Rect.top, Rect.right, Rect.bottom); }
    void ClearRect(int Left, int Top, int Right, int Bottom);
    void ClearPoint(int X, int Y) { ClearRect(X, Y, X + 1, Y + 1); }
    void Clear();
    // Every cell dirty over its whole box.
    void MarkAllDirty();
    // Both grids have the same cell counts.
    void CopyFrom(const CDirtyRects& Other);
    // Cells dirty in both take the union of the boxes; cells dirty only in Other take its box.
    void MergeFrom(const CDirtyRects& Other);
    // The pixel rectangle of the dirty cell (*pCX, cy), widened over the dirty cells that continue it to the right
    // with the same top and bottom (below Limit); *pCX is advanced to the last cell taken.
    void GetDirtyRun(u32* pCX, u32 cy, u32 Limit, int* pLeft, int* pTop, int* pRight, int* pBottom) const;
    void GetDirtyRun(u32* pCX, u32 cy, u32 Limit, CRect* pRun) const
    {
        GetDirtyRun(pCX, cy, Limit, &pRun->left, &pRun->top, &pRun->right, &pRun->bottom);
    }

    // Calls Visit(run) for each dirty run (GetDirtyRun across the whole grid), row by row.
    template <class F> void ForEachDirtyRun(F Visit) const
    {
        for (u32 cy = m_FirstDirtyRow; cy < m_DirtyRowsEnd; ++cy)
            for (u32 cx = 0; cx < m_CellsAcross; ++cx)
                if (m_pCells[cy * m_CellsAcross + cx].m_bDirty)
                {
                    CRect Run;
                    GetDirtyRun(&cx, cy, m_CellsAcross, &Run);
                    Visit(Run);
                }
    }
    // Calls Visit(cx, cy, cell's pixels, the part of Rect in it) for each cell Rect (inside the grid) touches.
    template <class F> void ForEachCellOf(const CRect& Rect, F Visit) const
    {
        for (int cy = Rect.top >> m_ShiftY; cy <= (Rect.bottom - 1) >> m_ShiftY; ++cy)
            for (int cx = Rect.left >> m_ShiftX; cx <= (Rect.right - 1) >> m_ShiftX; ++cx)
            {
                const CRect Cell(cx << m_ShiftX, cy << m_ShiftY, (cx << m_ShiftX) + m_CellWidth,
                                 (cy << m_ShiftY) + m_CellHeight);
                const CRect Part(std::max(Rect.left, Cell.left), std::max(Rect.top, Cell.top),
                                 std::min(Rect.right, Cell.right), std::min(Rect.bottom, Cell.bottom));
                Visit(static_cast<u32>(cx), static_cast<u32>(cy), Cell, Part);
            }
    }
    // The pixels the grid covers.
    CRect GetGridRect() const
    {
        return CRect(0, 0, static_cast<int>(m_CellsAcross) << m_ShiftX, static_cast<int>(m_CellsDown) << m_ShiftY);
    }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    u32 GetCellsAcross() const { return m_CellsAcross; }
    u32 GetCellsDown() const { return m_CellsDown; }
    int GetShiftX() const { return m_ShiftX; }
    int GetShiftY() const { return m_ShiftY; }
    int GetCellWidth() const { return m_CellWidth; }
    int GetCellHeight() const { return m_CellHeight; }
    // Every dirty cell lies in the rows from the first to before the end (none when they are equal).
    u32 GetFirstDirtyRow() const { return m_FirstDirtyRow; }
    u32 GetDirtyRowsEnd() const { return m_DirtyRowsEnd; }
    // Every dirty cell's box lies within this rectangle (empty when none is dirty; a cleared rectangle leaves it as
    // it was).
    const CRect& GetBounds() const { return m_Bounds; }

private:
    // Clips the rectangle to the grid and gives the inclusive cell range; false when nothing is left.
    bool GetCellRange(int Left, int Top, int Right, int Bottom, CRect* pClipped, int* pCX0, int* pCY0, int* pCX1,
                      int* pCY1) const;

    int m_Width = 0;
    int m_Height = 0;
    u32 m_CellsAcross = 0;
    u32 m_CellsDown = 0;
    CDirtyCell* m_pCells = nullptr;
    int m_CellWidth = 32;
    int m_CellHeight = 32;
    int m_ShiftX = 5;
    int m_ShiftY = 5;
    u32 m_FirstDirtyRow = 0;
    u32 m_DirtyRowsEnd = 0;
    CRect m_Bounds;
    // Takes the rows in.
    void WidenDirtyRows(u32 First, u32 End)
    {
        if (First >= End) return;
        if (m_FirstDirtyRow >= m_DirtyRowsEnd)
        {
            m_FirstDirtyRow = First;
            m_DirtyRowsEnd = End;
            return;
        }
        if (First < m_FirstDirtyRow) m_FirstDirtyRow = First;
        if (End > m_DirtyRowsEnd) m_DirtyRowsEnd = End;
    }
};
