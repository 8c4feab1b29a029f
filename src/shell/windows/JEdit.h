// CJEdit: the single-line text field with a caret, a selection, horizontal scrolling, a shared insert/overwrite
// mode, the clipboard, a password display and input rules.
#pragma once

#include "shell/windows/JWindow.h"

// Reports every accepted change to its parent with code 1; refused input plays "Player Error.wav". Ctrl works for
// the command-key shortcuts (select all, copy, paste, cut) as the Command keys do.
class CJEdit : public CJWindow
{
public:
    explicit CJEdit(CJWindow* pParent);
    CJEdit(CJWindow* pParent, const CJString& Text);

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    int OnKeyDown(int Key) override;
    void SetFocus(bool Focus) override;
    int Cut(int Act) override;
    int Copy(int Act) override;
    int Paste(int Act) override;
    int Clear(int Act) override;
    void SetText(const CJString& Text) override;
    CSequence* GetCursor(const CPoint& Point) override;
    virtual bool ValidateText(const CJString& Text);

    // Mode 1: caret without selection; 2: extends the selection from the anchor; 0: 2 while Shift is held, else 1.
    void SetCaret(unsigned Index, int Mode);
    void InsertText(const CJString& Text);
    int TypeText(const CJString& Text);
    void SetExcludedCharacters(const char* Characters) { m_RefusedCharacters = CJString(Characters ? Characters : ""); }
    CJString GetDisplayText();
    // x in window coordinates.
    int CharIndexFromX(int x);
    void ScrollToCaret(int CaretX, int CaretEndX, int VisibleWidth, int TextWidth);
    // 1 when the current text is valid; otherwise the old text comes back and 0.
    int CheckChange(const CJString& OldText);

    unsigned GetCaret() const { return m_Caret; }
    unsigned GetAnchor() const { return m_Anchor; }
    unsigned GetSelectionEnd() const { return m_SelectionEnd; }
    int GetScroll() const { return m_Scroll; }
    static bool IsInsertMode() { return s_InsertMode; }
    static void SetInsertMode(bool bInsert) { s_InsertMode = bInsert; }
    // The millisecond clock the text carets blink by: the platform's unless a replacement is installed (null
    // restores it), so that a run driven step by step blinks them alike every time.
    static u32 GetBlinkMilliseconds();
    static void SetBlinkClock(u32 (*pClock)());

    bool m_NumbersOnly = false;
    CJString m_RefusedCharacters;
    u8 m_MaxLength = 0;
    float m_RangeMin = 0.0f;
    float m_RangeMax = 0.0f;
    int m_UpperCase = 0;
    int m_ClipboardAllowed = 1;
    int m_Editable = 1;
    int m_ShowCaret = 1;
    int m_Bevel = 1;
    int m_Password = 0;

private:
    void Init();
    bool HasSelection() const { return m_Anchor != m_SelectionEnd; }
    unsigned SelectionStart() const { return m_Anchor < m_SelectionEnd ? m_Anchor : m_SelectionEnd; }
    unsigned SelectionStop() const { return m_Anchor < m_SelectionEnd ? m_SelectionEnd : m_Anchor; }
    unsigned TextLength() const { return static_cast<unsigned>(m_Text.GetLen()); }
    bool Refuses(int Character) const;
    int TextWidth(const CJString& Text, int Count);

    unsigned m_Caret = 0;
    unsigned m_Anchor = 0;
    unsigned m_SelectionEnd = 0;
    int m_Scroll = 0;

    static bool s_InsertMode;
};
