// The brick polygon tool inside the level editor: "Ed.Poly" switching it, bricks of one kind sharing the edited
// polygon, a path polygon keeping its own, the style sheet saved when the tool goes off, and the clipboard commands.
#include "leveleditor/BrickPolygonEditor.h"

#include "LevelEditorTestSupport.h"
#include "bricks/BrickPathPolygon.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/LevelEditorState.h"
#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/BrickToolPalette.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/SelectedBricks.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "object/ObjectClipboard.h"
#include "object/Translator.h"
#include "platform/Clipboard.h"
#include "platform/HalSettings.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/EventPump.h"
#include "shell/MouseState.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JMenu.h"
#include "shell/windows/ScreenWindow.h"
#include "sprites/Sprite.h"
#include "support/HeadlessVideo.h"
#include "support/PlatformEvents.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The style sheet a test forbids saving, answered by a can-save hook.
const CObject* g_pUnsaveable = nullptr;

bool RefuseUnsaveable(CObject const* pObject, bool& bResult)
{
    if (!g_pUnsaveable || pObject != g_pUnsaveable) return false;
    bResult = false;
    return true;
}

// A game without the engine, a round file in the current set, two kinds of plain bricks and a path-polygon kind,
// each style sheet in its own file.
class PolygonToolTest : public LevelEditorGameTest
{
protected:
    void SetUp() override
    {
        LevelEditorGameTest::SetUp();
        if (IsSkipped()) return;
        AddBlockSequence();
        for (const char* Name : {"Add Point", "New Polygon", "Delete"})
            g_SequenceList.AddItem(JNEW CSequence, Name);
        for (const char* Name : {"Blue", "Red"})
            WriteStyleSheet(Name);
        WriteStyleSheet("Path", "CBrickStyleSheetPathPolygon");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        WriteFile("Data/Resources/Rounds/R1.Tavolin", "CBrickLayout\r\n{\r\n}\r\n");
        GetRoundList()->Init("Rounds", "Resources", 0);
        GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItemByName("R1"));
        AddCanSaveHook(RefuseUnsaveable);
        HalWriteIniInt(GetOptionsFile().GetFile(), "Editor", "Snap", 0);
    }
    void TearDown() override
    {
        // The editor goes first, with the refusals of the test still in force.
        if (m_pGame) CloseLevelEditor();
        CList<ObjectSaveHook>& Hooks = GetCanSaveHooks();
        const int Hook = Hooks.Find(RefuseUnsaveable);
        if (Hook >= 0) Hooks.RemoveAt(static_cast<u32>(Hook));
        g_pUnsaveable = nullptr;
        // The editor's cursors go with this test's sequences.
        MouseState::Instance().SetCursorSequence(nullptr, 1, 0);
        CClipboard::Instance()->SetData("Nothing", "", 0);
        LevelEditorGameTest::TearDown();
        CJWindow::SetDefaultFont(nullptr);
    }

    static std::string SheetFile(const char* Name) { return StyleSheetFile(Name); }
    static CBrickStyleSheet* Sheet(const char* Name)
    {
        CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
        return pSheets->GetItem(pSheets->Find(Name, -1));
    }
    CBrickLayoutEditorWindow* Open()
    {
        OpenLevelEditor();
        return g_pBrickLayoutEditorWindow;
    }
    CBrickLayoutEditorWindow* Editor() { return g_pBrickLayoutEditorWindow; }
    CJBrickToolPalette* Palette() { return g_pBrickLayoutEditorWindow->GetPalette(); }
    // A brick of the kind whose cell's top-left is (x, y), laid out at once.
    CBrickBase* AddBrick(const char* Kind, float x, float y)
    {
        CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
        EXPECT_TRUE(Palette()->SelectKind(CBrickStyleSheetArray::Instance()->Find(Kind, -1)));
        MouseState::Instance().SetPositionFromEvent(static_cast<int>(x) + 34, static_cast<int>(y) + 23);
        CBrickBase* pBrick = pEditor->CreateBrickAtMouse();
        EXPECT_NE(pBrick, nullptr);
        return pBrick;
    }
    // A click at the offset from the brick's centre, through the screen.
    void Click(int Button, const CBrickBase* pBrick, int dx, int dy)
    {
        const CFPoint Centre = pBrick->GetSprite()->m_Position;
        const int x = static_cast<int>(Centre.x) + dx, y = static_cast<int>(Centre.y) + dy;
        MouseState::Instance().SetPositionFromEvent(x, y);
        MouseState::Instance().m_Buttons |= 1u << Button;
        Screen()->OnMouseDown(Button, CPoint(x, y));
        MouseState::Instance().m_Buttons &= ~(1u << Button);
        Screen()->OnMouseUp(Button, CPoint(x, y));
    }
    // "Ed.Poly" pressed on (or off) after the palette's update has set whether it may be.
    bool PressEdPoly(bool bOn)
    {
        Palette()->Update(0.0f);
        CJCheckBox* pBox = Palette()->m_pPolygonCheckBox;
        if (!pBox->IsEnabled()) return false;
        pBox->SetState(bOn ? 1 : 0);
        Palette()->OnChildNotify(pBox, 0);
        return true;
    }
    // A triangle drawn around the brick, after Delete has cleared the old polygon: three clicks and a right click.
    void DrawTriangle(const CBrickBase* pBrick)
    {
        EXPECT_EQ(g_pBrickLayoutEditorWindow->OnKeyDown(17), 1);
        EXPECT_EQ(PolygonOf(const_cast<CBrickBase*>(pBrick))->GetNumPoints(), 0u);
        Click(0, pBrick, -20, -10);
        Click(0, pBrick, 20, -10);
        Click(0, pBrick, 0, 15);
        Click(1, pBrick, 0, 40);
    }
    // The editor open with one "Blue" brick selected and the polygon tool on, a triangle drawn around the brick; the
    // brick, or null when the tool did not come on.
    CBrickBase* OpenWithATriangleInTheTool()
    {
        Open();
        CBrickBase* pBrick = AddBrick("Blue", 300, 300);
        Editor()->SelectBrick(pBrick, false);
        if (!PressEdPoly(true)) return nullptr;
        DrawTriangle(pBrick);
        return pBrick;
    }
    static const CPolygon2D* PolygonOf(CBrickBase* pBrick) { return pBrick->GetCollisionPolygon(pBrick->GetSprite()); }
    // A key stroke as the platform reports it, with the modifiers held, through the event pump and one update of the
    // game's windows.
    void Stroke(SDLKey Key, int Mods, Uint16 Character)
    {
        HoldPlatformModifiers(Mods);
        PushPlatformKeyStroke(Key, Mods, Character);
        PumpSDLEvents();
        m_pGame->CGameBase::Update(1.0f / 60.0f);
        HoldPlatformModifiers(KMOD_NONE);
    }
    void MovePointer(int x, int y)
    {
        PushPlatformMotion(x, y);
        PumpSDLEvents();
        m_pGame->CGameBase::Update(1.0f / 60.0f);
    }
    static std::vector<CFPoint> PointsOf(const CPolygon2D* pPolygon)
    {
        std::vector<CFPoint> Points;
        for (u32 i = 0; pPolygon && i < pPolygon->GetNumPoints(); ++i)
            Points.push_back(pPolygon->GetPoint(i));
        return Points;
    }
};

