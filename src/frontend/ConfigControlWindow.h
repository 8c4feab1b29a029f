// The "Controls Configuration" dialog: one button per control with its binding beside it, capture of a new binding
// from the next key or button, the controller choice, reset to the defaults, and OK or CANCEL (which asks before
// losing changes).
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/Message.h"
#include "shell/windows/JButton.h"
#include "shell/windows/MenuWindow.h"

class CConfigControl;
class CDynamicList;
class CJPopUpMenu;
class CJStatic;
class CJTabControl;

// Opens the dialog for the first player's controls: over pParent as its sub-menu with capture off (the options
// menu), or with no parent at the screen window with capture on (from play). While a dialog is open no other opens:
// the open one is answered. Null when it could not be opened.
CJWindow* OpenConfigControlWindow(CJWindow* pParent);

// One control's button. A click starts a capture when capture is allowed; Delete or Backspace clears the binding.
class CConfigControlButton : public CJButton
{
public:
    CConfigControlButton(CJWindow* pPage, bool bCaptureAllowed);
    void Draw(CFrameInterface* pFrame) override;
    int OnKeyDown(int Key) override;
    void Click() override;
    // Runs the capture while one is going; at its end input reaches the windows again and, unless Escape
    // cancelled it, the parent hears code 1.
    virtual void PollCapture();

    void Attach(CConfigControl* pControls, int Index);
    void SetLabel(CJStatic* pLabel) { m_pLabel = pLabel; }
    CJStatic* GetLabel() const { return m_pLabel; }
    void RefreshLabel();
    bool IsCapturing() const { return m_bCapturing; }

private:
    CJStatic* m_pLabel = nullptr; // a sibling in the page
    CConfigControl* m_pControls = nullptr;
    int m_Index = -1;
    bool m_bCapturing = false;
    bool m_bCaptureAllowed;
};

class CConfigControlWindow : public CMenuWindow
{
public:
    CConfigControlWindow(CJWindow* pParent, CConfigControl* pControls, int CaptureAllowed);
    ~CConfigControlWindow() override;
    void Draw(CFrameInterface* pFrame) override;
    // With unsaved changes the question opens in front and the dialog stays.
    bool Close() override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    // The controller again, then every button's caption and binding text.
    void RefreshAll();
    // " Yes " of the question: the bindings of the moment the dialog opened come back and the dialog goes.
    void DiscardChanges();

    CConfigControl* GetControls() const { return m_pControls; }
    u32 GetNumButtons() const { return m_Buttons.GetNumItems(); }
    CConfigControlButton* GetButton(u32 Index) const { return m_Buttons[Index]; }
    CJTabControl* GetTabControl() const { return m_pTabs; }
    CJButton* GetResetButton() const { return m_pReset; }
    CJButton* GetOkButton() const { return m_pOk; }
    CJButton* GetCancelButtonWindow() const { return m_pCancel; }
    CJPopUpMenu* GetControllerMenu() const { return m_pControllerMenu; }
    CDynamicList* GetControllerNames() const { return m_pControllerNames; }
    // The line telling where bindings are changed, shown only with capture off; null otherwise.
    CJStatic* GetCaptureElsewhereLabel() const { return m_pCaptureElsewhere; }

private:
    void BuildControllerChoices();

    CConfigControl* m_pControls;
    CArrayPOD<CConfigControlButton*> m_Buttons; // owned by the window tree
    CJTabControl* m_pTabs = nullptr;
    CJButton* m_pReset = nullptr;
    CJButton* m_pOk = nullptr;
    CJButton* m_pCancel = nullptr;
    CDynamicList* m_pControllerNames = nullptr; // owned
    CArrayPOD<int> m_ControllerIds;
    int m_SelectedController = 0;
    CJPopUpMenu* m_pControllerMenu = nullptr;
    CJStatic* m_pCaptureElsewhere = nullptr;
    bool m_bCaptureAllowed;
};

// "Do you really want to lose your changes?" with " Yes " and " No " (the default and cancel button).
class CConfirmCancelWindow : public CMenuWindow
{
public:
    explicit CConfirmCancelWindow(CConfigControlWindow* pOwner);
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    CJButton* GetYesButton() const { return m_pYes; }
    CJButton* GetNoButton() const { return m_pNo; }

private:
    CJButton* m_pYes = nullptr;
    CJButton* m_pNo = nullptr;
    CConfigControlWindow* m_pOwner;
};

// Asks the game for a panel of its own in the dialog; a handler that wants one stores it in m_pResult.
class CGetConfigControlWindowPluginMessage : public CMessage
{
public:
    explicit CGetConfigControlWindowPluginMessage(CConfigControlWindow* pDialog)
        : CMessage(s_Type), m_pDialog(pDialog), m_pParent(pDialog)
    {
    }
    static unsigned s_Type;
    CConfigControlWindow* m_pDialog;
    CJWindow* m_pParent;
    CJWindow* m_pResult = nullptr;
};
