// CJCheckBox, CJRadioButton and CJToggleRadioButton: the on/off controls built on the push button, whose state
// member, group ring, commands and tool tips they share.
#pragma once

#include "shell/windows/JButton.h"

// Toggles on a click; can mirror its state into an int of its owner. Draws its own box, cross and label unless it
// has images, which the button skin draws.
class CJCheckBox : public CJButton
{
public:
    explicit CJCheckBox(CJWindow* pParent);
    CJCheckBox(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate);
    CJCheckBox(CJWindow* pParent, const char* Caption, CJButton* pGroupMate);
    // pBoundValue gives the initial state and receives the state on every click.
    CJCheckBox(CJWindow* pParent, const CJString& Caption, int* pBoundValue, CJButton* pGroupMate);

    void Draw(CFrameInterface* pFrame) override;
    void SetText(const CJString& Text) override;
    void Click() override;
    void PlayClickSound() override;

    virtual void DrawDownBox(CFrameInterface* pFrame, int x, int y);
    virtual void DrawHoverBox(CFrameInterface* pFrame, int x, int y) { DrawUpBox(pFrame, x, y); }
    virtual void DrawUpBox(CFrameInterface* pFrame, int x, int y);
    virtual void DrawCheckMark(CFrameInterface* pFrame, int x, int y);
    virtual void DrawLabel(CFrameInterface* pFrame);

    void FitToCaption();
    unsigned GetBoxSize() const { return m_BoxSize; }

    bool m_BoxOnRight = false;

protected:
    void SetBoxSize(unsigned Size) { m_BoxSize = Size; }

private:
    void InitCheckBox();
    int CaptionWidth();

    int* m_pBoundValue = nullptr;
    unsigned m_BoxSize = 0;
};

// Switches on; a grouped radio button that is on ignores clicks.
class CJRadioButton : public CJButton
{
public:
    CJRadioButton(CJWindow* pParent, const char* Caption, CJButton* pGroupMate);
    CJRadioButton(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate);
    int Activate() override;
    void Click() override;
    void PlayClickSound() override;
};

// Toggles, also in a group, so a group may end with every member off.
class CJToggleRadioButton : public CJButton
{
public:
    CJToggleRadioButton(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate);
    void Click() override;
    void PlayClickSound() override;
};