TEST_F(PolygonToolTest, BricksOfOneKindShareTheEditedPolygonAndAnotherBrickSwitchesTheToolOffAndSaves)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    CBrickBase* pFirst = AddBrick("Blue", 300, 300);
    CBrickBase* pSecond = AddBrick("Blue", 500, 300);
    CBrickBase* pRed = AddBrick("Red", 300, 450);
    const std::string FileBefore = ReadFile(SheetFile("Blue"));
    const u32 RedPoints = PolygonOf(pRed)->GetNumPoints();

    pEditor->SelectBrick(pFirst, false);
    ASSERT_TRUE(PressEdPoly(true));
    ASSERT_EQ(pEditor->GetActiveTool(), pEditor->GetPolygonEditor());
    DrawTriangle(pFirst);
    // Points relative to the brick's centre, closed, and the same polygon on every brick of the kind.
    const CPolygon2D* pShared = PolygonOf(pSecond);
    ASSERT_EQ(pShared->GetNumPoints(), 4u);
    EXPECT_EQ(pShared->GetPoint(0), CFPoint(-20, -10));
    EXPECT_EQ(pShared->GetPoint(2), CFPoint(0, 15));
    EXPECT_TRUE(pShared->IsClosed());
    EXPECT_GT(Sheet("Blue")->m_GridPolygon.GetNumPoints(), 0u);
    EXPECT_EQ(PolygonOf(pRed)->GetNumPoints(), RedPoints);
    // Nothing is written while the tool is on.
    EXPECT_EQ(ReadFile(SheetFile("Blue")), FileBefore);

    pEditor->SelectBrick(pRed, false);
    EXPECT_EQ(pEditor->GetActiveTool(), nullptr);
    Palette()->Update(0.0f);
    EXPECT_EQ(Palette()->m_pPolygonCheckBox->GetState(), 0);
    // The style sheet's file now carries the polygon: read back, it has the same points.
    EXPECT_NE(ReadFile(SheetFile("Blue")), FileBefore);
    CBrickStyleSheetArray::Instance()->RemoveAll();
    CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    const CPolygon2D& Reread = Sheet("Blue")->m_CollisionPoly;
    ASSERT_EQ(Reread.GetNumPoints(), 4u);
    EXPECT_EQ(Reread.GetPoint(1), CFPoint(20, -10));
    pEditor->SelectBrick(nullptr, false);
}

