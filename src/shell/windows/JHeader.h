// CJHeader: the strip of column titles above a multi-column list: widths, dragging the dividers, sort clicks.
#pragma once

#include "foundation/ArrayPOD.h"
#include "shell/windows/JWindow.h"

class CCommand;
class CJListBox;
class COffsetClippedProxyFrame;

// Narrows a window frame's clipping to Rect (content coordinates) for its lifetime, then restores it. Frames that
// are not the toolkit's clipped proxy are left alone.
class CClipNarrowing
{
public:
    CClipNarrowing(CFrameInterface* pFrame, const CRect& Rect);
    ~CClipNarrowing();
    CClipNarrowing(const CClipNarrowing&) = delete;
    CClipNarrowing& operator=(const CClipNarrowing&) = delete;

private:
    COffsetClippedProxyFrame* m_pProxy;
    CRect m_Saved;
};

// One column of a header; the header owns it and its image.
class CJHeaderColumn : public CPooledClassBase
{
public:
    ~CJHeaderColumn() override;

    int X = 0;
    int Width = 0;
    float WidthFraction = 0.0f; // the width over the header's width when it was added (for ScaleToWidth)
    CJString Title;
    CFont* Font = nullptr;
    CFrame* Image = nullptr; // drawn in place of the title when set
    int Separator = 1;       // a divider at the right edge that can be dragged
    int FixedWidthDigits = 0;
    int Justification = 0; // 0 left, 1 centred, 2 right; for the title and for the list's fields
    int CompareAsText = 1;
    int SortDescending = 0;
};

// A click on a title makes it the sort column (a second click on the same one reverses its direction), tells the
// parent (code 0) and runs the click command. Every width change tells the parent (code 1) and runs the width
// command. Out-of-range column indexes are ignored by every setter and answer 0 from every getter.
class CJHeader : public CJWindow
{
public:
    explicit CJHeader(CJWindow* pParent);
    ~CJHeader() override;

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseUp(int Button, const CPoint& Point) override;
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    CSequence* GetCursor(const CPoint& Point) override;

    void AddColumn(const CJString& Title, int Width, CFont* pFont, int Justification, int CompareAsText,
                   int SortDescending);
    void SetColumnTitle(int Index, const CJString& Title);
    void SetColumnSeparator(int Index, int Separator);
    int GetColumnWidth(int Index) const;
    int GetColumnFixedWidthDigits(int Index) const;
    void SetColumnFixedWidthDigits(int Index, int Fixed);
    bool IsColumnNumeric(int Index) const;
    int GetColumnSortDescending(int Index) const;
    void SetColumnSortDescending(int Index, int Descending);
    // Clamping keeps the width at least 4 and, with a fill width, leaves the last column at least 4 pixels.
    void SetColumnWidth(int Index, int Width, int Clamp);
    void ResizeColumnBy(int Index, int Delta, int Clamp);
    void UpdateColumnPositions();
    // Resizes the header and its columns in proportion; widths the user changed are taken over first.
    void ScaleToWidth(int NewWidth);
    // Keeps the old image when the new one cannot be built.
    void SetColumnImage(int Index, const char* Folder, const char* Name);
    // Each takes ownership and deletes the command it held before.
    void SetClickCommand(CCommand* pCommand);
    void SetWidthChangedCommand(CCommand* pCommand);
    // Header coordinates; -1 when none.
    int HitSeparator(const CPoint& Point) const;
    int ColumnAt(const CPoint& Point) const;
    // Widths live under "<title> Column Width" in the parent's settings section; nothing happens without one.
    void SaveColumnWidths();
    void LoadColumnWidths();

    unsigned GetNumColumns() const { return m_Columns.GetNumItems(); }
    // Null for an index beyond the columns.
    CJHeaderColumn* GetColumn(int Index) const;
    int GetResizeColumn() const { return m_ResizeColumn; }
    int GetPressedColumn() const { return m_PressedColumn; }
    int GetTextMargin() const { return m_TextMargin; }

    int m_FillWidth = 0;  // when not 0: where the last column ends; also caps the other columns
    int m_SortColumn = 0; // the last clicked column

private:
    CArrayPOD<CJHeaderColumn*> m_Columns;
    CColor m_DividerColor;
    int m_ResizeColumn = -1;
    int m_TextMargin = 3;
    int m_bPressedInside = 0;
    int m_bPressing = 0;
    int m_PressedColumn = -1;
    CCommand* m_pClickCommand = nullptr;
    CCommand* m_pWidthCommand = nullptr;
    // The list that sorts on this header's clicks (CJListBox::SetHeader). Neither owns the other, so whichever
    // goes first clears the other's link.
    CJListBox* m_pLinkedList = nullptr;

    friend class CJListBox;
};
