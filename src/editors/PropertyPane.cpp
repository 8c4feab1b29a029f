// CPropertyPane: row clicks, the focused row's highlight and the routing of its controls' notifications.
#include "editors/PropertyPane.h"

#include "editors/ObjectEditor.h"
#include "editors/PropertyEditor.h"
#include "frames/FrameInterface.h"
#include "shell/windows/JStatic.h"

// Connects a page's mouse presses, notifications and drawing with the object editor. Notifications
// from controls are passed straight on. A press is compared with the row bands that the object
// editor reports, and a hit activates a control of that row; Draw asks for the focused editor and
// shades its band in the same way.
CPropertyPane::CPropertyPane(CJWindow* pParent, const CJString& Name, CObjectEditor* pObjectEditor)
    : CJSolidWindow(pParent, Name), m_pObjectEditor(pObjectEditor)
{
}

void CPropertyPane::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (pFrom && m_pObjectEditor) m_pObjectEditor->HandleChildNotify(pFrom, Code);
}

int CPropertyPane::OnMouseDown(int Button, const CPoint& Point)
{
    // The base class gets the press first, and only one it does not handle is tried on the rows.
    if (CJSolidWindow::OnMouseDown(Button, Point)) return 1;
    if (Button != 0 || !m_pObjectEditor) return 0;
    // Turns the point into page coordinates, scrolling included: with the page's top at 50 and a
    // scroll of 40, a press at y 70 becomes 60.
    const CPoint Local(Point.x - m_AbsoluteRect.left + GetScrollX(), Point.y - m_AbsoluteRect.top + GetScrollY());
    for (u32 i = 0; i < m_pObjectEditor->GetNumPropertyEditors(); ++i)
    {
        CPropertyEditor* pEditor = m_pObjectEditor->GetPropertyEditor(i);
        // An editor without a label has no row to hit, and one whose label has another parent is
        // shown on a different page.
        if (!pEditor->m_pLabel || pEditor->m_pLabel->GetParent() != this) continue;
        const CRect Band = m_pObjectEditor->GetEditorRowRect(pEditor);
        // The right and bottom edges lie outside the band, so a press on the border of two
        // touching rows matches only one of them.
        if (Local.x < Band.left || Local.x >= Band.right || Local.y < Band.top || Local.y >= Band.bottom) continue;
        // The first tab stop after the label is the row's first control.
        for (CJWindow* pNext = pEditor->m_pLabel->GetNextSibling(); pNext; pNext = pNext->GetNextSibling())
        {
            if (pNext->IsTabStop() && pNext->IsShown() && pNext->IsEnabled())
            {
                ActivateChild(pNext);
                break;
            }
        }
        // The press counts as handled even when no control could take the focus.
        return 1;
    }
    return 0;
}

void CPropertyPane::Draw(CFrameInterface* pFrame)
{
    if (m_HasFocus && m_pObjectEditor)
    {
        CPropertyEditor* pEditor = m_pObjectEditor->GetFocusedPropertyEditor();
        if (pEditor && pEditor->m_pLabel && pEditor->m_pLabel->GetParent() == this)
        {
            const CRect Band = m_pObjectEditor->GetEditorRowRect(pEditor);
            DrawDarkShade(pFrame, CRect(2, Band.top, GetContentWidth() - 2, Band.bottom));
        }
    }
    // Runs after the shade, so that whatever the base class draws lands on top of it.
    CJSolidWindow::Draw(pFrame);
}
