// CJMessageBox: a modal frame window showing a text above a row of buttons; it closes itself when a button without a
// command is pressed, or after the command of a button made to close it.
#pragma once

#include "shell/windows/JFrameWindow.h"

class CCommand;

class CJMessageBox : public CJFrameWindow
{
public:
    // Adds itself centred in pParent.
    CJMessageBox(const char* Title, const char* Text, CJWindow* pParent);
    // pPlacementWindow null: the caller adds the box. A null label gives "OK".
    CJMessageBox(CJWindow* pParent, const CJString& Title, const CJString& Text, CJWindow* pPlacementWindow,
                 const char* ButtonLabel, CCommand* pCommand, bool bCloseOnCommand);

    int OnKeyDown(int Key) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    // A button with a command runs it, then closes the box.
    CJButton* AddButton(const char* Label, CCommand* pCommand);
    void AddToButtonRow(CJWindow* pControl);
    CJButton* GetDefaultButton() const { return m_pDefaultButton; }

    bool m_EqualizeWidths = true;

private:
    void SetUp(const CJString& Text, CJWindow* pPlacementWindow, const char* ButtonLabel, CCommand* pCommand,
               bool bCloseOnCommand);
    CCommand* WithCloseRequest(CCommand* pCommand);

    CJButton* m_pDefaultButton = nullptr;
};
