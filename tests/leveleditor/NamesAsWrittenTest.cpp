// Names from data (a player's, a round set's, a round's, a file's) in the windows of the game and its editors: shown
// as written, their '&' a letter and no letter of theirs marked for a shortcut.
#include "LevelEditorTestSupport.h"
#include "editors/ImageBrowser.h"
#include "editors/ObjectEditor.h"
#include "editors/ObjectPropertyEditors.h"
#include "frames/FrameList.h"
#include "frontend/NewGameMenu.h"
#include "frontend/PlayerSelectWindow.h"
#include "frontend/RoundChoiceMenu.h"
#include "frontend/Tutorial.h"
#include "frontend/TutorialAction.h"
#include "game/BrickStyleSheet.h"
#include "game/PowerUpBase.h"
#include "game/PowerUpWeightWindow.h"
#include "game/TutorialPages.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/BrickToolPalette.h"
#include "leveleditor/LevelEditor.h"
#include "object/ObjectArray.h"
#include "properties/DynamicProperty.h"
#include "properties/JStringProperty.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "scripting/TriggerPlugIns.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/ScreenWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
// A game without the engine whose current set holds three rounds, two brick kinds (one named with a '&') and the
// picture of a round that has none.
class NamesAsWrittenTest : public LevelEditorGameTest
{
protected:
    void SetUp() override
    {
        LevelEditorGameTest::SetUp();
        if (IsSkipped()) return;
        AddBlockSequence();
        for (const char* Name : {"Red", "Rock & Roll"})
            WriteStyleSheet(Name);
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        for (const char* Name : {"R1", "R2", "R3"})
            WriteFile(std::string("Data/Resources/Rounds/") + Name + ".Tavolin", "CBrickLayout\r\n{\r\n}\r\n");
        GetRoundList()->Init("Rounds", "Resources", 0);
        for (const char* Name : {"R1", "R2", "R3"})
            GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItemByName(Name));
        // The picture of a round that has none, and of a folder.
        CFrame* pFolder = JNEW CFrame;
        pFolder->Create(8, 8, 16);
        g_FrameList.AddItem(pFolder, "Large Folder");
    }
    void TearDown() override
    {
        if (m_pGame) CloseObjectEditorWindow();
        GetTutorialArray()->RemoveAll();
        g_FrameList.RemoveAll();
        LevelEditorGameTest::TearDown();
    }
    // pWindow put in front in the screen, to be closed after its row.
    template <class T> T* Show(T* pWindow)
    {
        Screen()->AddChildInFront(pWindow, CJWindow::kPlaceCentred, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        m_pShown = pWindow;
        return pWindow;
    }
    // The child of pParent whose text holds Word.
    static CJWindow* Child(CJWindow* pParent, const char* Word)
    {
        for (CJWindow* p = pParent->GetFrontChild(); p; p = p->GetNextSibling())
            if (std::strstr(p->GetTextChars(), Word)) return p;
        return nullptr;
    }
    CJWindow* m_pShown = nullptr;
};
} // namespace