TEST_F(PolygonToolTest, APathPolygonBrickChangesOnlyItself)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pFirst = AddBrick("Path", 300, 300);
    CBrickBase* pSecond = AddBrick("Path", 500, 300);
    ASSERT_TRUE(pFirst && pFirst->IsA(CBrickPathPolygon::SGetClassInfo()));
    const std::string FileBefore = ReadFile(SheetFile("Path"));
    // Even with its style sheet unsaveable the path's own polygon can be edited.
    g_pUnsaveable = Sheet("Path");
    pEditor->SelectBrick(pFirst, false);
    ASSERT_TRUE(PressEdPoly(true));
    DrawTriangle(pFirst);
    EXPECT_EQ(PolygonOf(pFirst)->GetNumPoints(), 4u);
    EXPECT_EQ(PolygonOf(pSecond)->GetNumPoints(), 0u);
    EXPECT_EQ(Sheet("Path")->m_CollisionPoly.GetNumPoints(), 0u);
    EXPECT_TRUE(PressEdPoly(false));
    EXPECT_EQ(pEditor->GetActiveTool(), nullptr);
    EXPECT_EQ(ReadFile(SheetFile("Path")), FileBefore);
    pEditor->SelectBrick(nullptr, false);
}

TEST_F(PolygonToolTest, EdPolyIsDisabledForTwoBricksOrAKindThatCannotBeSaved)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pFirst = AddBrick("Blue", 300, 300);
    CBrickBase* pSecond = AddBrick("Red", 500, 300);
    EXPECT_FALSE(PressEdPoly(true)) << "nothing selected";
    pEditor->SelectBrick(pFirst, false);
    pEditor->SelectBrick(pSecond, true);
    EXPECT_FALSE(PressEdPoly(true)) << "two bricks selected";
    pEditor->SelectBrick(pSecond, false);
    EXPECT_TRUE(PressEdPoly(true)) << "one brick of a saveable kind";
    EXPECT_TRUE(PressEdPoly(false));
    g_pUnsaveable = Sheet("Red");
    EXPECT_FALSE(PressEdPoly(true)) << "one brick of a kind that cannot be saved";
    EXPECT_EQ(pEditor->GetActiveTool(), nullptr);
    pEditor->SelectBrick(nullptr, false);
}

