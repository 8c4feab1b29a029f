// CJMessageBox: a modal frame window showing a text above a row of buttons; it closes itself when a button without a
// command is pressed, or after the command of a button made to close it.
#pragma once

#include "shell/windows/JFrameWindow.h"

#include "foundation/ArrayPOD.h"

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
    // A child leaving the box also leaves the button row (and is no longer the default button).
    void RemoveChild(CJWindow* pChild) override;

    // A button with a command runs it, then closes the box.
    CJButton* AddButton(const char* Label, CCommand* pCommand);
    // Adds pControl at the end of the row that starts with the default button and lays the row out again, centred
    // at the bottom (equally wide when m_EqualizeWidths); a row wider than the box widens it, keeping its centre.
    void AddToButtonRow(CJWindow* pControl);
    CJButton* GetDefaultButton() const { return m_pDefaultButton; }

    bool m_EqualizeWidths = true;

private:
    void SetUp(const CJString& Text, CJWindow* pPlacementWindow, const char* ButtonLabel, CCommand* pCommand,
               bool bCloseOnCommand);
    CCommand* WithCloseRequest(CCommand* pCommand);
    void LayOutButtonRow();

    CJButton* m_pDefaultButton = nullptr;
    // The row's members, children of the box, in order. Kept apart from the child order, which focus changes rotate.
    CArrayPOD<CJWindow*> m_ButtonRow;
};
