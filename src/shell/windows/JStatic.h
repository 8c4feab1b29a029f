// CJStatic: the text label (one line, lines split at newlines, or a wrapped paragraph) that sizes itself to its
// text; CJStaticBox: a sunken frame, or a separator line when one side is a single pixel.
#pragma once

#include "shell/windows/JWindow.h"

class CStaticTextSkin;

// A label passes its shortcut letter on to the control after it, and shows its whole text as a tip when clipped.
class CJStatic : public CJWindow
{
public:
    explicit CJStatic(CJWindow* pParent);
    CJStatic(CJWindow* pParent, const char* Text);
    CJStatic(CJWindow* pParent, const CJString& Text);
    ~CJStatic() override;

    void Draw(CFrameInterface* pFrame) override;
    void SetText(const CJString& Text) override;
    void SetFont(CFont* pFont) override;
    int ShowToolTip(const CPoint& Point) override;
    int WantsShortcutKey() override;

    virtual void SetJustification(int Justification) { m_Justification = Justification; }
    virtual void SetTextNoResize(const CJString& Text) { CJWindow::SetText(Text); }
    virtual void SetFontNoResize(CFont* pFont) { m_pFont = pFont; }
    virtual int ReservedStaticQuery() { return 0; }

    // -1 switches each off; the label re-measures its text.
    void SetWordWrap(int WrapWidth, int MaxHeight);
    // Placement 1: over the label itself instead of at the mouse.
    void SetToolTip(const CJString& Text, int Flag, int Placement);
    void SetIndents(int FirstLeft, int FirstRight, int NextJustification, int NextLeft, int NextRight);
    bool IsMultiLine() const { return m_MultiLine; }

    int m_AutoSize = 1;

private:
    void Init(const CJString& Text);
    bool IsClipped();

    CJString m_ToolTipText;
    int m_ToolTipFlag = 1;
    int m_ToolTipPlacement = 0;
    bool m_MultiLine = false;
    int m_WrapWidth = -1;
    int m_MaxHeight = -1;
    int m_Justification = 0;
    int m_FirstLeft = 0;
    int m_FirstRight = 0;
    int m_NextJustification = 0;
    int m_NextLeft = 0;
    int m_NextRight = 0;
    CStaticTextSkin* m_pSkin = nullptr;
};

// A requested width or height of 0 takes that dimension from the parent (1 pixel inside it on each side).
class CJStaticBox : public CJWindow
{
public:
    CJStaticBox(CJWindow* pParent, int Width, int Height);
    void Draw(CFrameInterface* pFrame) override;
    void SetRect(const CRect& Rect) override;
    void FitToParent();

private:
    void FitTo(CJWindow* pParent);

    int m_RequestedWidth;
    int m_RequestedHeight;
};