TEST_F(PolygonToolTest, WhileTheToolIsOnTheClipboardCommandsEditPointsNotBricks)
{
    CBrickBase* pBrick = OpenWithATriangleInTheTool();
    ASSERT_NE(pBrick, nullptr) << "the polygon tool did not come on";
    EXPECT_EQ(Editor()->Copy(1), 1);
    EXPECT_EQ(CObjectClipboard::Instance()->GetClipboardClass(), CPolygonPoints::SGetClassInfo());
    // Clear empties the polygon and keeps the brick.
    EXPECT_EQ(Editor()->Clear(1), 1);
    EXPECT_EQ(PolygonOf(pBrick)->GetNumPoints(), 0u);
    EXPECT_EQ(CBrickLayoutEditorWindow::GetRound()->m_InitialBrickLayout.GetNumItems(), 1u);
    EXPECT_EQ(Editor()->Paste(1), 1);
    EXPECT_EQ(PolygonOf(pBrick)->GetNumPoints(), 4u);
    // The editor closes with the tool still on: it goes off (and saves) first.
    CloseLevelEditor();
    EXPECT_EQ(g_pBrickLayoutEditorWindow, nullptr);
    CBrickStyleSheetArray::Instance()->RemoveAll();
    CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    EXPECT_EQ(Sheet("Blue")->m_CollisionPoly.GetNumPoints(), 4u);
}
TEST_F(PolygonToolTest, RightClickOpensThePointMenuWhoseEntriesActOnThePolygon)
{
    CBrickBase* pBrick = OpenWithATriangleInTheTool();
    ASSERT_NE(pBrick, nullptr) << "the polygon tool did not come on";
    Click(1, pBrick, 0, 60);
    CJWindow* pRoot = Editor()->GetRootWindow();
    CJPullDownMenu* pMenu = dynamic_cast<CJPullDownMenu*>(pRoot->GetFrontChild());
    ASSERT_NE(pMenu, nullptr);
    std::vector<std::string> Captions;
    CJMenuItem* pFlip = nullptr;
    for (CJWindow* p = pMenu->GetFrontChild(); p; p = p->GetNextSibling())
    {
        CJMenuItem* pItem = static_cast<CJMenuItem*>(p);
        std::string Caption = pItem->IsSeparator() ? "-" : pItem->GetTextChars();
        std::erase(Caption, '&');
        if (Caption == "Flip Horizontally") pFlip = pItem;
        Captions.push_back(Caption);
    }
    const std::vector<std::string> Expected = {
        "Select All Points", "Select Next Point  Tab", "-",          "Flip Order/Normal",
        "Flip Horizontally", "Flip Vertically",        "-",          "Rotate 1/6th Turn",
        "Rotate 1/8th Turn", "Rotate 1/12th Turn",     "Smart Align"};
    EXPECT_EQ(Captions, Expected);
    ASSERT_TRUE(pFlip && pFlip->GetCommand());
    // The triangle spans x -20 to 20: flipped about x 0, its first point goes to (20, -10).
    pFlip->GetCommand()->Execute();
    EXPECT_EQ(PolygonOf(pBrick)->GetPoint(0), CFPoint(20, -10));
    pMenu->Close();
    Editor()->SelectBrick(nullptr, false);
}
// A tool in its base form: it hears selection changes, and the clipboard commands still reach the bricks.
class CCountingTool : public CEditorTool
{
public:
    void OnSelectionChanged() override { ++m_NumChanges; }
    int m_NumChanges = 0;
};

