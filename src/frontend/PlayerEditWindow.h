// CPlayerEditWindow: names a new or existing player, picks the ship among the selectable ships with an animated
// preview, restarts the tutorial, and saves "Stats.dat" at once.
#pragma once

#include "foundation/JString.h"
#include "shell/windows/MenuWindow.h"

class CJButton;
class CJEdit;
class CJStatic;
class CPlayerStats;
class CSpriteWindow;
class CVirtualArray;

class CPlayerEditWindow : public CMenuWindow
{
public:
    // pPlayer null: a new player, owned by the window until it is saved.
    CPlayerEditWindow(CJWindow* pParent, const CJString& Title, CPlayerStats* pPlayer);
    ~CPlayerEditWindow() override;

    void OnChildNotify(CJWindow* pFrom, int Code) override;

    // False, with the refusal shown, for a blank name or a statistics file that cannot be written.
    bool Save();
    void StepShip(int Direction);

    CSpriteWindow* m_pShipPreview = nullptr;
    CJButton* m_pPreviousShip = nullptr;
    CJButton* m_pNextShip = nullptr;
    CJStatic* m_pNameLabel = nullptr;
    CJEdit* m_pName = nullptr;
    CJButton* m_pResetTutorial = nullptr; // null for a new player
    CJButton* m_pSave = nullptr;
    CJButton* m_pCancel = nullptr;
    int m_ShipArt = 0;
    CPlayerStats* m_pPlayer = nullptr;
    bool m_bOwnsPlayer = false;
    bool m_bNewPlayer = false;

private:
    void RebuildPreview();
    void Layout();
    void Leave();
};

// A sequence name that stands for a ship a player may choose ("/Selectable Player Ships/" in its path, any case).
bool IsSelectableShipName(const char* Name);
// The next selectable ship from Index in Direction (+1 or -1) through pList, wrapping at the ends; Index itself when
// one whole turn finds none.
int StepSelectableShip(CVirtualArray* pList, int Index, int Direction);
// A typed name as it is stored: control characters dropped, at most 40 characters, blanks kept.
CJString CleanPlayerName(const CJString& Typed);
// True when the name has nothing but white space.
bool IsBlankPlayerName(const CJString& Name);
