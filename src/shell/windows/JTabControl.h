// CJTabControl: one of several page windows shown below a strip of tabs labelled with the pages' texts.
#pragma once

#include "foundation/ArrayPOD.h"
#include "shell/windows/JWindow.h"

// Switching by mouse or keyboard plays "UI/Button Switch.wav"; switching by program is silent.
class CJTabControl : public CJWindow
{
public:
    explicit CJTabControl(CJWindow* pParent);

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    void SetRect(const CRect& Rect) override;
    // A page taken out or destroyed is dropped from the pages.
    void RemoveChild(CJWindow* pChild) override;
    void SendChildToBack(CJWindow* pChild) override;

    int AddPage(CJWindow* pPage);
    void SelectPage(unsigned Index) { SelectPage(Index, 1); }
    void SelectPage(unsigned Index, int Silent);
    void SelectPageWindow(CJWindow* pPage);
    void NextPage(int Silent);
    void PrevPage(int Silent);
    void ShowTabs(int Show);
    void FitToPages();
    CJWindow* FindPage(const CJString& Text) { return FindChild(Text); }

    unsigned GetPageCount() const { return m_Pages.GetNumItems(); }
    unsigned GetCurrentPage() const { return m_CurrentPage; }
    int GetTabHeight() const { return m_TabHeight; }
    const CRect& GetTabRect(unsigned Index) const { return m_TabRects[Index]; }

private:
    void LayOutTabs();

    int m_TabsShown = 1;
    CArrayPOD<CJWindow*> m_Pages;
    CArrayPOD<CRect> m_TabRects;
    int m_TabHeight = 0;
    unsigned m_CurrentPage = 0;
    unsigned m_Squeeze = 0;
    bool m_bReordering = false;
};