TEST_F(PolygonToolTest, ABaseToolHearsSelectionChangesAndLeavesTheClipboardToTheBricks)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pBrick = AddBrick("Blue", 300, 300);
    std::unique_ptr<CCountingTool> pTool(JNEW CCountingTool);
    pEditor->SetActiveTool(pTool.get());
    pEditor->SelectBrick(pBrick, false);
    EXPECT_EQ(pTool->m_NumChanges, 1);
    EXPECT_EQ(pEditor->Copy(1), 1);
    EXPECT_EQ(CObjectClipboard::Instance()->GetClipboardClass(), CSelectedBricks::SGetClassInfo());
    pEditor->ClearActiveTool();
    pEditor->SelectBrick(nullptr, false);
}
// Ctrl with a letter is the clipboard's, even where the tool has a letter of its own (V flips vertically): copy,
// Delete and paste from the keyboard give the polygon back.
TEST_F(PolygonToolTest, CtrlLettersFromTheKeyboardCopyAndPastePointsInsteadOfRunningTheToolsLetters)
{
    ASSERT_TRUE(StartHeadlessVideo());
    PumpSDLEvents();
    CBrickBase* pBrick = OpenWithATriangleInTheTool();
    ASSERT_NE(pBrick, nullptr) << "the polygon tool did not come on";
    const std::vector<CFPoint> Drawn = PointsOf(PolygonOf(pBrick));
    ASSERT_EQ(Drawn.size(), 4u);

    Stroke(SDLK_c, KMOD_LCTRL, 3);
    EXPECT_EQ(CObjectClipboard::Instance()->GetClipboardClass(), CPolygonPoints::SGetClassInfo());
    Stroke(SDLK_DELETE, KMOD_NONE, 0);
    EXPECT_EQ(PolygonOf(pBrick)->GetNumPoints(), 0u);
    Stroke(SDLK_v, KMOD_LCTRL, 22);
    EXPECT_EQ(PointsOf(PolygonOf(pBrick)), Drawn);
    // Nor do the tool's other letters run with Ctrl held.
    for (const SDLKey Key : {SDLK_a, SDLK_h, SDLK_r, SDLK_l})
        Stroke(Key, KMOD_LCTRL, static_cast<Uint16>(Key - SDLK_a + 1));
    EXPECT_EQ(PointsOf(PolygonOf(pBrick)), Drawn);
    EXPECT_EQ(Editor()->GetPolygonEditor()->GetSelectedPoints().GetNumItems(), 0u);
    EXPECT_EQ(CBrickLayoutEditorWindow::GetRound()->m_InitialBrickLayout.GetNumItems(), 1u);
    Editor()->SelectBrick(nullptr, false);
}

// A quick Ctrl+V: the platform has let go of Ctrl before the update reads the V, which still pastes, never flips.
TEST_F(PolygonToolTest, CtrlLetterWhoseCtrlIsLetGoBeforeTheUpdateIsStillTheClipboards)
{
    ASSERT_TRUE(StartHeadlessVideo());
    PumpSDLEvents();
    CBrickBase* pBrick = OpenWithATriangleInTheTool();
    ASSERT_NE(pBrick, nullptr) << "the polygon tool did not come on";
    const std::vector<CFPoint> Drawn = PointsOf(PolygonOf(pBrick));
    Stroke(SDLK_c, KMOD_LCTRL, 3);
    Stroke(SDLK_DELETE, KMOD_NONE, 0);
    ASSERT_EQ(PolygonOf(pBrick)->GetNumPoints(), 0u);

    HoldPlatformModifiers(KMOD_LCTRL);
    PushPlatformKeyStroke(SDLK_v, KMOD_LCTRL, 22);
    PumpSDLEvents();
    HoldPlatformModifiers(KMOD_NONE);
    m_pGame->CGameBase::Update(1.0f / 60.0f);
    EXPECT_EQ(PointsOf(PolygonOf(pBrick)), Drawn);
    Editor()->SelectBrick(nullptr, false);
}

