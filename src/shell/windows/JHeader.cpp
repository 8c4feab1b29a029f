// The column header: columns and their widths, divider dragging, title clicks, drawing and saved widths.
#include "shell/windows/JHeader.h"

#include "shell/windows/JListBox.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "frames/ProxyFrame.h"
#include "object/Command.h"
#include "platform/HalSettings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
constexpr int kMinColumnWidth = 4;
// Loaded widths are kept inside this range, so sums of widths never overflow.
constexpr int kMaxColumnWidth = 1 << 15;
// Appended to the column title to form the settings key. Changing this text or a title leaves
// earlier saved widths unread, and two columns with the same title share one entry.
const CJString kColumnWidthSuffix(" Column Width");
} // namespace

CClipNarrowing::CClipNarrowing(CFrameInterface* pFrame, const CRect& Rect)
    : m_pProxy(dynamic_cast<COffsetClippedProxyFrame*>(pFrame))
{
    // The cast gives null for other frame types, and both constructor and destructor then do
    // nothing.
    if (!m_pProxy) return;
    // The outer rect is what gets saved and put back, while the narrowing itself works on the rect
    // in content coordinates. Nested narrowings must end in reverse order, which block scope gives
    // them.
    m_Saved = m_pProxy->GetOuterClippingRect();
    CRect Current;
    m_pProxy->GetRect(&Current);
    // An empty intersection stays a valid (empty, not inverted) rect.
    if (!ClipRect(Rect, &Current)) Current = CRect(Rect.left, Rect.top, Rect.left, Rect.top);
    m_pProxy->SetClippingRect(Current);
}

CClipNarrowing::~CClipNarrowing()
{
    if (m_pProxy) m_pProxy->SetOuterClippingRect(m_Saved);
}

CJHeaderColumn::~CJHeaderColumn()
{
    // The font is only borrowed, from the caller or the header, and is not deleted here.
    delete Image;
}

CJHeader::CJHeader(CJWindow* pParent) : CJWindow(pParent, "~CJHeader"), m_DividerColor(175, 146, 54, 255)
{
    SetSize(100, (m_pFont ? m_pFont->GetPointSize() : 0) + 1);
}

CJHeader::~CJHeader()
{
    // The list keeps a plain pointer to this header, so it is cleared before anything is torn
    // down.
    if (m_pLinkedList) m_pLinkedList->m_pHeader = nullptr;
    delete m_pClickCommand;
    delete m_pWidthCommand;
    // The test lowers i before each pass, so three columns are deleted as 2, 1, 0 and an empty
    // array ends at once despite the unsigned index. The array holds bare pointers, hence the
    // explicit deletes.
    for (u32 i = m_Columns.GetNumItems(); i-- > 0;)
        delete m_Columns[i];
    m_Columns.FreeAll();
}

CJHeaderColumn* CJHeader::GetColumn(int Index) const
{
    // The cast turns a negative index into a huge unsigned one, so a single comparison rejects
    // both -1 and indexes past the end.
    return static_cast<u32>(Index) < m_Columns.GetNumItems() ? m_Columns[static_cast<u32>(Index)] : nullptr;
}

void CJHeader::AddColumn(const CJString& Title, int Width, CFont* pFont, int Justification, int CompareAsText,
                         int SortDescending)
{
    CJHeaderColumn* pColumn = JNEW CJHeaderColumn;
    pColumn->Width = Width;
    pColumn->Font = pFont ? pFont : m_pFont;
    pColumn->Justification = Justification;
    pColumn->CompareAsText = CompareAsText;
    pColumn->SortDescending = SortDescending;
    const int HeaderWidth = GetWidth();
    // A column of 50 in a header of 200 gets 0.25. A header that has no width yet gives 0, which
    // ScaleToWidth later replaces if the column's width is not 0.
    pColumn->WidthFraction = HeaderWidth != 0 ? static_cast<float>(Width) / static_cast<float>(HeaderWidth) : 0.0f;
    // The new column starts where the last one ends. UpdateColumnPositions isn't called, so the
    // last column is not fitted to the fill width until something else does so.
    if (const u32 Count = m_Columns.GetNumItems()) pColumn->X = m_Columns[Count - 1]->X + m_Columns[Count - 1]->Width;
    pColumn->Title = Title;
    m_Columns.Add(pColumn);
}

void CJHeader::SetColumnTitle(int Index, const CJString& Title)
{
    if (CJHeaderColumn* pColumn = GetColumn(Index)) pColumn->Title = Title;
}

void CJHeader::SetColumnSeparator(int Index, int Separator)
{
    if (CJHeaderColumn* pColumn = GetColumn(Index)) pColumn->Separator = Separator;
}

