// CJSolidWindow: a window whose clipboard commands go to its focused child and that hides outer tips;
// CJFrameWindow: the movable, optionally resizable solid window drawn by its skin, base of every dialog and menu.
#pragma once

#include "shell/windows/JWindow.h"

class CFrameWindowSkin;
class CJButton;
class CJResize;
class CJToggleRadioButton;

// The toolkit's localised texts: the name of the current language, the close button's tip and the label of a message
// box's default button.
const CJString& GetLanguageName();
const CJString& GetCloseText();
const CJString& GetOKText();

class CJSolidWindow : public CJWindow
{
public:
    using CJWindow::CJWindow;
    int Cut(int Act) override;
    int Copy(int Act) override;
    int Paste(int Act) override;
    int Clear(int Act) override;
    int ShowToolTip(const CPoint& Point) override;

protected:
    CJWindow* GetFocusedChild();
};

// Drag zones: 1 left, 2 top, 4 right, 8 bottom edge; corners are their sums; 0 none.
class CJFrameWindow : public CJSolidWindow
{
public:
    explicit CJFrameWindow(CJWindow* pParent);
    CJFrameWindow(CJWindow* pParent, const CJString& Title);
    ~CJFrameWindow() override;

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseUp(int Button, const CPoint& Point) override;
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    bool IsActive() override { return m_HasFocus; }
    void SetRect(const CRect& Rect) override;
    // The close button, toggle or grip leaving the window is forgotten.
    void RemoveChild(CJWindow* pChild) override;
    int GetClientTop() override;
    CSequence* GetCursor(const CPoint& Point) override;

    virtual void DrawFrameBackground(CFrameInterface* pFrame);
    virtual void DrawFrameDecoration(CFrameInterface* pFrame);
    virtual CFont* GetTitleFont();

    // Each adds its control once.
    void AddCloseButton();
    void AddResizeControl();
    void AddTransparencyButton();
    // Point in window coordinates.
    int GetZone(const CPoint& Point);

    CJButton* GetCloseButton() const { return m_pCloseButton; }
    CJResize* GetResizeControl() const { return m_pResizeControl; }
    CJToggleRadioButton* GetTransparencyButton() const { return m_pTransparencyButton; }
    unsigned GetMinWidth() const { return m_MinWidth; }
    unsigned GetMinHeight() const { return m_MinHeight; }

    bool m_Movable = true;

private:
    void SetUpFrame();
    void PlaceControls();
    void Resize(const CRect& Requested, int Zone, CPoint* pPointer);

    CJButton* m_pCloseButton = nullptr;
    CJResize* m_pResizeControl = nullptr;
    CJToggleRadioButton* m_pTransparencyButton = nullptr;
    int m_DragZone = 0;
    unsigned m_MinWidth = 10;
    unsigned m_MinHeight = 10;
    CFrameWindowSkin* m_pSkin = nullptr;
};