// Each window that shows a name from data shows it whole, its '&' drawn as a letter, and marks no access letter in it.
TEST_F(NamesAsWrittenTest, EveryWindowShowsANameFromDataAsWritten)
{
    CPlayerStats* pPlayer = JNEW CPlayerStats;
    pPlayer->SetPropertiesToDefaults();
    pPlayer->m_Name = "Bartholomew & Maximilian";
    GetStats()->AddPlayer(pPlayer);
    GetRoundSetOfLayouts()->m_DisplayName = "Salt & Pepper";
    CBrickLayout* pRound = GetRoundSetOfLayouts()->GetRound(0);
    ASSERT_NE(pRound, nullptr);
    pRound->m_DisplayName = CEnglishAndLocalizedString(CJString("Tom & Jerry"), CJString("Tom & Jerry"));
    CPowerUpBase* pType = JNEW CPowerUpBase;
    GetPowerUpTypeArray()->AddItem(pType, "Fire & Ice");
    // The pages come after the level editor's rows, which need none; with pages, the editor shows its own once.
    CTutorial* pPage = nullptr;
    auto AddPages = [&]() {
        if (pPage) return;
        pPage = JNEW CTutorial;
        pPage->m_Text = CEnglishAndLocalizedString(CJString("Bricks & Balls"), CJString("Bricks & Balls"));
        GetTutorialArray()->AddItem(JNEW CTutorial, "Placeholder");
        GetTutorialArray()->AddItem(pPage, "Bricks & Balls");
        GetTutorialArray()->AddItem(JNEW CTutorial, "Editor");
    };
    // A trigger whose action names the page, the action carrying a designer's comment.
    CBrickPlugInTriggerActionWhenDestroyed Trigger;
    auto* pAction = JNEW CActionDisplayTutialPage;
    pAction->m_Tutorial = 1;
    Trigger.m_pAction = pAction;
    CProperty* pComment = CObject::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("Comment");
    ASSERT_NE(pComment, nullptr);
    static_cast<CJStringProperty*>(pComment)->SetDynamicValue(pAction, "Keys & Locks");
    // The object editor opens in the level editor.
    auto ActionEditor = [&]() {
        OpenLevelEditor();
        AddPages();
        OpenObjectEditorWindow(&Trigger, nullptr);
        CProperty* pProperty = Trigger.GetClassInfo()->FindProperty("Action");
        return dynamic_cast<CPObjectPropertyEditor<CPObjectProperty>*>(
            CObjectEditor::FindPropertyEditor(&Trigger, pProperty, 0));
    };

    const struct
    {
        const char* Where;
        std::string Shown;
        std::function<CJWindow*()> Open;
    } Rows[] = {
        {"Select Player: the player's button", "Bartholomew & Maximilian",
         [&]() -> CJWindow* { return Child(Show(JNEW CPlayerSelectWindow(nullptr)), "Maximilian"); }},
        {"New Game Options: the round set's line", "Round Set: Salt & Pepper",
         [&]() -> CJWindow* { return Show(JNEW CNewGameMenu(nullptr))->m_pRoundSetLabel; }},
        {"the round choice's tip line: the round's name", "Tom & Jerry",
         [&]() -> CJWindow* {
             auto* pMenu = Show(JNEW CSelectRoundInGroupMenu(nullptr, 0, 2));
             CJButton* pButton = pMenu->m_RoundButtons[0];
             const CRect& Rect = pButton->GetAbsoluteRect();
             pButton->ShowToolTip(CPoint((Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2));
             return pMenu->m_pToolTipLine;
         }},
        {"the editor's palette: the round's name", "Tom & Jerry",
         [&]() -> CJWindow* {
             OpenLevelEditor();
             return g_pBrickLayoutEditorWindow->GetPalette()->m_pRoundNameText;
         }},
        {"the editor's palette: a kind named after its file", "Rock & Roll",
         [&]() -> CJWindow* {
             OpenLevelEditor();
             return Child(g_pBrickLayoutEditorWindow->GetPalette(), "Roll");
         }},
        {"Power Up Weights: a type named after its file", "Fire & Ice",
         [&]() -> CJWindow* {
             return Child(Show(JNEW CPowerupWeightEditor(nullptr, GetRoundSetOfLayouts()->GetRound(0))), "Ice");
         }},
        {"the object editor: the held action's button", "Display Tutial Page 1 Bricks & Balls ",
         [&]() -> CJWindow* {
             auto* pEditor = ActionEditor();
             return pEditor ? pEditor->m_pEditButton : nullptr;
         }},
        {"the object editor: the held action's comment", "Keys & Locks",
         [&]() -> CJWindow* {
             auto* pEditor = ActionEditor();
             return pEditor ? pEditor->m_pCommentLabel : nullptr;
         }},
        {"a file chooser: the chosen file's name", "Rock & Roll",
         [&]() -> CJWindow* {
             CObjectFileArray* pKinds = CBrickStyleSheetArray::Instance();
             auto* pBrowser = Show(JNEW CImageBrowserFrameWindow(nullptr, "Kinds", false, "Select", nullptr, pKinds));
             CImageBrowser* pGrid = pBrowser->GetGrid();
             pGrid->Select(pGrid->FindCellOfNode(pKinds->Find("Rock & Roll", -1)));
             return pBrowser->GetStatusText();
         }},
        {"a tutorial page: its text", "Bricks & Balls",
         [&]() -> CJWindow* {
             AddPages();
             return Child(Show(JNEW CTutorialWindow(nullptr, pPage)), "Balls");
         }},
    };
    for (const auto& Row : Rows)
    {
        SCOPED_TRACE(Row.Where);
        m_pShown = nullptr;
        CJWindow* pWindow = Row.Open();
        EXPECT_NE(pWindow, nullptr) << "no window shows the name";
        if (pWindow)
        {
            EXPECT_EQ(std::string(pWindow->GetTextChars()), Row.Shown);
            EXPECT_EQ(pWindow->GetUnderlineStart(), 255) << "a letter of it is underlined";
            EXPECT_EQ(pWindow->GetShortcutKey(), 0) << "it takes a shortcut key";
        }
        CloseObjectEditorWindow();
        CloseLevelEditor();
        if (m_pShown) m_pShown->Destroy();
    }
}