int CJHeader::GetColumnWidth(int Index) const
{
    const CJHeaderColumn* pColumn = GetColumn(Index);
    return pColumn ? pColumn->Width : 0;
}

int CJHeader::GetColumnFixedWidthDigits(int Index) const
{
    const CJHeaderColumn* pColumn = GetColumn(Index);
    return pColumn ? pColumn->FixedWidthDigits : 0;
}

void CJHeader::SetColumnFixedWidthDigits(int Index, int Fixed)
{
    if (CJHeaderColumn* pColumn = GetColumn(Index)) pColumn->FixedWidthDigits = Fixed;
}

bool CJHeader::IsColumnNumeric(int Index) const
{
    const CJHeaderColumn* pColumn = GetColumn(Index);
    // An index out of range answers false, the same as a column compared as text.
    return pColumn && pColumn->CompareAsText == 0;
}

int CJHeader::GetColumnSortDescending(int Index) const
{
    const CJHeaderColumn* pColumn = GetColumn(Index);
    return pColumn ? pColumn->SortDescending : 0;
}

void CJHeader::SetColumnSortDescending(int Index, int Descending)
{
    if (CJHeaderColumn* pColumn = GetColumn(Index)) pColumn->SortDescending = Descending;
}

void CJHeader::UpdateColumnPositions()
{
    int x = 0;
    for (u32 i = 0; i < m_Columns.GetNumItems(); ++i)
    {
        m_Columns[i]->X = x;
        x += m_Columns[i]->Width;
    }
    // With a fill width the last column's own width is overridden so that it ends exactly there.
    // Widths 50, 60 and 30 with a fill width of 200 put the last column at 110 and make it 90
    // wide. If it would start at or past the fill width, it keeps its width.
    if (m_FillWidth != 0 && m_Columns.GetNumItems() > 0)
    {
        CJHeaderColumn* pLast = m_Columns[m_Columns.GetNumItems() - 1];
        if (pLast->X < m_FillWidth) pLast->Width = m_FillWidth - pLast->X;
    }
}

void CJHeader::SetColumnWidth(int Index, int Width, int Clamp)
{
    if (!GetColumn(Index)) return;
    const u32 Count = m_Columns.GetNumItems();
    if (Clamp)
    {
        // The last column is exempt, since UpdateColumnPositions sets its width anyway, and it is
        // left out of Others for the same reason. With columns of 50, 60 and 90 and a fill width
        // of 200, asking 150 for the first gives 150 + 60 > 196, so it gets 200 - 60 - 4 = 136 and
        // the last shrinks to 4.
        if (m_FillWidth != 0 && static_cast<u32>(Index) + 1 < Count)
        {
            int Others = 0;
            for (u32 i = 0; i + 1 < Count; ++i)
                if (i != static_cast<u32>(Index)) Others += m_Columns[i]->Width;
            if (Width + Others > m_FillWidth - kMinColumnWidth) Width = m_FillWidth - Others - kMinColumnWidth;
        }
        // Last, so that columns already reaching past the fill width cannot drive this one below the minimum.
        Width = std::max(Width, kMinColumnWidth);
    }
    m_Columns[static_cast<u32>(Index)]->Width = Width;
    // Runs before the notices, so that whoever reacts to them already finds the new positions and
    // the final last column.
    UpdateColumnPositions();
    // Parents hear a width change twice: once through the usual notice, once directly.
    NotifyParent(1);
    if (m_pParent) m_pParent->OnChildNotify(this, 1);
    if (m_pWidthCommand) m_pWidthCommand->Execute();
}

void CJHeader::ResizeColumnBy(int Index, int Delta, int Clamp)
{
    if (CJHeaderColumn* pColumn = GetColumn(Index)) SetColumnWidth(Index, pColumn->Width + Delta, Clamp);
}

void CJHeader::ScaleToWidth(int NewWidth)
{
    const int OldWidth = GetWidth();
    // A header that had no width has no proportions to keep: its columns stay as they are.
    if (OldWidth != 0)
    {
        for (u32 i = 0; i < m_Columns.GetNumItems(); ++i)
        {
            CJHeaderColumn* pColumn = m_Columns[i];
            // A width that no longer matches its fraction was changed since, by a drag or by
            // loading, so the fraction is taken anew. Otherwise it is kept, so rounding does not
            // build up: a column at 0.25 goes from 50 to 25 when 200 becomes 101, and back to 50.
            // A fraction recomputed as 25 / 101 would return only 49.
            if (static_cast<int>(pColumn->WidthFraction * static_cast<float>(OldWidth)) != pColumn->Width)
                pColumn->WidthFraction = static_cast<float>(pColumn->Width) / static_cast<float>(OldWidth);
            // Unclamped, because m_FillWidth still holds the previous value here and would cap
            // columns that are growing. Each pass also notifies the parent and runs the width
            // command.
            SetColumnWidth(static_cast<int>(i), static_cast<int>(pColumn->WidthFraction * static_cast<float>(NewWidth)),
                           0);
        }
    }
    // Set before the positions are updated, so the last column takes up whatever rounding left
    // over.
    m_FillWidth = NewWidth;
    UpdateColumnPositions();
    SetWidth(NewWidth);
}

