// The level-editor tests' shared fixture: a game without the engine with its screen window, fonts, panel and ship
// content, the level editor's hooks installed, and what every test leaves behind cleared away.
#pragma once

#include "frames/Font.h"
#include "frames/Frame.h"
#include "program/Tavolin.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

class CJMessageBox;
class CJWindow;

// Every text shown in pWindow and below it, joined with spaces.
std::string TextsOf(CJWindow* pWindow);

class LevelEditorGameTest : public DataRootTest
{
protected:
    // Skips the test when the default face is missing. The round list, the sets and the brick kinds are the test's.
    void SetUp() override;
    // Closes the level editor (saving its round) and empties the lists the game and the editor use.
    void TearDown() override;

    // The sequence "Block": one 68 x 46 frame, solid white all over, centred, so that a brick is hit anywhere in
    // its cell.
    static void AddBlockSequence();
    // A style sheet file of Kind named Name drawn with "Block", below Data/Resources/Brick Style Sheets.
    void WriteStyleSheet(const char* Name, const char* Kind = "CBrickStyleSheetNormal") const;
    static std::string StyleSheetFile(const char* Name);
    // The commands posted to the game run, as at the start of the next update.
    void RunPosted() { m_pGame->CGameBase::Update(1.0f / 60.0f); }
    CScreenWindow* Screen() { return m_pGame->GetScreenWindow(); }
    // The message box shown in the screen, front first; null when none is.
    CJMessageBox* ScreenMessageBox();

    std::unique_ptr<CTavolin> m_pGame;
    std::unique_ptr<CFont> m_pFont;
    CFrame m_Target;
};
