// CStatsDisplayWindow: the tabbed statistics window, a players page (edit, delete) and high-score pages per
// difficulty, all over the round set the current player has selected.
#pragma once

#include "foundation/JString.h"
#include "foundation/VirtualArray.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/MenuWindow.h"

class CGameStats;
class CJButton;
class CJHeader;
class CJListBox;
class CJStatic;
class CJTabControl;
class CDeleteConfirmationBox;
class CStatsListWindow;

class CStatsDisplayWindow : public CMenuWindow
{
public:
    // Difficulty -1 opens the players page, 0-3 that difficulty's high scores, where pGameToSelect (when given) is
    // selected and pMessage (when given) is shown under the list. The creator adds the window to the tree.
    CStatsDisplayWindow(CJWindow* pParent, int Difficulty, CGameStats* pGameToSelect, const CJString* pMessage);
    ~CStatsDisplayWindow() override;

    // Tells the game "Stats Window Closing" (through its command queue, so that it acts once the window is gone),
    // then closes.
    bool Close() override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    CJTabControl* m_pTabs = nullptr;
    CJButton* m_pClose = nullptr;
    // In tab order: players, all high scores, then Easy to Insane.
    CStatsListWindow* m_pPages[6] = {};

private:
    bool m_bClosingSent = false;
};

// One tab page: a header over a sorted list whose rows are tab-separated texts valued by their player's index.
class CStatsListWindow : public CJSolidWindow
{
public:
    CStatsListWindow(CJWindow* pParent, const CJString& Title);
    ~CStatsListWindow() override;

    virtual void AddColumns() = 0;
    virtual void FillList() = 0;

    // The player index of the selected row; -1 when none is selected.
    int GetSelectedPlayer();

    CJWindow* m_pOwner; // the statistics window, in front of which this page's dialogs open
    CJHeader* m_pHeader = nullptr;
    CJListBox* m_pList = nullptr;
    CDynamicList* m_pRows = nullptr;

protected:
    // Header, columns, rows and list box, in that order; the derived constructors call it.
    void Build();
};

class CPlayerListWindow : public CStatsListWindow
{
public:
    CPlayerListWindow(CJWindow* pParent, const CJString& Title);
    ~CPlayerListWindow() override;

    void Update(float Seconds) override;
    void SetFocus(bool Focus) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    void AddColumns() override;
    void FillList() override;

    // Deletes the selected player unless it is the last one (the guest); the file is written at the next save.
    void DeleteSelectedPlayer();
    // The confirmation's "Delete Player": the deletion runs once the box has gone.
    void ConfirmDelete() { m_bDeleteConfirmed = true; }
    // Empties and refills the rows, sorted again.
    void Rebuild();

    CJButton* m_pEditPlayer = nullptr;
    CJButton* m_pDeletePlayer = nullptr;
    bool m_bStale = false;
    bool m_bDeleteConfirmed = false;
    CDeleteConfirmationBox* m_pConfirmation = nullptr;
};

class CHighScoreListWindow : public CStatsListWindow
{
public:
    CHighScoreListWindow(CJWindow* pParent, int Difficulty, const CJString& Title, CGameStats* pGameToSelect,
                         const CJString* pMessage, int RequestedDifficulty);
    ~CHighScoreListWindow() override;

    void AddColumns() override;
    void FillList() override;

    int m_Difficulty;
    CGameStats* m_pGameToSelect;
    int m_GameRow = -1;
    CJStatic* m_pMessage = nullptr;
};

// Column 0 ignoring case, column 2 by difficulty (Easy before Insane), the others as integers.
int CompareHighScoreColumn(int Column, const char* A, const char* B);
