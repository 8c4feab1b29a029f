// The font chart and frame preview panels of the object editor.
#include "editors/PreviewEditors.h"

#include "editors/FrameBrowserItem.h"
#include "editors/PropertyPane.h"
#include "editors/WindowedBrowsableImage.h"
#include "foundation/Rect.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "shell/windows/JPictureWindow.h"
#include "shell/windows/JStatic.h"

#include <algorithm>

// Adds a preview picture to the object editor of a font or a frame. AddCustomEditors registers a
// panel bound to the edited object, and the panel's CreateControls then puts the shared label on
// the page and places the picture relative to it. The frame panel shows the frame through a
// browser item, while the font panel first renders a chart of two fonts into a frame of its own,
// which it deletes in its destructor.
CJStatic* AddPreviewLabel(CPropertyPane* pPage, CJWindow* pLastLabel)
{
    CJStatic* pLabel = JNEW CJStatic(pPage, "Preview:");
    pLabel->SetJustification(2);
    if (pLastLabel)
    {
        pLabel->SetWidth(pLastLabel->GetWidth());
        pPage->AddChild(pLabel, 7, pLastLabel, CJWindow::kDefault, CJWindow::kDefault, 0);
    }
    else
    {
        pPage->AddChild(pLabel, 1, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    }
    return pLabel;
}

CFontEditor::~CFontEditor()
{
    // Still null when CreateControls never ran, which delete accepts.
    delete m_pChart;
}

void CFontEditor::CreateControls(CPropertyPane* pPage, CJWindow* pLastLabel, CObject*, CObject*)
{
    CJStatic* pLabel = AddPreviewLabel(pPage, pLastLabel);
    m_pPageFont = pPage->GetFont();
    const int EditedSize = m_pFont->GetPointSize();
    // A row stacks both fonts: sizes 12 and 10 give rows of 22, with the page font's letter drawn
    // 12 below the top.
    const int RowHeight = EditedSize + (m_pPageFont ? m_pPageFont->GetPointSize() : 0);
    // The widest letter of either font sets the width of all cells. Starting at 1 keeps the chart
    // from having no width when neither font has a printable letter.
    int CellWidth = 1;
    for (unsigned Code = 0; Code < 256; ++Code)
    {
        if (CFrame* pLetter = m_pFont->GetLetterIfPrintable(Code))
            CellWidth = std::max(CellWidth, static_cast<int>(pLetter->GetWidth()));
        if (CFrame* pLetter = m_pPageFont ? m_pPageFont->GetLetterIfPrintable(Code) : nullptr)
            CellWidth = std::max(CellWidth, static_cast<int>(pLetter->GetWidth()));
    }
    m_pChart = JNEW CFrame;
    // Cells 10 wide and rows 22 high make a chart of 160 by 352. A row height of 0 is raised to 1
    // so that the frame has some height.
    m_pChart->Create(16 * CellWidth, 16 * std::max(RowHeight, 1), GetGameBitDepth());
    m_pChart->FillRect(CRect(0, 0, 16 * CellWidth, 16 * std::max(RowHeight, 1)), CColor(0, 0, 0, 0));
    const CColor White(255, 255, 255, 255);
    for (unsigned Code = 0; Code < 256; ++Code)
    {
        // Code 65 falls in column 1 of row 4, so with cells of 10 by 22 its top left corner is at
        // (10, 88).
        const int x = static_cast<int>(Code % 16) * CellWidth;
        const int y = static_cast<int>(Code / 16) * RowHeight;
        // The white dot marks the cell's corner even for a code that has no letter in either font.
        m_pChart->SetPixel(x, y, White);
        // Centred in the cell: a letter 6 wide in a cell of 10 starts 2 pixels in. No letter is
        // wider than the cell, so the shift cannot be negative.
        if (CFrame* pLetter = m_pFont->GetLetterIfPrintable(Code))
            m_pChart->BlitClipped(pLetter, x + (CellWidth - static_cast<int>(pLetter->GetWidth())) / 2, y,
                                  m_pFont->m_pBlitType);
        if (CFrame* pLetter = m_pPageFont ? m_pPageFont->GetLetterIfPrintable(Code) : nullptr)
            m_pChart->BlitClipped(pLetter, x + (CellWidth - static_cast<int>(pLetter->GetWidth())) / 2, y + EditedSize,
                                  m_pPageFont->m_pBlitType);
    }
    m_pPreview = JNEW CJPictureWindow(pPage, m_pChart, 0, 0);
    pPage->AddChild(m_pPreview, 13, pLabel, CJWindow::kDefault, CJWindow::kDefault, 0);
}

void CFrameEditor::CreateControls(CPropertyPane* pPage, CJWindow* pLastLabel, CObject*, CObject*)
{
    CJStatic* pLabel = AddPreviewLabel(pPage, pLastLabel);
    m_pPreview = JNEW CWindowedBrowsableImage(pPage);
    m_pPreview->SetImage(JNEW CFrameBrowserItem(m_pFrame));
    pPage->AddChild(m_pPreview, 13, pLabel, CJWindow::kDefault, CJWindow::kDefault, 0);
}

void CFrame::AddCustomEditors(CObjectEditor* pEditor)
{
    pEditor->AddCustomEditor(JNEW CFrameEditor(this));
}

// The font's editor face: a font is edited with its preview.
void CFont::AddCustomEditors(CObjectEditor* pEditor)
{
    // The face is closed so that the next letter opens it with the values being edited.
    delete m_pFace;
    // Cleared at once so that nothing reaches the deleted face through this pointer.
    m_pFace = nullptr;
    pEditor->AddCustomEditor(JNEW CFontEditor(this));
}
