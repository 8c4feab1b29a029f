// CPropertyPane: one page of the object editor: the name labels and editor controls of one category, with a click
// anywhere on a row focusing that row's first control and the focused row drawn highlighted.
#pragma once

#include "shell/windows/JFrameWindow.h"

class CObjectEditor;

// Its text is the category name, which the tab control shows. The notifications of its controls go to the object
// editor.
class CPropertyPane : public CJSolidWindow
{
public:
    CPropertyPane(CJWindow* pParent, const CJString& Name, CObjectEditor* pObjectEditor);

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    void SetRect(const CRect& Rect) override { CJSolidWindow::SetRect(Rect); }

    CObjectEditor* GetObjectEditor() const { return m_pObjectEditor; }

private:
    CObjectEditor* m_pObjectEditor;
};
