// CTavolinMainMenu: the menu between games, a column of buttons over the running backdrop round, with its hover
// patterns, ball launching and power-up hot spots; CInvisableButton, the hot spots' button.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "shell/windows/JButton.h"
#include "shell/windows/MenuWindow.h"

class CMainMenuPowerupButton;

// The high scores as text for the statistics window.
CJString FormatHighScores();

// A caption-less button that draws nothing and is not a tab stop; clicks work as on any button.
class CInvisableButton : public CJButton
{
public:
    explicit CInvisableButton(CJWindow* pParent);
    void Draw(CFrameInterface*) override {}
    void DrawFocusFrame(CFrameInterface*, const CColor&) override {}
};

// The full-screen, frameless menu; only its buttons are drawn, so the backdrop shows. At most one exists
// (g_pMainMenu); it never closes itself inside its own handlers: it asks to close and posts what follows.
class CTavolinMainMenu : public CBlankMenuWindow
{
public:
    // Builds itself from GetMainMenuOptions; pParent only passes on a theme (see CreateMainMenu).
    explicit CTavolinMainMenu(CJWindow* pParent);
    ~CTavolinMainMenu() override;

    // While the menu has the focus: resting 0.1 s on a button asks the game for a backdrop pattern of its word.
    void Update(float Seconds) override;
    // A left click that no button took launches a ball at the point; other unhandled buttons are not handled.
    int OnKeyDown(int Key) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    // Applies the hot spot's power-up to the backdrop's ship; an index outside the list, or no ship, does nothing.
    void OnPowerupButton(CMainMenuPowerupButton* pRecord);
    // From the teleporter picked at random among the "Exit" ones, towards Point; nothing without one.
    void LaunchBall(const CPoint& Point);

    CJButton* GetPlayGameButton() const { return m_pPlayGame; }
    CJButton* GetHighScoresButton() const { return m_pHighScores; }
    CJButton* GetOtherGamesButton() const { return m_pOtherGames; }
    CJButton* GetLevelEditorButton() const { return m_pLevelEditor; }
    CJButton* GetOptionsButton() const { return m_pOptions; }
    CJButton* GetExitButton() const { return m_pExit; }
    CJButton* GetLogoHotSpot() const { return m_pLogoHotSpot; }
    const CArrayPOD<CJButton*>& GetPowerupHotSpots() const { return m_PowerupHotSpots; }
    const CJString& GetOtherGamesAddress() const { return m_OtherGamesAddress; }

private:
    // The button column from Play Game to Exit, in order (4 or 5 of them: one of Other Games and Level Editor).
    int GetColumn(CJButton** ppOut);
    const char* GetPatternWord(CJWindow* pChild) const;

    CJButton* m_pPlayGame = nullptr;
    CJButton* m_pHighScores = nullptr;
    CJButton* m_pOtherGames = nullptr;
    CJButton* m_pLevelEditor = nullptr;
    CJButton* m_pOptions = nullptr;
    CJButton* m_pExit = nullptr;
    CInvisableButton* m_pLogoHotSpot = nullptr;
    CArrayPOD<CJButton*> m_PowerupHotSpots;
    CJWindow* m_pHovered = nullptr;
    float m_HoverTime = 0.0f;
    float m_HoverStartDelay = 0.1f;
    // Seconds the menu has rested in front with the pointer at m_IdlePointer, no key and no click.
    float m_IdleTime = 0.0f;
    CPoint m_IdlePointer = CPoint(-1, -1);
    CJString m_OtherGamesAddress;
};

// The one main menu, or null.
extern CTavolinMainMenu* g_pMainMenu;

// A new menu built in the skin theme of "Main Menu Options"; the caller adds it centred.
CTavolinMainMenu* CreateMainMenu();
// Asks the main menu, if any, to close.
void CloseMainMenu();

// The Other Games address of the distribution key store: "Other Games URL", replaced by the registry value named
// by "Other Games URL RegKey" and "Other Games URL Value Name", emptied when the registry value named by "Other Games
// Enabled RegKey" and "Other Games Enabled Value Name" is 0. Only an http or https address counts; anything else
// gives the empty text. Caption receives "Other Games Button Text" when the store has it.
CJString ReadOtherGamesAddress(CJString* pCaption);