// A path brick's polygon is an open line whose last point is a point of its own: the operations on the whole
// polygon, from the keyboard, take every point.
TEST_F(PolygonToolTest, KeysOnAWholeOpenPathTakeItsLastPointToo)
{
    ASSERT_TRUE(StartHeadlessVideo());
    PumpSDLEvents();
    const CFPoint Path[4] = {{-30, -10}, {-10, 10}, {10, -10}, {40, 10}};
    CPolygon2D OpenPath;
    for (const CFPoint& Point : Path)
        OpenPath.InsertPoint(Point.x, Point.y, -1);
    ASSERT_FALSE(OpenPath.IsClosed());
    struct SCase
    {
        SDLKey Key;
        std::vector<CFPoint> Expected; // the polygon afterwards
        u32 Selected;                  // the points selected afterwards
    };
    // Flipped about the centre of all four points, x 5.
    const SCase Cases[] = {{SDLK_h, {{40, -10}, {20, 10}, {0, -10}, {-30, 10}}, 0},
                           {SDLK_a, {Path[0], Path[1], Path[2], Path[3]}, 4}};
    for (const SCase& Case : Cases)
    {
        CBrickLayoutEditorWindow* pEditor = Open();
        CBrickBase* pBrick = AddBrick("Path", 300, 300);
        pBrick->SetCollisionPolygon(OpenPath);
        pEditor->SelectBrick(pBrick, false);
        ASSERT_TRUE(PressEdPoly(true));
        Stroke(Case.Key, KMOD_NONE, static_cast<Uint16>(Case.Key));
        EXPECT_EQ(PointsOf(PolygonOf(pBrick)), Case.Expected) << static_cast<char>(Case.Key);
        EXPECT_EQ(pEditor->GetPolygonEditor()->GetSelectedPoints().GetNumItems(), Case.Selected)
            << static_cast<char>(Case.Key);
        pEditor->SelectBrick(nullptr, false);
        CloseLevelEditor();
        CBrickLayoutEditorWindow::GetRound()->m_InitialBrickLayout.DeleteAll();
    }
}
// The tool's cursor goes with the tool: once it is switched off, or the editor closes under the pointer, the plain
// arrow is back.
TEST_F(PolygonToolTest, ThePlainArrowComesBackWhenTheToolGoesOffOrTheEditorCloses)
{
    ASSERT_TRUE(StartHeadlessVideo());
    PumpSDLEvents();
    CSequence* pArrow = JNEW CSequence;
    g_SequenceList.AddItem(pArrow, "MouseCursor");
    MouseState& Mouse = MouseState::Instance();
    Mouse.SetCursorSequence(pArrow, 1, 0);
    const CSequence* pNewPolygon = g_SequenceList.GetItemByName("New Polygon");
    for (const bool bCloseEditor : {false, true})
    {
        CBrickLayoutEditorWindow* pEditor = Open();
        CBrickBase* pBrick = AddBrick("Blue", 300, 300);
        pEditor->SelectBrick(pBrick, false);
        ASSERT_TRUE(PressEdPoly(true));
        Stroke(SDLK_DELETE, KMOD_NONE, 0);
        ASSERT_EQ(PolygonOf(pBrick)->GetNumPoints(), 0u);
        MovePointer(330, 320);
        MovePointer(334, 323);
        EXPECT_EQ(Mouse.GetCursorSequence(), pNewPolygon);
        if (bCloseEditor)
        {
            CloseLevelEditor();
            m_pGame->CGameBase::Update(1.0f / 60.0f);
        }
        else
        {
            ASSERT_TRUE(PressEdPoly(false));
            MovePointer(336, 324);
        }
        EXPECT_EQ(Mouse.GetCursorSequence(), pArrow) << (bCloseEditor ? "editor closed" : "tool off");
        if (!bCloseEditor)
        {
            pEditor->SelectBrick(nullptr, false);
            CloseLevelEditor();
        }
        CBrickLayoutEditorWindow::GetRound()->m_InitialBrickLayout.DeleteAll();
    }
    Mouse.SetCursorSequence(nullptr, 1, 0);
}
} // namespace
