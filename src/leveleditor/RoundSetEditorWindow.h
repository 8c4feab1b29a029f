// CRoundSetEditorWindow: the level editor's list of the current round set's rounds with their problems, where rounds
// are reordered, inserted, deleted, copied and pasted, and opened in the level editor.
#pragma once

#include "foundation/VirtualArray.h"
#include "shell/windows/JFrameWindow.h"

class CBrickLayout;
class CJButton;
class CJHeader;
class CJListBox;
class CJStatic;

// Pasted round sets larger than this are refused.
constexpr unsigned kMaxPastedRounds = 1000;

// The problems of a round as the round list shows them: "missing rings", "Last round has extra rings" for the last
// round of a set, then the bad-bricks text, joined with ", "; "none" when there is nothing.
CJString GetRoundErrorsText(CBrickLayout* pLayout, bool bLastRound);

// Works on the current round set at once and keeps the playfield's round index on the round the level editor works
// on. Every command that changes the set does nothing when the set's file could not be written when the window
// opened. A set whose list of rounds changed is written when the window closes (its close box, Escape, Edit): a close
// whose write fails is refused with a box, and the window stays open with the changes. The level editor's ways out
// and the program's quit save it through CBrickLayoutEditorWindow::SaveRound. Main thread only.
class CRoundSetEditorWindow : public CJFrameWindow
{
public:
    explicit CRoundSetEditorWindow(CJWindow* pParent);
    ~CRoundSetEditorWindow() override;

    // Saves a changed set first; refused (false, the window stays) when that fails.
    bool Close() override;
    // Writes the set when its list of rounds changed since the window opened or last saved it. False when the write
    // failed; bShowFailure then says in a box which set and file.
    bool SaveSet(bool bShowFailure);
    bool HasUnsavedChanges() const { return m_bChanged; }

    // Modal over the level editor: it takes every key, and Escape closes it (the editor behind stays open).
    int OnKeyDown(int Key) override;
    // Dragged as any frame window, but kept wholly on the screen: past an edge its buttons could not be reached.
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    void Update(float Seconds) override;
    // Activating a row edits its round.
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    // Closes the window and has the level editor open the selected round, when the player has reached it.
    virtual void EditSelectedRound();

    void MoveUp();
    void MoveDown();
    void InsertRound();
    void DeleteRound();
    void CopyRound();
    void CopyAllRounds();
    // A round or a whole set from the clipboard, inserted at the selected row (the end without one). Anything else,
    // or a set of more than kMaxPastedRounds rounds, is refused with the error sound.
    void PasteRounds();
    void FillList();

    CJListBox* GetList() const { return m_pList; }
    CJHeader* GetHeader() const { return m_pHeader; }
    bool CanSave() const { return m_bCanSave; }

    // One row per round ("#\tCP\tName\tEnvironment\tErrors"), the round's index as its value.
    CDynamicList m_Rows;

private:
    void SwapRounds(unsigned A, unsigned B);
    // The selected row, or -1.
    int GetSelectedRow() const;
    void SelectRow(int Row);
    // Shifts the playfield's round index by Count when it lies after Position.
    static void ShiftCurrentRoundAfter(int Position, int Count);
    // The selected round's whole list of problems, below the list.
    void UpdateErrorsLine();
    // Widens the Errors column to its widest text (the Name column gives up what its names leave free, then the window
    // grows, as far as the screen allows); it never narrows while the window is open.
    void FitErrorsColumn();

    CJHeader* m_pHeader = nullptr;
    CJListBox* m_pList = nullptr;
    CJButton* m_pMoveUpButton = nullptr;
    CJButton* m_pMoveDownButton = nullptr;
    CJButton* m_pInsertButton = nullptr;
    CJButton* m_pDeleteButton = nullptr;
    CJButton* m_pEditButton = nullptr;
    CJButton* m_pCopyButton = nullptr;
    CJButton* m_pCopyAllButton = nullptr;
    CJButton* m_pPasteButton = nullptr;
    CJStatic* m_pErrorsLine = nullptr;
    bool m_bCanSave = false;
    bool m_bShowErrors = true;
    // The list of rounds changed since the window opened or the set was last written.
    bool m_bChanged = false;
};
