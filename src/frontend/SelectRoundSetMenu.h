// CSelectRoundSetMenu: the list of round sets with their round counts and the player's progress; choosing,
// creating and deleting sets, and the page where more can be downloaded.
#pragma once

#include "foundation/JString.h"
#include "foundation/VirtualArray.h"
#include "shell/windows/MenuWindow.h"

#include <cstdint>

class CCommand;
class CJButton;
class CJHeader;
class CJListBox;
class CVirtualTree;

// Rows stand for sets by their values (round-set list indexes), never by their positions; a deleted set leaves the
// round-set list, and the rows are filled again. Main thread only.
class CSelectRoundSetMenu : public CMenuWindow
{
public:
    // AllowNew adds the "New" button (the level editor's menu).
    CSelectRoundSetMenu(CJWindow* pParent, bool AllowNew);
    ~CSelectRoundSetMenu() override;

    void OnChildNotify(CJWindow* pFrom, int Code) override;
    // Once shown, a box tells which set files did not read and why (each file once a run): they have no row.
    void Update(float Seconds) override;
    // Chooses the selected row's set; then the select command runs, or the game's next menu opens.
    virtual void OnSelect();

    // Run instead of the game's menus when a set is chosen; owned, replacing (and deleting) an earlier one.
    void SetSelectCommand(CCommand* pCommand);
    void OnNew();
    void OnDelete();
    void OnDownload();
    void OnRoundSetCreated();
    // Removes the selected user set's file and takes the set out of the round-set list; a set whose file stays is
    // kept listed and a box says so.
    void DeleteSelectedRoundSet();
    // One row per readable, undeleted set; saves the summary cache.
    void FillList();
    // The round-set list index of the selected row, -1 when none.
    int GetSelectedRoundSetIndex();
    // Selects the row of the player's selected set (the last row when it has none).
    void SelectPlayersRow();

    CDynamicList m_Rows;
    CJHeader* m_pHeader = nullptr;
    CJListBox* m_pList = nullptr;
    CJString m_DownloadCaption;
    CJString m_DownloadToolTip;
    CJString m_DownloadAddress;
    CJButton* m_pSelectButton = nullptr;
    CJButton* m_pNewButton = nullptr;
    CJButton* m_pDeleteButton = nullptr;
    CJButton* m_pDownloadButton = nullptr;
    CCommand* m_pSelectCommand = nullptr;
};

// The list box's row order: sets in ascending "Sort Rank" whatever the direction, then by the column.
int CompareRoundSetsForMenu(int Column, const char* TextA, const char* TextB, CVirtualTree* pTree, intptr_t RowA,
                            intptr_t RowB);
// The "Completed" column: Highest Round Completed + 1, within 1 .. NumRounds; 0 for a set without rounds and for a
// record with no round completed.
unsigned GetCompletedCount(unsigned HighestRoundCompleted, unsigned NumRounds);
// Whether ListName is a set of the user's own "./Rounds/" folder whose file Path lies directly in that folder.
bool IsDeletableRoundSet(const char* ListName, const char* Path);
// The web address the download button opens when "Data2.dat" names none.
extern const char* const g_DefaultDownloadAddress;