void CJHeader::SetColumnImage(int Index, const char* Folder, const char* Name)
{
    CJHeaderColumn* pColumn = GetColumn(Index);
    if (!pColumn) return;
    // A copy of the default chain without the colour-0 crop, so the shared chain stays as it was.
    CFrameFilter Filters;
    if (CFrameFilter* pDefault = GetDefaultFrameFilters()) pDefault->CopyTo(&Filters);
    Filters.RemoveFilter(FILTER_CROP_COLOR_0);
    CFrame* pImage = CFrame::CreateFromSourceFile(Folder, Name, &Filters, false, 0, nullptr);
    if (!pImage) return;
    delete pColumn->Image;
    pColumn->Image = pImage;
}

void CJHeader::SetClickCommand(CCommand* pCommand)
{
    delete m_pClickCommand;
    // Null is accepted and simply leaves no command, as OnMouseUp checks before running it.
    m_pClickCommand = pCommand;
}

void CJHeader::SetWidthChangedCommand(CCommand* pCommand)
{
    delete m_pWidthCommand;
    m_pWidthCommand = pCommand;
}

int CJHeader::HitSeparator(const CPoint& Point) const
{
    for (u32 i = 0; i < m_Columns.GetNumItems(); ++i)
    {
        const CJHeaderColumn* pColumn = m_Columns[i];
        // The zone reaches 3 pixels to either side of the divider that Draw paints. A column at 50
        // with a width of 60 has its divider at 109 and reacts from 106 to 112. Where narrow
        // columns overlap, the leftmost wins. The y coordinate is not tested.
        if (pColumn->Separator && std::abs(Point.x - (pColumn->X + pColumn->Width - 1)) < 4) return static_cast<int>(i);
    }
    return -1;
}

int CJHeader::ColumnAt(const CPoint& Point) const
{
    int Right = 0;
    for (u32 i = 0; i < m_Columns.GetNumItems(); ++i)
    {
        Right += m_Columns[i]->Width;
        // Only the running right edge is compared, so any x left of the header still yields column
        // 0, while x beyond the last column yields -1.
        if (Right >= Point.x) return static_cast<int>(i);
    }
    return -1;
}

CSequence* CJHeader::GetCursor(const CPoint& Point)
{
    // The hit test works in content coordinates, so the scroll offset is added first, as
    // OnMouseDrag does.
    if (HitSeparator(CPoint(Point.x + GetScrollX(), Point.y + GetScrollY())) != -1) return GetCursorImage(7);
    return CJWindow::GetCursor(Point);
}

int CJHeader::OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor)
{
    if (!(Buttons & 1u)) return CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor);
    const CPoint Local(Point.x - m_AbsoluteRect.left + GetScrollX(), Point.y - m_AbsoluteRect.top + GetScrollY());
    // Only the start of a drag decides between resizing and pressing; later calls keep to that
    // choice. Dividers are tested first because their grab zone lies partly over the titles.
    if (!(m_CapturedButtons & 1u))
    {
        m_ResizeColumn = HitSeparator(Local);
        if (m_ResizeColumn == -1)
        {
            m_PressedColumn = ColumnAt(Local);
            if (m_PressedColumn != -1)
            {
                m_bPressing = 1;
                m_bPressedInside = 1;
            }
        }
    }
    if (m_ResizeColumn != -1)
    {
        // The delta is applied to the current width on every call, and clamping keeps the column
        // and the last one from vanishing. A null delta counts as no movement.
        ResizeColumnBy(m_ResizeColumn, pDelta ? pDelta->x : 0, 1);
        if (ppCursor) *ppCursor = GetCursorImage(8);
        return 1;
    }
    if (m_PressedColumn != -1)
    {
        // Evaluated anew on each call, so leaving the title disarms the click and coming back arms
        // it again before the release.
        m_bPressedInside = ColumnAt(Local) == m_PressedColumn;
        return 1;
    }
    return CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor);
}

