// CJSlider, CJSpin and CJProgressBar: the value controls. Sliders and spins report changes to their parent with
// code 1; the spin also runs its command.
#pragma once

#include "shell/windows/JWindow.h"

class CCommand;
class CJButton;
class CJEdit;

// An integer position 0 .. count - 1 moved by dragging the thumb, the arrow keys, Home, End and the wheel.
class CJSlider : public CJWindow
{
public:
    CJSlider(CJWindow* pParent, unsigned Count, unsigned Step);

    void Draw(CFrameInterface* pFrame) override;
    int IsGreyed() override { return m_Greyed; }
    void DrawFocusFrame(CFrameInterface* pFrame, const CColor& Colour) override;
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    int OnMouseWheel(int Delta, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    CSequence* GetCursor(const CPoint& Point) override;
    // Not clamped; notifies only a change, and never when silent.
    virtual void SetValue(int Value, int Silent);
    virtual int GetValue() { return m_Value; }

    // Step 0 picks about a twentieth of the count (at least 1).
    void SetRange(unsigned Count, unsigned Step);
    unsigned GetCount() const { return m_Count; }
    unsigned GetStep() const { return m_Step; }
    // The thumb within the area (left, top, right, bottom).
    CRect GetThumbRect(const CRect& Area);

    int m_Greyed = 0;

private:
    int LineHeight();
    int TrackLength();

    int m_Value = 0;
    unsigned m_Count = 0;
    unsigned m_Step = 1;
};

// A number in an embedded edit field with two auto-repeating arrow buttons; both range ends 0 mean no range.
class CJSpin : public CJWindow
{
public:
    explicit CJSpin(CJWindow* pParent);
    CJSpin(CJWindow* pParent, const char* Caption, const char* SizingText);
    CJSpin(CJWindow* pParent, const CJString& Caption, const char* SizingText);
    ~CJSpin() override;

    int OnMouseUp(int Button, const CPoint& Point) override { return CJWindow::OnMouseUp(Button, Point); }
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    int OnMouseWheel(int Delta, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    void ActivateChild(CJWindow* pChild) override;
    void SetText(const CJString& Text) override;
    const char* GetTextChars() override;
    const CJString& GetText() override;
    int ShowToolTip(const CPoint& Point) override;

    void SetCommand(CCommand* pCommand);
    void SetRange(float Min, float Max);
    void SetStep(float Step) { m_Step = Step; }
    void SetToolTip(const CJString& Text, int Flag);
    void StepValue(float Delta);
    CJEdit* GetEdit() const { return m_pEdit; }
    CJButton* GetUpButton() const { return m_pUpButton; }
    CJButton* GetDownButton() const { return m_pDownButton; }

private:
    void Init(const char* SizingText);
    void OnValueChanged();

    CJEdit* m_pEdit = nullptr;
    CJButton* m_pUpButton = nullptr;
    CJButton* m_pDownButton = nullptr;
    float m_Min = 0.0f;
    float m_Max = 0.0f;
    float m_Step = 1.0f;
    CCommand* m_pCommand = nullptr;
    CJString m_ToolTipText;
    int m_ToolTipFlag = 1;
    // Set while the command runs, so that the spin knows when the command destroyed it.
    bool* m_pDestroyed = nullptr;
};

// A float between a minimum and a maximum shown as a filled track, with an optional "%g"/"%d" caption format.
class CJProgressBar : public CJWindow
{
public:
    CJProgressBar(CJWindow* pParent, float Max);
    CJProgressBar(CJWindow* pParent, float Min, float Max);

    void Draw(CFrameInterface* pFrame) override;
    void SetTextFromInt(int Value) override { SetValue(static_cast<float>(Value)); }
    virtual void SetValue(float Value);
    virtual int GetValueAsInt() { return static_cast<int>(m_Value); }
    virtual float GetValue() { return m_Value; }

    // The fraction follows at the next SetValue.
    void SetRange(float Min, float Max);
    float GetFraction() const { return m_Fraction; }

    CJString m_Format;

private:
    void AutoSize();

    float m_Value = 0.0f;
    float m_Fraction = 0.0f;
    float m_Min = 0.0f;
    float m_Max = 0.0f;
};
