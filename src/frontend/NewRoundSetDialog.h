// CNewRoundSetDialog: asks for the name of a new user-made round set and creates it in "./Rounds/": ten copies of
// the round "Template", all counting as completed for their creator.
#pragma once

#include "shell/windows/JFrameWindow.h"

class CCommand;
class CJButton;
class CJEdit;
class CJStatic;

// Why Name (as typed) must not become a file name in "./Rounds/": a leading ".", more than 100 bytes in UTF-8, or
// a refused character (/ \ : ; * ? " < > |) or control character; empty when it may. The empty name is the
// caller's to refuse.
CJString GetRoundSetNameProblem(const CJString& Name);

class CNewRoundSetDialog : public CJFrameWindow
{
public:
    // Done runs after a set was created; the dialog owns it.
    CNewRoundSetDialog(CJWindow* pParent, CCommand* pDone);
    ~CNewRoundSetDialog() override;

    void OnChildNotify(CJWindow* pFrom, int Code) override;
    // The command key (or Ctrl) with X, C, V cuts, copies, pastes; Return saves, Escape closes.
    int OnKeyDown(int Key) override;
    // Checks the typed name and creates the set (its file name in UTF-8); an unusable, existing or empty name, or one
    // whose statistics key another listed set has, gets an "Error" box.
    virtual bool OnSave();
    // The set at Path is listed, saved and marked completed; when it cannot be saved it leaves the list again and an
    // "Error" box says so. Statistics that cannot be written are told in a box of their own; the set stays made.
    virtual bool CreateRoundSet(const CJString& Path);

    CJStatic* m_pNameLabel = nullptr;
    CJEdit* m_pNameEdit = nullptr;
    CJButton* m_pSaveButton = nullptr;
    CJButton* m_pCancelButton = nullptr;
    CCommand* m_pDoneCommand = nullptr;
};
