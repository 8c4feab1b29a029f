// CPlayerSelectWindow: the first step of starting a game, one button per player profile and "New Player".
#pragma once

#include "foundation/List.h"
#include "shell/windows/MenuWindow.h"

class CJButton;

// Choosing a player makes it current and moves on to the play menus; "New Player" replaces the window by the
// player edit window. It draws its frame like any menu; it derives from the blank menu only because the play
// menus take the menu they start from as one.
class CPlayerSelectWindow : public CBlankMenuWindow
{
public:
    enum
    {
        // "New Player" is offered while the statistics hold at most this many profiles (the guest included).
        kMaxPlayersForNew = 12
    };

    explicit CPlayerSelectWindow(CJWindow* pParent);

    void Draw(CFrameInterface* pFrame) override { CMenuWindow::Draw(pFrame); }
    int GetClientTop() override { return CMenuWindow::GetClientTop(); }
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    CJButton* m_pNewPlayer = nullptr;
    CList<CJButton*> m_PlayerButtons;
};