int CJHeader::OnMouseUp(int Button, const CPoint& Point)
{
    if (Button == 0 && m_bPressing)
    {
        m_bPressing = 0;
        if (m_bPressedInside)
        {
            // Only a click on the current sort column flips its direction; another column takes
            // over with the direction it already had. As m_SortColumn starts at 0, the very first
            // click on column 0 already flips it.
            if (m_SortColumn == m_PressedColumn)
            {
                CJHeaderColumn* pColumn = m_Columns[static_cast<u32>(m_PressedColumn)];
                pColumn->SortDescending = !pColumn->SortDescending;
            }
            m_SortColumn = m_PressedColumn;
            // The new sort column and the ended press are both recorded before the parent and the
            // command hear of the click, so their handlers see the finished state.
            m_PressedColumn = -1;
            if (m_pParent) m_pParent->OnChildNotify(this, 0);
            if (m_pClickCommand) m_pClickCommand->Execute();
        }
        // Covers a release away from the pressed title, which drops the press without sorting.
        m_PressedColumn = -1;
    }
    return CJWindow::OnMouseUp(Button, Point);
}

void CJHeader::Draw(CFrameInterface* pFrame)
{
    const int Height = GetHeight();
    if (m_Columns.GetNumItems() > 0)
    {
        CFont* pFirstFont = m_Columns[0]->Font;
        // All titles share one vertical position taken from the first column's font, even if other
        // columns use different fonts.
        const int TextY = (Height - (pFirstFont ? pFirstFont->GetHeight() : 0)) / 2;
        for (u32 i = 0; i < m_Columns.GetNumItems(); ++i)
        {
            const CJHeaderColumn* pColumn = m_Columns[i];
            if (pColumn->Image)
            {
                pFrame->BlitClipped(pColumn->Image,
                                    pColumn->X + (pColumn->Width - static_cast<int>(pColumn->Image->GetWidth())) / 2,
                                    (Height - static_cast<int>(pColumn->Image->GetHeight())) / 2, &GetBlitNormal());
            }
            else if (pColumn->Font)
            {
                int x;
                // x is the point the justification refers to: for a column at 50 with a width of
                // 60 and a margin of 3 it is 53 for left, 80 for centred and 107 for right.
                switch (pColumn->Justification)
                {
                case 0:
                    x = pColumn->X + m_TextMargin;
                    break;
                case 1:
                    x = pColumn->X + pColumn->Width / 2;
                    break;
                case 2:
                    x = pColumn->X + pColumn->Width - m_TextMargin;
                    break;
                default:
                    // Marks an unknown justification, for which no title is drawn.
                    x = INT_MIN;
                }
                if (x != INT_MIN)
                {
                    // Cuts a long title off at its column's edges. The vertical range is so large
                    // that in practice only the horizontal clipping changes.
                    CClipNarrowing Clip(
                        pFrame, CRect(pColumn->X, -kMaxColumnWidth, pColumn->X + pColumn->Width, kMaxColumnWidth));
                    pColumn->Font->DrawText(pFrame, x, TextY, pColumn->Title, pColumn->Justification);
                }
            }
            if (pColumn->Separator)
            {
                const int Divider = pColumn->X + pColumn->Width - 1;
                pFrame->DrawLine(Divider, 0, Divider, m_ContentHeight - 1, m_DividerColor);
            }
        }
    }
    // Drawn even without columns, so an empty header still shows its lower edge.
    pFrame->DrawLine(0, m_ContentHeight - 1, m_ContentWidth - 1, m_ContentHeight - 1, m_DividerColor);
}

void CJHeader::SaveColumnWidths()
{
    const char* File = GetWindowSettingsFile();
    const CJString* pSection = m_pParent ? m_pParent->GetSettingsSection() : nullptr;
    if (!File || !pSection) return;
    // The settings store escapes separators and dot names in both parts, so a title cannot leave its folder.
    for (u32 i = 0; i < m_Columns.GetNumItems(); ++i)
        HalWriteIniInt(File, pSection->GetpChars(), (m_Columns[i]->Title + kColumnWidthSuffix).GetpChars(),
                       m_Columns[i]->Width);
}

void CJHeader::LoadColumnWidths()
{
    const char* File = GetWindowSettingsFile();
    const CJString* pSection = m_pParent ? m_pParent->GetSettingsSection() : nullptr;
    if (!File || !pSection) return;
    for (u32 i = 0; i < m_Columns.GetNumItems(); ++i)
    {
        CJHeaderColumn* pColumn = m_Columns[i];
        // The current width is the default, so a column with no stored entry keeps it, and the
        // comparison below then skips the clamp. A stored 0 becomes 4 and 100000 becomes 32768.
        const int Width = HalReadIniInt(File, pSection->GetpChars(), (pColumn->Title + kColumnWidthSuffix).GetpChars(),
                                        pColumn->Width);
        // A stored width comes from a file: it is kept inside the range a drag could give.
        if (Width != pColumn->Width) pColumn->Width = std::clamp(Width, kMinColumnWidth, kMaxColumnWidth);
    }
    // Loading moves the columns without notifying the parent or running the width command. With a
    // fill width, the last column's loaded width gives way to the fitted one.
    UpdateColumnPositions();
}
