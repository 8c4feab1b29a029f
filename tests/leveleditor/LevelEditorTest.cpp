// The level editor over a game without the engine: its life, the mouse on bricks (press, drag, snap, paint), the
// arrangement operations, the menus, the round check lines and saving on close.
#include "leveleditor/LevelEditor.h"

#include "LevelEditorTestSupport.h"
#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "bricks/BrickPositionMarker.h"
#include "editors/DependencyBrowser.h"
#include "editors/ImageBrowser.h"
#include "editors/ImageBrowserItem.h"
#include "editors/ListBrowser.h"
#include "editors/ObjectEditor.h"
#include "editors/StockPropertyEditors.h"
#include "files/DirectoryTree.h"
#include "files/FileBuf.h"
#include "frames/Color.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/LevelEditorState.h"
#include "frames/ProxyFrame.h"
#include "frames/RetainedDrawingFrame.h"
#include "frames/Sequence.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/TavolinPauseMenu.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "game/GameClock.h"
#include "game/MainMenuOptions.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "game/PowerUpWeightWindow.h"
#include "game/ProductInfo.h"
#include "game/ScoreboardAdvertisement.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/BrickToolPalette.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "object/Translator.h"
#include "platform/Clipboard.h"
#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/EventPump.h"
#include "shell/MouseState.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JMenu.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"
#include "support/FramePixels.h"
#include "support/HeadlessVideo.h"
#include "support/PlatformEvents.h"
#include "support/ShipTestContent.h"
#include "support/ShownWindows.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Round saves counted, and refused while g_bRefuseRoundSaves is set.
int g_RoundSaves = 0;
bool g_bRefuseRoundSaves = false;
bool CountRoundSaves(CObject const* pObject, bool& bResult)
{
    if (!pObject || !pObject->IsA(CBrickLayout::SGetClassInfo())) return false;
    ++g_RoundSaves;
    if (!g_bRefuseRoundSaves) return false;
    bResult = false;
    return true;
}

// The event pump's clock: each platform press comes a second after the one before, so no two make a double click.
u32 g_PumpNow = 1000;
u32 PumpClock()
{
    return g_PumpNow;
}

// A game without the engine, with a screen window, three round files in the current set and three brick kinds
// whose 68 x 46 picture is solid all over, so that a brick is hit anywhere in its cell.
class LevelEditorTest : public LevelEditorGameTest
{
protected:
    void SetUp() override
    {
        LevelEditorGameTest::SetUp();
        if (IsSkipped()) return;
        AddBlockSequence();
        for (const char* Name : {"Blue", "Coin", "Red"})
            WriteStyleSheet(Name);
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        for (const char* Name : {"R1", "R2", "R3"})
            WriteFile(std::string("Data/Resources/Rounds/") + Name + ".Tavolin", "CBrickLayout\r\n{\r\n}\r\n");
        GetRoundList()->Init("Rounds", "Resources", 0);
        for (const char* Name : {"R1", "R2", "R3"})
            GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItemByName(Name));
        HalWriteIniInt(GetOptionsFile().GetFile(), "Editor", "Snap", 0);
        AddSaveHook(CountRoundSaves);
        g_RoundSaves = 0;
        g_bRefuseRoundSaves = false;
    }
    void TearDown() override
    {
        g_bRefuseRoundSaves = false;
        if (m_pGame) CloseLevelEditor();
        SetEventPumpClock(nullptr);
        CList<ObjectSaveHook>& Hooks = GetSaveHooks();
        const int Hook = Hooks.Find(CountRoundSaves);
        if (Hook >= 0) Hooks.RemoveAt(static_cast<u32>(Hook));
        LevelEditorGameTest::TearDown();
    }

    CBrickLayoutEditorWindow* Open()
    {
        OpenLevelEditor();
        return g_pBrickLayoutEditorWindow;
    }
    static int Sheet(const char* Name) { return CBrickStyleSheetArray::Instance()->Find(Name, -1); }
    static CBrickLayout* Round() { return CBrickLayoutEditorWindow::GetRound(); }
    // A brick of the kind whose cell's top-left is (x, y), laid out at once.
    CBrickBase* AddBrick(const char* Kind, float x, float y)
    {
        CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
        EXPECT_TRUE(pEditor->GetPalette()->SelectKind(Sheet(Kind)));
        MouseState::Instance().SetPositionFromEvent(static_cast<int>(x) + 34, static_cast<int>(y) + 23);
        CBrickBase* pBrick = pEditor->CreateBrickAtMouse();
        EXPECT_NE(pBrick, nullptr);
        return pBrick;
    }
    void Press(int Button, int x, int y)
    {
        MouseState::Instance().SetPositionFromEvent(x, y);
        MouseState::Instance().m_Buttons |= 1u << Button;
        Screen()->OnMouseDown(Button, CPoint(x, y));
    }
    void MoveTo(int x, int y)
    {
        CPoint Delta(x - MouseState::Instance().GetPosition().x, y - MouseState::Instance().GetPosition().y);
        MouseState::Instance().SetPositionFromEvent(x, y);
        CSequence* pCursor = nullptr;
        Screen()->OnMouseMove(CPoint(x, y), &Delta, &pCursor);
    }
    void Release(int Button)
    {
        MouseState::Instance().m_Buttons &= ~(1u << Button);
        Screen()->OnMouseUp(Button, MouseState::Instance().GetPosition());
    }
    // The platform's events go through the event pump and one update of the game's windows, as in the main loop.
    bool StartPlatformInput()
    {
        if (!StartHeadlessVideo()) return false;
        SetEventPumpClock(PumpClock);
        PumpSDLEvents();
        return true;
    }
    void Pump()
    {
        PumpSDLEvents();
        m_pGame->CGameBase::Update(1.0f / 60.0f);
    }
    void PlatformPress(int x, int y)
    {
        g_PumpNow += 1000;
        PushPlatformMotion(x, y);
        PushPlatformButton(true, SDL_BUTTON_LEFT, x, y);
        Pump();
    }
    void PlatformMoveTo(int x, int y)
    {
        PushPlatformMotion(x, y);
        Pump();
    }
    void PlatformRelease(int x, int y)
    {
        PushPlatformButton(false, SDL_BUTTON_LEFT, x, y);
        Pump();
    }
    static std::vector<float> Xs(const CBrickLayout* pRound)
    {
        std::vector<float> Values;
        for (u32 i = 0; i < pRound->m_InitialBrickLayout.GetNumItems(); ++i)
            Values.push_back(pRound->m_InitialBrickLayout[i]->m_BrickPosition.x);
        return Values;
    }
    static CJTextMenuItem* FindMenu(CJBrickToolPalette* pPalette, const char* Caption)
    {
        for (CJWindow* p = pPalette->m_pMenuBar->GetBackChild(); p; p = p->GetPrevSibling())
            if (p->GetText().Compare(Caption) == 0) return static_cast<CJTextMenuItem*>(p);
        return nullptr;
    }
    // Every entry of a pull-down from top to bottom as caption and key, separators as "-".
    static std::vector<std::pair<std::string, int>> Entries(CJBrickToolPalette* pPalette, const char* Menu)
    {
        std::vector<std::pair<std::string, int>> Result;
        CJTextMenuItem* pOpener = FindMenu(pPalette, Menu);
        if (!pOpener || !pOpener->GetSubMenu()) return Result;
        for (CJWindow* p = pOpener->GetSubMenu()->GetFrontChild(); p; p = p->GetNextSibling())
        {
            CJMenuItem* pItem = static_cast<CJMenuItem*>(p);
            if (pItem->IsSeparator())
                Result.emplace_back("-", 0);
            else
                Result.emplace_back(pItem->GetTextChars(), pItem->GetShortcutKey());
        }
        return Result;
    }
};

TEST_F(LevelEditorTest, OpensOnceAndChangesRoundOnlyInsideTheSet)
{
    EXPECT_FALSE(IsLevelEditorOpen());
    CBrickLayoutEditorWindow* pFirst = Open();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_TRUE(IsLevelEditorOpen());
    OpenLevelEditor();
    EXPECT_EQ(g_pBrickLayoutEditorWindow, pFirst);
    int NumEditors = 0;
    for (CJWindow* p = Screen()->GetFrontChild(); p; p = p->GetNextSibling())
        NumEditors += p->GetText().Compare("Editor") == 0;
    EXPECT_EQ(NumEditors, 1);

    OpenLevelEditorAtRound(3);
    EXPECT_EQ(g_pBrickLayoutEditorWindow, pFirst);
    EXPECT_EQ(GetPlayfield()->m_RoundIndex, 0);
    OpenLevelEditorAtRound(2);
    ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
    EXPECT_EQ(GetPlayfield()->m_RoundIndex, 2);
    EXPECT_EQ(Round(), GetCurrentRoundSet()->GetRound(2));
    CloseLevelEditor();
    EXPECT_FALSE(IsLevelEditorOpen());
}

// Play stands still under the editor and its palette lies over the score board: the round ticker and the picture
// panel stand (the panel would turn every ten seconds) and go on once the editor closes.
TEST_F(LevelEditorTest, TheRoundTickerAndThePicturePanelStandWhileTheEditorIsOpen)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(m_pGame->IsPlaying());
    CScoreboardAdvertisement* pPanel = JNEW CScoreboardAdvertisement(PathOf("App").c_str());
    m_pGame->SetScoreBoardAdvertisement(pPanel);
    for (const CColor& Colour : {CColor(255, 0, 0, 255), CColor(0, 255, 0, 255)})
    {
        CFrame Picture;
        Picture.Create(CScoreboardAdvertisement::kWidth, CScoreboardAdvertisement::kHeight, GetGameBitDepth());
        Picture.Fill(Colour);
        pPanel->AddPicture(&Picture);
    }
    const int Scroll = m_pGame->GetTickerScroll();
    const int Picture = pPanel->GetCurrent();
    for (int i = 0; i < 12; ++i)
        m_pGame->Update(1.0f);
    EXPECT_EQ(m_pGame->GetTickerScroll(), Scroll);
    EXPECT_EQ(pPanel->GetCurrent(), Picture);
    EXPECT_EQ(pPanel->GetTransition(), 0.0f);
    CloseLevelEditor();
    ASSERT_TRUE(m_pGame->IsPlaying());
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_NE(m_pGame->GetTickerScroll(), Scroll);
    for (int i = 0; i < 11 && pPanel->GetCurrent() == Picture; ++i)
        m_pGame->Update(1.0f);
    EXPECT_NE(pPanel->GetCurrent(), Picture);
}

TEST_F(LevelEditorTest, ArrowsMoveTheSelectionOrGoOnToTheShortcutKeys)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pBrick = AddBrick("Red", 100, 100);
    EXPECT_EQ(pEditor->OnKeyDown(11), 0);
    pEditor->SelectBrick(pBrick, false);
    EXPECT_EQ(pEditor->OnKeyDown(11), 1);
    EXPECT_EQ(pEditor->OnKeyDown(10), 1);
    EXPECT_EQ(pBrick->m_BrickPosition.x, 99.0f);
    EXPECT_EQ(pBrick->m_BrickPosition.y, 101.0f);
    EXPECT_EQ(pBrick->GetSprite()->m_Position.x, 99.0f + 34.0f);
}

TEST_F(LevelEditorTest, PressOnASelectedBrickDragsTheGroupOnceFivePixelsAway)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pA = AddBrick("Red", 100, 100);
    CBrickBase* pB = AddBrick("Red", 300, 100);
    CBrickBase* pC = AddBrick("Red", 100, 300);
    pEditor->SelectBrick(pA, false);
    pEditor->SelectBrick(pB, true);
    Press(0, 134, 123);
    EXPECT_EQ(pEditor->GetSelection().GetNumBricks(), 2u);
    MoveTo(138, 123);
    EXPECT_EQ(pA->m_BrickPosition.x, 100.0f);
    MoveTo(139, 123);
    EXPECT_EQ(pA->m_BrickPosition.x, 105.0f);
    EXPECT_EQ(pB->m_BrickPosition.x, 305.0f);
    EXPECT_EQ(pC->m_BrickPosition.x, 100.0f);
    MoveTo(141, 124);
    EXPECT_EQ(pA->m_BrickPosition.x, 107.0f);
    EXPECT_EQ(pA->m_BrickPosition.y, 101.0f);
    Release(0);

    // A press on a brick that is not selected selects it alone.
    Press(0, 134, 323);
    Release(0);
    ASSERT_EQ(pEditor->GetSelection().GetNumBricks(), 1u);
    EXPECT_EQ(pEditor->GetFirstSelectedBrick(), pC);
}

// The grid corners lie 20 and 12 from the centre: the right edge of A at 100 is x 154, the left edge of B at 150 is
// x 164. Each step is a drag of one more pixel to the right; the expected x of A follows each.
TEST_F(LevelEditorTest, SnappingHoldsGridPointsTogetherUntilTheMotionCarriesThemApart)
{
    HalWriteIniInt(GetOptionsFile().GetFile(), "Editor", "Snap", 1);
    struct SCase
    {
        bool bShift;
        std::vector<float> Expected;
    };
    const SCase Cases[] = {
        // 5 free; then stuck at 110 (edges together) while the pending motion stays within 6; then all at once.
        {false, {105, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 118}},
        {true, {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118}},
    };
    for (const SCase& Case : Cases)
    {
        CBrickLayoutEditorWindow* pEditor = Open();
        ASSERT_TRUE(pEditor->GetPalette()->IsSnapOn());
        CBrickBase* pA = AddBrick("Red", 100, 100);
        AddBrick("Blue", 150, 100);
        SDL_SetModState(Case.bShift ? KMOD_LSHIFT : KMOD_NONE);
        Press(0, 134, 123);
        std::vector<float> Seen;
        int x = 134;
        for (std::size_t i = 0; i < Case.Expected.size(); ++i)
        {
            x += i == 0 ? 5 : 1;
            MoveTo(x, 123);
            Seen.push_back(pA->m_BrickPosition.x);
        }
        Release(0);
        EXPECT_EQ(Seen, Case.Expected) << (Case.bShift ? "with Shift" : "without Shift");
        SDL_SetModState(KMOD_NONE);
        pEditor->SelectBrick(nullptr, false);
        CloseLevelEditor();
        Round()->m_InitialBrickLayout.DeleteAll();
    }
}

TEST_F(LevelEditorTest, PaintingPlacesOneBrickPerSpotAndReplacesOtherKindsInPlace)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    ASSERT_TRUE(pEditor->IsRoundEditable());
    pEditor->GetPalette()->SelectKind(Sheet("Red"));
    for (int i = 0; i < 2; ++i)
    {
        Press(1, 200, 200);
        Release(1);
    }
    ASSERT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), 1u);
    CBrickBase* pOld = Round()->m_InitialBrickLayout[0];
    EXPECT_EQ(pOld->m_BrickPosition.x, 166.0f);
    pOld->m_Name = "Keeper";

    pEditor->GetPalette()->SelectKind(Sheet("Blue"));
    Press(1, 210, 205);
    Release(1);
    ASSERT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), 1u);
    CBrickBase* pNew = Round()->m_InitialBrickLayout[0];
    EXPECT_NE(pNew, pOld);
    EXPECT_EQ(pNew->GetStyleSheetIndex(), Sheet("Blue"));
    EXPECT_EQ(pNew->m_Name.Compare("Keeper"), 0);
    EXPECT_EQ(pNew->m_BrickPosition.x, 166.0f);
    EXPECT_EQ(pNew->m_BrickPosition.y, 177.0f);
    EXPECT_EQ(pEditor->GetFirstSelectedBrick(), pNew);
}

// A band selects the bricks it touches; with Ctrl it turns each one's selection over and keeps the rest, and a Ctrl
// press on a brick starts a band of its own rather than selecting the brick alone. Bricks: A at the top left, B to
// its right, C below B; each band is dragged from the first point to the second.
TEST_F(LevelEditorTest, TheRubberBandSelectsAndWithCtrlTogglesWhatItTouches)
{
    const struct
    {
        bool bCtrl;
        const char* Before;
        int x0, y0, x1, y1;
        const char* After;
    } kCases[] = {
        {false, "A", 280, 80, 400, 160, "B"},  {false, "AB", 280, 80, 400, 360, "BC"},
        {true, "AB", 280, 80, 400, 360, "AC"}, {true, "A", 280, 80, 400, 160, "AB"},
        {true, "A", 500, 400, 600, 500, "A"},  {false, "A", 500, 400, 600, 500, ""},
        {true, "A", 334, 123, 334, 123, "AB"}, {true, "AB", 134, 123, 134, 123, "B"},
    };
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* const Bricks[] = {AddBrick("Red", 100, 100), AddBrick("Red", 300, 100), AddBrick("Red", 300, 300)};
    for (const auto& Case : kCases)
    {
        pEditor->SelectBrick(nullptr, false);
        for (const char* p = Case.Before; *p; ++p)
            pEditor->SelectBrick(Bricks[*p - 'A'], true);
        SDL_SetModState(Case.bCtrl ? KMOD_LCTRL : KMOD_NONE);
        Press(0, Case.x0, Case.y0);
        MoveTo(Case.x1, Case.y1);
        Release(0);
        SDL_SetModState(KMOD_NONE);
        std::string After;
        for (int i = 0; i < 3; ++i)
            if (pEditor->IsSelected(Bricks[i])) After += static_cast<char>('A' + i);
        EXPECT_EQ(After, Case.After) << (Case.bCtrl ? "Ctrl, " : "") << Case.Before << " selected, band from "
                                     << Case.x0 << "," << Case.y0 << " to " << Case.x1 << "," << Case.y1;
        for (CBrickBase* pBrick : Bricks)
            EXPECT_EQ(pBrick->m_BrickPosition.x, pBrick == Bricks[0] ? 100.0f : 300.0f) << "a band moves nothing";
    }
}

// The wheel steps the selected bricks through the kinds of their class, up for a positive turn, wrapping past the
// ends; the kind at index 0 of the list is never offered.
TEST_F(LevelEditorTest, TheWheelStepsThroughTheKindsSkippingTheFirstOfTheList)
{
    WriteFile("Data/Resources/Brick Style Sheets/Green.BrickStyleSheet",
              "CBrickStyleSheetNormal\r\n{\r\nName=Green\r\nPrimary Sequence=Block\r\n}\r\n");
    CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    ASSERT_EQ(Sheet("Blue"), 0);
    const struct
    {
        const char* From;
        int Delta;
        const char* To;
    } kCases[] = {{"Coin", 1, "Green"}, {"Green", -1, "Coin"}, {"Red", 1, "Coin"},
                  {"Coin", -1, "Red"},  {"Green", 3, "Red"},   {"Blue", 1, "Coin"}};
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pA = AddBrick("Red", 100, 100);
    CBrickBase* pB = AddBrick("Red", 300, 100);
    for (const auto& Case : kCases)
    {
        pA->SetStyleSheet(Sheet(Case.From));
        pB->SetStyleSheet(Sheet(Case.From));
        pEditor->SelectBrick(pA, false);
        pEditor->SelectBrick(pB, true);
        EXPECT_EQ(Screen()->OnMouseWheel(Case.Delta, CPoint(400, 300)), 1);
        for (CBrickBase* pBrick : {pA, pB})
            EXPECT_EQ(pBrick->GetStyleSheetIndex(), Sheet(Case.To)) << Case.From << " turned " << Case.Delta;
    }
}

TEST_F(LevelEditorTest, ReadOnlyRoundShowsTheExplanationOnceTheButtonsAreUp)
{
    GetCurrentRoundSet()->GetRound(0)->m_bReadFailed = true;
    CBrickLayoutEditorWindow* pEditor = Open();
    ASSERT_FALSE(pEditor->IsRoundEditable());
    Press(1, 200, 200);
    EXPECT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), 0u);
    pEditor->Update(1.0f / 60.0f);
    EXPECT_TRUE(pEditor->IsShowCannotModifyPending());
    Release(1);
    pEditor->Update(1.0f / 60.0f);
    EXPECT_FALSE(pEditor->IsShowCannotModifyPending());
}

// Each alignment and the spacing, called and through its key in the editor's menu (0: none).
TEST_F(LevelEditorTest, AlignmentAndSpacingTable)
{
    struct SCase
    {
        const char* Name;
        void (CBrickLayoutEditorWindow::*pOperation)();
        int Key;
        std::vector<CFPoint> Before;
        std::vector<CFPoint> After;
    };
    using W = CBrickLayoutEditorWindow;
    const SCase Cases[] = {
        {"Align Center", &W::AlignCenterHorizontally, 0, {{10, 100}, {15, 200}}, {{13, 100}, {13, 200}}},
        {"Align Center vertically", &W::AlignCenterVertically, '5', {{100, 10}, {200, 15}}, {{100, 13}, {200, 13}}},
        {"Align Left", &W::AlignLeft, '4', {{30, 100}, {15, 200}}, {{15, 100}, {15, 200}}},
        {"Align Right", &W::AlignRight, '6', {{30, 100}, {15, 200}}, {{30, 100}, {30, 200}}},
        {"Align Top", &W::AlignTop, '8', {{100, 30}, {200, 45}}, {{100, 30}, {200, 30}}},
        {"Align Bottom", &W::AlignBottom, '2', {{100, 30}, {200, 45}}, {{100, 45}, {200, 45}}},
        // Bottom-left to top-right: spread along that diagonal, in the order of x.
        {"Space Evenly",
         &W::SpaceEvenly,
         'E',
         {{300, 100}, {100, 250}, {150, 120}},
         {{300, 100}, {100, 250}, {200, 175}}},
    };
    for (const SCase& Case : Cases)
        for (const bool bByKey : {false, true})
        {
            if (bByKey && !Case.Key) continue;
            SCOPED_TRACE(testing::Message() << Case.Name << (bByKey ? " by its key" : ""));
            CBrickLayoutEditorWindow* pEditor = Open();
            std::vector<CBrickBase*> Bricks;
            for (const CFPoint& At : Case.Before)
                Bricks.push_back(AddBrick("Red", At.x, At.y));
            for (CBrickBase* pBrick : Bricks)
                pEditor->SelectBrick(pBrick, true);
            if (bByKey)
                Screen()->OnKeyDown(Case.Key);
            else
                (pEditor->*Case.pOperation)();
            for (std::size_t i = 0; i < Bricks.size(); ++i)
            {
                EXPECT_EQ(Bricks[i]->m_BrickPosition.x, Case.After[i].x) << "brick " << i;
                EXPECT_EQ(Bricks[i]->m_BrickPosition.y, Case.After[i].y) << "brick " << i;
            }
            EXPECT_EQ(pEditor->GetSelection().GetNumBricks(), Bricks.size());
            pEditor->SelectBrick(nullptr, false);
            CloseLevelEditor();
            Round()->m_InitialBrickLayout.DeleteAll();
        }
}

TEST_F(LevelEditorTest, DrawingOrderMovesPastSelectedNeighbours)
{
    struct SCase
    {
        const char* Name;
        void (CBrickLayoutEditorWindow::*pOperation)();
        std::vector<int> Selected;
        std::vector<float> Order; // the x of each brick of the round afterwards; brick i stands at x 100 i
    };
    using W = CBrickLayoutEditorWindow;
    const SCase Cases[] = {
        {"Bring Forward", &W::BringForward, {1, 2}, {0, 300, 200, 100, 400}},
        {"Bring Forward at the end", &W::BringForward, {3}, {0, 100, 200, 400, 300}},
        {"Send Backward", &W::SendBackward, {3, 2}, {0, 300, 200, 100, 400}},
        {"Bring To Front", &W::BringToFront, {0}, {100, 200, 300, 400, 0}},
        {"Send To Back", &W::SendToBack, {4}, {400, 0, 100, 200, 300}},
    };
    for (const SCase& Case : Cases)
    {
        CBrickLayoutEditorWindow* pEditor = Open();
        std::vector<CBrickBase*> Bricks;
        for (int i = 0; i < 5; ++i)
            Bricks.push_back(AddBrick("Red", 100.0f * static_cast<float>(i), 100));
        for (int Index : Case.Selected)
            pEditor->SelectBrick(Bricks[static_cast<std::size_t>(Index)], true);
        (pEditor->*Case.pOperation)();
        std::vector<float> Order;
        for (float x : Xs(Round()))
            Order.push_back(x);
        EXPECT_EQ(Order, Case.Order) << Case.Name;
        // The playfield's sprites follow the round's order.
        CSprite* pSprite = GetPlayfield()->m_pBricks->pHead;
        ASSERT_NE(pSprite, nullptr);
        EXPECT_EQ(CBrickBase::GetBrick(pSprite), Round()->m_InitialBrickLayout[0]) << Case.Name;
        pEditor->SelectBrick(nullptr, false);
        CloseLevelEditor();
        Round()->m_InitialBrickLayout.DeleteAll();
    }
}

TEST_F(LevelEditorTest, MenusCarryTheirCaptionsKeysAndOptionalEntries)
{
    struct SCase
    {
        int Developer;
        const char* DocumentationAddress;
        bool bBrowsers;
        bool bDocumentation;
    };
    const SCase Cases[] = {{1, "", true, false}, {0, "https://example.org/editor", false, true}};
    for (const SCase& Case : Cases)
    {
        CTavolin::ForceDevelopmentInstall(Case.Developer);
        GetChannelOptions().WriteString("Level Editor Documentation URL", Case.DocumentationAddress);
        CJBrickToolPalette* pPalette = Open()->GetPalette();
        const auto Align = Entries(pPalette, "Align");
        ASSERT_GE(Align.size(), 7u);
        EXPECT_EQ(Align[2], std::make_pair(std::string("Align Center"), 0));
        EXPECT_EQ(Align[6].first.rfind("Align Center", 0), 0u);
        EXPECT_EQ(Align[6].second, '5');
        const auto Edit = Entries(pPalette, "Edit");
        bool bPasteReplacement = false, bBrowsers = false;
        for (const auto& Entry : Edit)
        {
            bPasteReplacement |= Entry.first.rfind("Paste Replacement Plug-In ", 0) == 0 && Entry.second == '+';
            bBrowsers |= Entry.first == "List Browser";
        }
        EXPECT_TRUE(bPasteReplacement);
        EXPECT_EQ(bBrowsers, Case.bBrowsers);
        bool bDocumentation = false;
        for (const auto& Entry : Entries(pPalette, "Help"))
            bDocumentation |= Entry.first == "Editor Documentation";
        EXPECT_EQ(bDocumentation, Case.bDocumentation);
        CloseLevelEditor();
    }
    CTavolin::ForceDevelopmentInstall(-1);
}

// Every window under pWindow (itself included) that is a T.
template <class T> int CountWindows(CJWindow* pWindow)
{
    int Count = dynamic_cast<T*>(pWindow) != nullptr;
    for (CJWindow* p = pWindow->GetFrontChild(); p; p = p->GetNextSibling())
        Count += CountWindows<T>(p);
    return Count;
}

// A rename in Edit Level Properties, typed as the designer types it, shows in the palette at the next update, not
// only once the editor opens again.
TEST_F(LevelEditorTest, ThePaletteShowsTheRoundsNewNameAfterARename)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CJBrickToolPalette* pPalette = pEditor->GetPalette();
    CJTextMenuItem* pEdit = FindMenu(pPalette, "Edit");
    ASSERT_TRUE(pEdit && pEdit->GetSubMenu());
    for (CJWindow* p = pEdit->GetSubMenu()->GetFrontChild(); p; p = p->GetNextSibling())
    {
        auto* pItem = static_cast<CJMenuItem*>(p);
        if (!pItem->IsSeparator() && std::string(pItem->GetTextChars()).rfind("Edit Level Properties", 0) == 0)
            pItem->GetCommand()->Execute();
    }
    ASSERT_NE(g_pOpenObjectEditor, nullptr);
    CTextPropertyEditor<CJStringProperty>* pName = nullptr;
    for (u32 i = 0; i < g_pOpenObjectEditor->GetNumPropertyEditors() && !pName; ++i)
        if (CPropertyEditor* p = g_pOpenObjectEditor->GetPropertyEditor(i);
            std::string(p->m_pProperty->GetName()) == "Display Name")
            pName = dynamic_cast<CTextPropertyEditor<CJStringProperty>*>(p);
    ASSERT_TRUE(pName && pName->m_pEdit);
    pName->m_pEdit->SetText(CJString());
    pName->m_pEdit->TypeText(CJString("Renamed Round"));
    ASSERT_STREQ(Round()->GetDisplayName().GetpChars(), "Renamed Round");
    for (int Step = 0; Step < 2; ++Step)
    {
        RunPosted();
        Screen()->Draw(&m_Target);
    }
    EXPECT_STREQ(pPalette->m_pRoundNameText->GetTextChars(), "Renamed Round");
}

TEST_F(LevelEditorTest, EditMenuEntriesOpenTheirWindows)
{
    CTavolin::ForceDevelopmentInstall(1);
    CBrickLayoutEditorWindow* pEditor = Open();
    CJBrickToolPalette* pPalette = pEditor->GetPalette();
    CJTextMenuItem* pEdit = FindMenu(pPalette, "Edit");
    ASSERT_TRUE(pEdit && pEdit->GetSubMenu());
    auto Choose = [&](const char* Caption) {
        for (CJWindow* p = pEdit->GetSubMenu()->GetFrontChild(); p; p = p->GetNextSibling())
        {
            CJMenuItem* pItem = static_cast<CJMenuItem*>(p);
            if (!pItem->IsSeparator() && std::string(pItem->GetTextChars()) == Caption && pItem->GetCommand())
                return pItem->GetCommand()->Execute(), true;
        }
        return false;
    };
    ASSERT_TRUE(Choose("Display Power-Up Weight"));
    EXPECT_EQ(CountWindows<CPowerupWeightEditor>(Screen()), 1);
    EXPECT_EQ(CountWindows<CPowerupWeightEditor>(pEditor), 1); // in front of the palette, inside the editor
    ASSERT_TRUE(Choose("Asset Dependency Browser"));
    EXPECT_EQ(CountWindows<CAssetDependencyBrowserWindow>(pEditor), 1);
    ASSERT_TRUE(Choose("List Browser"));
    EXPECT_EQ(CountWindows<CListBrowserWindow>(pEditor), 1);
    ASSERT_TRUE(Choose("Image Browser"));
    ASSERT_EQ(CountWindows<CImageBrowserFrameWindow>(pEditor), 1);
    CImageBrowserFrameWindow* pBrowser = nullptr;
    for (CJWindow* p = pEditor->GetFrontChild(); p && !pBrowser; p = p->GetNextSibling())
        pBrowser = dynamic_cast<CImageBrowserFrameWindow*>(p);
    ASSERT_NE(pBrowser, nullptr);
    EXPECT_EQ(pBrowser->GetText().Compare("Image Browser"), 0);
    EXPECT_EQ(pBrowser->GetGrid()->m_pList, static_cast<CVirtualArray*>(&g_SequenceList));
    CloseLevelEditor();
    EXPECT_EQ(CountWindows<CImageBrowserFrameWindow>(Screen()), 0);
    CTavolin::ForceDevelopmentInstall(-1);
}

// Escape on the power-up weights window, pressed as a player does, closes that window and leaves the editor open; the
// next Escape closes the editor.
TEST_F(LevelEditorTest, EscapeOnThePowerUpWeightsClosesThemAndNotTheEditor)
{
    ASSERT_TRUE(StartPlatformInput());
    CBrickLayoutEditorWindow* pEditor = Open();
    CJTextMenuItem* pEdit = FindMenu(pEditor->GetPalette(), "Edit");
    ASSERT_TRUE(pEdit && pEdit->GetSubMenu());
    bool bChosen = false;
    for (CJWindow* p = pEdit->GetSubMenu()->GetFrontChild(); p && !bChosen; p = p->GetNextSibling())
    {
        CJMenuItem* pItem = static_cast<CJMenuItem*>(p);
        if (!pItem->IsSeparator() && std::string(pItem->GetTextChars()) == "Display Power-Up Weight" &&
            pItem->GetCommand())
            bChosen = true, pItem->GetCommand()->Execute();
    }
    ASSERT_TRUE(bChosen);
    ASSERT_EQ(CountWindows<CPowerupWeightEditor>(pEditor), 1);
    PushPlatformKeyStroke(SDLK_ESCAPE, 0, 27);
    Pump();
    RunPosted();
    EXPECT_EQ(CountWindows<CPowerupWeightEditor>(Screen()), 0);
    EXPECT_TRUE(IsLevelEditorOpen());
    EXPECT_EQ(g_pBrickLayoutEditorWindow, pEditor);
    PushPlatformKeyStroke(SDLK_ESCAPE, 0, 27);
    Pump();
    RunPosted();
    EXPECT_FALSE(IsLevelEditorOpen());
}

TEST_F(LevelEditorTest, KindButtonsShowTheEditorButtonPictureElseTheName)
{
    // Every kind of the fixture has a primary sequence; only "Blue" names an editor button picture.
    const int Block = g_SequenceList.Find("Block", -1);
    ASSERT_GT(Block, 0);
    CBrickStyleSheetArray::Instance()->GetItem(Sheet("Blue"))->m_EditorButtonSequence = Block;
    CJBrickToolPalette* pPalette = Open()->GetPalette();
    int NumChecked = 0;
    for (u32 k = 0; k < pPalette->m_OfferedStyleSheets.GetNumItems(); ++k)
    {
        const int Index = pPalette->m_OfferedStyleSheets[k];
        CJRadioButton* pButton = pPalette->m_KindButtons[k];
        if (Index == Sheet("Blue"))
        {
            EXPECT_EQ(pButton->GetNormalImage(), g_SequenceList.GetItem(Block)->GetFrame(0));
            ++NumChecked;
        }
        else if (Index == Sheet("Red"))
        {
            EXPECT_EQ(pButton->GetNormalImage(), nullptr);
            EXPECT_EQ(pButton->GetText().Compare("Red"), 0);
            ++NumChecked;
        }
    }
    EXPECT_EQ(NumChecked, 2);
}

TEST_F(LevelEditorTest, StyleSheetBrowserItemDrawsTheKindsBrickAroundItsPointAndNothingOutsideTheList)
{
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    ASSERT_NE(pSheets->GetListFunction(), nullptr);
    CDirectoryTree* pTree = pSheets->GetDirectoryTree();
    for (const int Index : {Sheet("Blue"), static_cast<int>(pSheets->GetNumItems()) + 3})
    {
        auto* pItem = static_cast<CImageBrowserItemBridge*>(pSheets->GetListFunction()(pTree, Index));
        ASSERT_NE(pItem, nullptr);
        CRect Rect(1, 1, 1, 1);
        pItem->GetRect(&Rect);
        CFrame Target;
        Target.Create(100, 100, 16);
        pItem->Draw(&Target, CPoint(50, 40));
        CColor Inside, Outside;
        ASSERT_TRUE(Target.GetPixelColor(20, 20, &Inside) && Target.GetPixelColor(90, 90, &Outside));
        if (Index == Sheet("Blue"))
        {
            // The block is 68 x 46 around its hot spot.
            EXPECT_EQ(Rect.Width(), 68);
            EXPECT_EQ(Rect.Height(), 46);
            EXPECT_GT(Inside.GetRed(), 200);
        }
        else
        {
            EXPECT_EQ(Rect.Width(), 0);
            EXPECT_EQ(Inside.GetRed(), 0);
        }
        EXPECT_EQ(Outside.GetRed(), 0);
        delete pItem;
    }
}

TEST_F(LevelEditorTest, NewBricksAreNamedAfterTheirKindsEditorLabel)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickPositionMarker Marker;
    pEditor->NameBrickUniquely(&Marker);
    EXPECT_EQ(std::string(Marker.m_Name.GetpChars()).rfind("Marker#", 0), 0u) << Marker.m_Name.GetpChars();
    CBrickBase* pBrick = AddBrick("Red", 100, 100);
    pEditor->NameBrickUniquely(pBrick);
    EXPECT_EQ(std::string(pBrick->m_Name.GetpChars()).rfind("Brick#", 0), 0u) << pBrick->m_Name.GetpChars();
}

TEST_F(LevelEditorTest, RoundCheckLinesCountRingsAndReportTooFew)
{
    struct SCase
    {
        int Coins;
        bool bThumbnail;
        const char* Rings;
        const char* Errors;
    };
    const SCase Cases[] = {{5, true, "Rings:5", "Errors:none"},
                           {4, false, "Rings:4", "Errors:Thumbnail image missing, missing rings"}};
    for (const SCase& Case : Cases)
    {
        CBrickLayoutEditorWindow* pEditor = Open();
        delete[] Round()->m_pCompressedThumbnail;
        Round()->m_pCompressedThumbnail = Case.bThumbnail ? JNEW u8[4]{1, 2, 3, 4} : nullptr;
        Round()->m_CompressedThumbnailSize = Case.bThumbnail ? 4 : 0;
        for (int i = 0; i < Case.Coins; ++i)
            AddBrick("Coin", 80.0f * static_cast<float>(i), 100);
        CJBrickToolPalette* pPalette = pEditor->GetPalette();
        EXPECT_STREQ(pPalette->m_pRingsText->GetTextChars(), Case.Rings);
        EXPECT_STREQ(pPalette->m_pErrorsText->GetTextChars(), Case.Errors);
        CloseLevelEditor();
        Round()->m_InitialBrickLayout.DeleteAll();
    }
}

// The chosen kind wears a ring the others do not, and the ring follows the choice.
TEST_F(LevelEditorTest, TheChosenKindIsRingedPlainly)
{
    CJBrickToolPalette* pPalette = Open()->GetPalette();
    ASSERT_GE(pPalette->m_KindButtons.GetNumItems(), 2u);
    CFrame Target;
    Target.Create(pPalette->GetWidth(), pPalette->GetHeight(), 16);
    auto Ringed = [&](u32 Kind) {
        const CRect& Button = pPalette->m_KindButtons[Kind]->GetRect();
        CColor Colour;
        EXPECT_TRUE(Target.GetPixelColor(Button.left - 1, (Button.top + Button.bottom) / 2, &Colour));
        return Colour.GetRed() > 240 && Colour.GetGreen() > 195 && Colour.GetGreen() < 225 && Colour.GetBlue() < 16;
    };
    for (const u32 Chosen : {0u, 1u})
    {
        EXPECT_TRUE(pPalette->SelectKind(pPalette->m_OfferedStyleSheets[Chosen]));
        Target.FillWithByte(0);
        pPalette->Draw(&Target);
        EXPECT_TRUE(Ringed(Chosen)) << Chosen;
        EXPECT_FALSE(Ringed(1 - Chosen)) << Chosen;
    }
}

// The errors line wraps to as many lines as the problems take; the kind buttons stay where the pointer aims.
TEST_F(LevelEditorTest, KindButtonsStayPutWhateverTheErrorsLineHolds)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CJBrickToolPalette* pPalette = pEditor->GetPalette();
    std::vector<CRect> Before;
    for (u32 k = 0; k < pPalette->m_KindButtons.GetNumItems(); ++k)
        Before.push_back(pPalette->m_KindButtons[k]->GetRect());
    ASSERT_FALSE(Before.empty());
    std::vector<int> Heights;
    const struct
    {
        const char* DisplayName;
        bool bThumbnail;
        int CoinsAdded;
    } Cases[] = {{"Unnamed Round", false, 0}, {"Named", false, 0}, {"Named", true, 5}, {"Unnamed Round", false, 0}};
    for (const auto& Case : Cases)
    {
        Round()->m_DisplayName.SetEnglish(Case.DisplayName);
        delete[] Round()->m_pCompressedThumbnail;
        Round()->m_pCompressedThumbnail = Case.bThumbnail ? JNEW u8[4]{1, 2, 3, 4} : nullptr;
        Round()->m_CompressedThumbnailSize = Case.bThumbnail ? 4 : 0;
        for (int i = 0; i < Case.CoinsAdded; ++i)
            AddBrick("Coin", 80.0f * static_cast<float>(i), 100);
        pPalette->UpdateRoundStatus();
        const CRect Errors = pPalette->m_pErrorsText->GetRect();
        Heights.push_back(Errors.Height());
        for (u32 k = 0; k < Before.size(); ++k)
        {
            const CRect Now = pPalette->m_KindButtons[k]->GetRect();
            EXPECT_TRUE(Now == Before[k]) << pPalette->m_pErrorsText->GetTextChars() << ", button " << k;
            EXPECT_LE(Now.bottom, Errors.top) << "the errors line lies below the buttons";
        }
        EXPECT_LE(Errors.bottom, pPalette->GetHeight()) << "the palette holds the whole line";
    }
    // Three problems take more lines than two, two more than none (how many each takes follows the font).
    ASSERT_EQ(Heights.size(), 4u);
    EXPECT_GT(Heights[0], Heights[1]) << "three problems, then two";
    EXPECT_GT(Heights[1], Heights[2]) << "two problems, then none";
    EXPECT_GT(Heights[3], Heights[2]) << "none, then two problems";
    CloseLevelEditor();
    Round()->m_InitialBrickLayout.DeleteAll();
}

TEST_F(LevelEditorTest, CopiedBricksPasteWithTheFirstUnderThePointerAndKeepTheirOffsets)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pA = AddBrick("Red", 100, 100);
    CBrickBase* pB = AddBrick("Blue", 180, 130);
    pEditor->SelectBrick(pA, false);
    pEditor->SelectBrick(pB, true);
    EXPECT_EQ(pEditor->Copy(1), 1);
    MouseState::Instance().SetPositionFromEvent(434, 323);
    EXPECT_EQ(pEditor->Paste(1), 1);
    ASSERT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), 4u);
    CBrickBase* pFirst = Round()->m_InitialBrickLayout[2];
    CBrickBase* pSecond = Round()->m_InitialBrickLayout[3];
    EXPECT_EQ(pFirst->m_BrickPosition.x, 400.0f);
    EXPECT_EQ(pFirst->m_BrickPosition.y, 300.0f);
    EXPECT_EQ(pSecond->m_BrickPosition.x, 480.0f);
    EXPECT_EQ(pSecond->m_BrickPosition.y, 330.0f);
    EXPECT_EQ(pSecond->GetStyleSheetIndex(), Sheet("Blue"));
    ASSERT_EQ(pEditor->GetSelection().GetNumBricks(), 2u);
    EXPECT_EQ(pEditor->GetSelection().GetBrick(0), pFirst);
}

// Clipboard text is outside input: a group that holds anything but bricks, or too many, is refused whole.
TEST_F(LevelEditorTest, PasteRefusesGroupsOfOtherClassesOrTooManyBricks)
{
    auto Group = [](const std::string& Items, int Count) {
        return "CSelectedBricks\r\n{\r\nBricks=Array\r\n{\r\nItem Count=" + std::to_string(Count) + "\r\n" + Items +
               "}\r\n}\r\n";
    };
    std::string Many;
    for (int i = 0; i < 2000; ++i)
        Many += "Brick=CBrickNormal\r\n{\r\n}\r\n";
    const std::string Limit = Group(Many, 2000);
    Many += "Brick=CBrickNormal\r\n{\r\n}\r\n";
    struct SCase
    {
        const char* Name;
        std::string Text;
        u32 Expected;
    };
    const SCase Cases[] = {
        {"one brick", Group("Brick=CBrickNormal\r\n{\r\n}\r\n", 1), 1},
        {"a style sheet in the group", Group("Brick=CBrickStyleSheetNormal\r\n{\r\n}\r\n", 1), 0},
        {"as many bricks as a round holds", Limit, 2000},
        {"one brick too many", Group(Many, 2001), 0},
    };
    for (const SCase& Case : Cases)
    {
        CBrickLayoutEditorWindow* pEditor = Open();
        CClipboard::Instance()->SetData("CObject", Case.Text.c_str(), static_cast<int>(Case.Text.size()));
        MouseState::Instance().SetPositionFromEvent(300, 300);
        pEditor->PasteBricks();
        EXPECT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), Case.Expected) << Case.Name;
        pEditor->SelectBrick(nullptr, false);
        CloseLevelEditor();
        Round()->m_InitialBrickLayout.DeleteAll();
    }
}

TEST_F(LevelEditorTest, TestPlayStartsACheatedGameThatHandsBackToTheEditorWhenItEnds)
{
    struct SCase
    {
        int Key;
        bool bMarkers;
    };
    for (const SCase& Case : {SCase{28, false}, SCase{21, true}})
    {
        CBrickLayoutEditorWindow* pEditor = Open();
        EXPECT_EQ(pEditor->OnKeyDown(Case.Key), 1);
        EXPECT_EQ(g_pBrickLayoutEditorWindow, pEditor);
        RunPosted();
        EXPECT_FALSE(IsLevelEditorOpen());
        CPlayfield* pPlayfield = GetPlayfield();
        EXPECT_EQ(pPlayfield->m_bStartedFromEditor, 1);
        EXPECT_EQ(pPlayfield->IsShowingEditorBricks(), Case.bMarkers);
        EXPECT_NE(GetStats()->GetCurrentGame()->m_bCheated, 0u);
        pPlayfield->EndGame(0);
        RunPosted();
        EXPECT_TRUE(IsLevelEditorOpen());
        EXPECT_EQ(pPlayfield->m_bStartedFromEditor, 0);
        CloseLevelEditor();
    }
}

// A test play restarted from the pause menu stays a test play: when it ends (aborted, or its last ball lost) the
// editor opens again on the same round, and the markers stay as chosen (F6 without, F7 with). A suspended game the
// player had in the round set is still theirs afterwards, in memory and in "Stats.dat". Through the game's own loop:
// events pumped, updates, pictures.
TEST_F(LevelEditorTest, ARestartedTestPlayStaysOneAndLeavesThePlayersSuspendedGame)
{
    ASSERT_TRUE(StartPlatformInput());
    static u32 s_Steps = 0;
    SetGameClock([] { return 1000 + s_Steps * 50 / 3; });
    struct SRestoreClock
    {
        ~SRestoreClock() { SetGameClock(nullptr); }
    } RestoreClock;
    auto Turn = [&] {
        ++s_Steps;
        PumpSDLEvents();
        m_pGame->Update(1.0f / 60.0f);
        m_pGame->Draw();
    };
    // Turns until Done answers true; false after 600 (a count of the game's steps, not of time).
    auto RunUntil = [&](const std::function<bool()>& Done) {
        for (int i = 0; i < 600 && !Done(); ++i)
            Turn();
        return Done();
    };
    auto ClickButton = [&](const char* Caption) {
        std::vector<CJWindow*> Shown;
        CollectShownWindows(Screen(), &Shown);
        CJWindow* pButton = nullptr;
        for (CJWindow* pWindow : Shown)
            if (!pButton && dynamic_cast<CJButton*>(pWindow) && CaptionOf(pWindow) == Caption) pButton = pWindow;
        ASSERT_NE(pButton, nullptr) << "no button " << Caption << " in " << TextsOf(Screen());
        const CRect& Rect = pButton->GetAbsoluteRect();
        const int x = (Rect.left + Rect.right) / 2, y = (Rect.top + Rect.bottom) / 2;
        g_PumpNow += 1000;
        PushPlatformMotion(x, y);
        PushPlatformButton(true, SDL_BUTTON_LEFT, x, y);
        Turn();
        PushPlatformButton(false, SDL_BUTTON_LEFT, x, y);
        Turn();
    };
    auto OpenPauseMenu = [&] {
        ASSERT_TRUE(m_pGame->OpenPauseMenu());
        ASSERT_TRUE(RunUntil([] {
            CScreenWindow* pScreen = g_pGame->GetScreenWindow();
            return dynamic_cast<CTavolinPauseMenu*>(pScreen->GetFrontChild()) != nullptr;
        }));
        Turn();
    };
    enum class EEnd
    {
        Aborted,
        Lost
    };
    const struct
    {
        SDLKey Key;
        bool bMarkers;
        EEnd End;
        bool bSuspended; // the player has a suspended game in the set
        bool bScored;    // points before the restart: it asks first
    } Cases[] = {{SDLK_F6, false, EEnd::Aborted, false, false},
                 {SDLK_F7, true, EEnd::Lost, true, true},
                 {SDLK_F6, false, EEnd::Lost, true, false},
                 {SDLK_F7, true, EEnd::Aborted, false, true}};
    CBrickLayout* pSecond = GetCurrentRoundSet()->GetRound(1);
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Key == SDLK_F6 ? "F6" : "F7") +
                     (Case.End == EEnd::Lost ? ", lost" : ", aborted") +
                     (Case.bSuspended ? ", with a suspended game" : ""));
        CPlayerStatsForRoundSet* pRecord = GetStats()->GetCurrentRoundSetStats();
        delete pRecord->m_pSuspendedGame;
        pRecord->m_pSuspendedGame = nullptr;
        if (Case.bSuspended)
        {
            pRecord->m_pSuspendedGame = JNEW CSuspendedGameStats;
            pRecord->m_pSuspendedGame->m_RoundReached = 2;
            pRecord->m_pSuspendedGame->m_PointsScored = 4321;
            pRecord->m_pSuspendedGame->m_BallsLeft = 3;
        }
        ASSERT_TRUE(GetStats()->SaveStats());
        OpenLevelEditorAtRound(1);
        ASSERT_EQ(Round(), pSecond);
        if (Round()->m_InitialBrickLayout.GetNumItems() == 0) AddBrick("Red", 200, 200); // a round that lasts
        Turn();

        PushPlatformKeyStroke(Case.Key, KMOD_NONE, 0);
        ASSERT_TRUE(RunUntil([&] { return !IsLevelEditorOpen() && m_pGame->IsPlaying(); })) << "no test play";
        CPlayfield* pPlayfield = GetPlayfield();
        ASSERT_EQ(pPlayfield->m_bStartedFromEditor, 1);
        for (int i = 0; i < 60; ++i)
            Turn();
        if (Case.bScored) pPlayfield->AddScore(500);
        const float PlayedBefore = pPlayfield->m_RoundTime;
        OpenPauseMenu();
        ClickButton("Restart Round");
        if (Case.bScored) ClickButton("Restart Round"); // the confirmation's
        ASSERT_TRUE(RunUntil([&] { return !m_pGame->AreWindowsOpen(0); })) << TextsOf(Screen());
        Turn();
        EXPECT_LT(pPlayfield->m_RoundTime, PlayedBefore) << "the round did not start again";
        EXPECT_EQ(pPlayfield->GetScore(), 0);
        EXPECT_TRUE(m_pGame->IsPlaying());
        EXPECT_EQ(pPlayfield->m_RoundIndex, 1);
        EXPECT_EQ(pPlayfield->m_bStartedFromEditor, 1) << "the restart made it a normal game";
        EXPECT_EQ(pPlayfield->IsShowingEditorBricks(), Case.bMarkers);
        EXPECT_NE(GetStats()->GetCurrentGame()->m_bCheated, 0) << "a restarted test play could enter the high scores";
        CStats OnDisk;
        ASSERT_TRUE(LoadStats(&OnDisk, "Stats.dat"));
        for (CStats* pStats : {GetStats(), &OnDisk})
        {
            const CSuspendedGameStats* pKept = pStats->GetCurrentRoundSetStats()->m_pSuspendedGame;
            if (!Case.bSuspended)
            {
                EXPECT_EQ(pKept, nullptr) << (pStats == &OnDisk ? "on disk" : "in memory");
                continue;
            }
            ASSERT_NE(pKept, nullptr) << "the suspended game was lost "
                                      << (pStats == &OnDisk ? "on disk" : "in memory");
            EXPECT_EQ(pKept->m_RoundReached, 2u);
            EXPECT_EQ(pKept->m_PointsScored, 4321u);
            EXPECT_EQ(pKept->m_BallsLeft, 3u);
        }

        if (Case.End == EEnd::Aborted)
        {
            OpenPauseMenu();
            ClickButton("Abort Game");
        }
        else
        {
            pPlayfield->SetBallsLeft(0);
            for (CSprite* pBall = pPlayfield->m_pBalls->pHead; pBall; pBall = pBall->pNext)
                pBall->m_Flags |= SPRITE_FLAG_DEAD;
        }
        ASSERT_TRUE(RunUntil([] { return IsLevelEditorOpen(); }))
            << "the game's end led elsewhere: " << TextsOf(Screen());
        EXPECT_EQ(pPlayfield->m_RoundIndex, 1);
        EXPECT_EQ(Round(), pSecond);
        EXPECT_FALSE(m_pGame->IsInMainMenu());
        CloseLevelEditor();
    }
}

// The grid outline shows bright green on a selected brick and dark green otherwise; the collision outline (19.75 by
// 11 around the centre) shows red only on a selected brick.
TEST_F(LevelEditorTest, SpriteOverlayOutlinesTheGridAndTheSelectedBricksCollision)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pBrick = AddBrick("Red", 200, 200);
    CSprite* pSprite = pBrick->GetSprite();
    ASSERT_NE(pSprite, nullptr);
    // 5-6-5 pixels: the grid's green and the collision outline's red, each of the line's drawn intensity.
    auto Green = [](u32 Pixel) { return (Pixel >> 5) & 63; };
    auto Red = [](u32 Pixel) { return Pixel >> 11; };
    u32 Grid[2] = {}, Collision[2] = {};
    for (int Selected = 0; Selected < 2; ++Selected)
    {
        pEditor->SelectBrick(Selected ? pBrick : nullptr, false);
        CFrame Frame;
        Frame.Create(800, 600, 16);
        Frame.FillWithByte(0);
        DrawSpriteEditorOverlayForGame(&Frame, pSprite);
        Grid[Selected] = Frame.GetPixel(234, 211);
        Collision[Selected] = Frame.GetPixel(234, 212);
    }
    EXPECT_EQ(Red(Grid[0]) + Red(Grid[1]), 0u);
    EXPECT_GT(Green(Grid[0]), 20u);
    EXPECT_GT(Green(Grid[1]), Green(Grid[0]) + 20);
    EXPECT_EQ(Collision[0], 0u);
    EXPECT_GT(Red(Collision[1]), 10u);
    EXPECT_EQ(Green(Collision[1]), 0u);
}

// Kept in the playfield between pictures, a brick's outlines are recorded again while they would be drawn alike, and
// drawn anew when the brick moves, is chosen or is let go: every picture looks as the outlines drawn anew.
TEST_F(LevelEditorTest, OutlinesKeptBetweenPicturesLookAsOutlinesDrawnAnew)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pBrick = AddBrick("Red", 200, 200);
    CBrickBase* pOther = AddBrick("Blue", 300, 200);
    CSprite* pSprite = pBrick->GetSprite();
    ASSERT_TRUE(pSprite && pOther->GetSprite() && pBrick->GetGridPolygon());
    CFrame Background;
    Background.Create(800, 600, 16);
    for (int y = 0; y < 600; ++y)
        Background.FillRect(CRect(0, y, 800, y + 1), CColor(static_cast<u32>(y / 3), 40, 200, 255));
    CDirtyRectFrame Kept;
    Kept.Create(800, 600, 16);
    Kept.SetNumBuffers(1);
    Kept.SetBackgroundFrame(&Background);
    CRetainedDrawingFrame Play;
    const auto DrawOutlines = [&](CFrameInterface* pFrame) {
        for (CBrickBase* p : {pBrick, pOther})
            DrawSpriteEditorOverlayForGame(pFrame, p->GetSprite());
    };
    const struct
    {
        const char* What;
        std::function<void()> Change;
    } kPictures[] = {
        {"first picture", [] {}},
        {"at rest", [] {}},
        {"moved", [&] { pSprite->m_Position.x += 3.0f; }},
        {"at rest", [] {}},
        {"chosen", [&] { pEditor->SelectBrick(pBrick, false); }},
        {"chosen and moved", [&] { pSprite->m_Position.y += 2.0f; }},
        {"let go", [&] { pEditor->SelectBrick(nullptr, false); }},
        {"at rest", [] {}},
    };
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        Picture.Change();
        Kept.Clear();
        Play.Begin(&Kept, true);
        CClippedProxyFrame Clipped(&Play);
        DrawOutlines(&Clipped);
        Play.End();
        CFrame Whole;
        Whole.Create(800, 600, 16);
        Whole.BlitClipped(&Background, 0, 0, &GetBlitNormal());
        DrawOutlines(&Whole);
        EXPECT_EQ(CountDiffering(Kept, Whole), 0);
    }
}

TEST_F(LevelEditorTest, EscapeClosesAfterTheKeyAndTheRoundFileHoldsThePaintedBrick)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    pEditor->GetPalette()->SelectKind(Sheet("Blue"));
    Press(1, 300, 250);
    Release(1);
    ASSERT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), 1u);
    Screen()->OnKeyDown(27);
    // Never destroyed inside its own key handler.
    EXPECT_EQ(g_pBrickLayoutEditorWindow, pEditor);
    RunPosted();
    EXPECT_FALSE(IsLevelEditorOpen());
    const std::string Saved = ReadFile("Data/Resources/Rounds/R1.Tavolin");
    EXPECT_NE(Saved.find("CBrickNormal"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("266"), std::string::npos) << Saved;
}
// Ctrl with the left button, as the platform reports it, toggles bricks in and out of the selection (by a click on
// a brick or by a band) and never paints or replaces a brick.
TEST_F(LevelEditorTest, CtrlClickAndCtrlBandFromThePlatformToggleTheSelectionAndChangeNoBrick)
{
    ASSERT_TRUE(StartPlatformInput());
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pA = AddBrick("Blue", 100, 100);
    CBrickBase* pB = AddBrick("Blue", 300, 100);
    // A paint with this kind would replace either brick.
    ASSERT_TRUE(pEditor->GetPalette()->SelectKind(Sheet("Red")));
    pEditor->SelectBrick(pA, false);

    HoldPlatformModifiers(KMOD_LCTRL);
    PlatformPress(334, 123);
    PlatformRelease(334, 123);
    EXPECT_TRUE(pEditor->IsSelected(pA));
    EXPECT_TRUE(pEditor->IsSelected(pB));
    EXPECT_EQ(pEditor->GetSelection().GetNumBricks(), 2u);

    // A band from an empty spot over B alone takes B out again.
    PlatformPress(290, 60);
    PlatformMoveTo(400, 170);
    PlatformRelease(400, 170);
    HoldPlatformModifiers(KMOD_NONE);
    EXPECT_TRUE(pEditor->IsSelected(pA));
    EXPECT_FALSE(pEditor->IsSelected(pB));

    const CBrickLayout* pRound = Round();
    ASSERT_EQ(pRound->m_InitialBrickLayout.GetNumItems(), 2u);
    EXPECT_EQ(pRound->m_InitialBrickLayout[0], pA);
    EXPECT_EQ(pRound->m_InitialBrickLayout[1], pB);
    EXPECT_EQ(pB->GetStyleSheetIndex(), Sheet("Blue"));
    EXPECT_EQ(pB->m_BrickPosition.x, 300.0f);
    pEditor->SelectBrick(nullptr, false);
}
// Beside the thin outlines, a selected brick is ringed in white round black just outside its cell, which shows on a
// brick of any colour; a brick that is not selected is not ringed.
TEST_F(LevelEditorTest, ASelectedBrickIsRingedInWhiteRoundBlackOnEveryBrickColour)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pBrick = AddBrick("Red", 200, 200);
    CSprite* pSprite = pBrick->GetSprite();
    ASSERT_TRUE(pSprite && pBrick->GetGridPolygon());
    const CRect Cell = pBrick->GetGridPolygon()->GetBoundingRect(pSprite->m_Position);
    const int x = (Cell.left + Cell.right) / 2;
    // Our red, gold and brown bricks, and white and black ones.
    const CColor Fills[] = {CColor(200, 30, 30, 255), CColor(230, 180, 40, 255), CColor(120, 70, 30, 255),
                            CColor(255, 255, 255, 255), CColor(0, 0, 0, 255)};
    for (const CColor& Fill : Fills)
        for (const bool bSelected : {false, true})
        {
            pEditor->SelectBrick(bSelected ? pBrick : nullptr, false);
            CFrame Frame;
            Frame.Create(800, 600, 16);
            Frame.Fill(Fill);
            DrawSpriteEditorOverlayForGame(&Frame, pSprite);
            const u32 Background = Frame.GetPixel(x, Cell.top - 10);
            const u32 Inner = Frame.GetPixel(x, Cell.top - 2), Outer = Frame.GetPixel(x, Cell.top - 3);
            const u32 Left = Frame.GetPixel(Cell.left - 2, (Cell.top + Cell.bottom) / 2);
            if (bSelected)
            {
                EXPECT_EQ(Inner, 0u) << "black ring";
                EXPECT_EQ(Left, 0u) << "black ring";
                EXPECT_EQ(Outer, 0xFFFFu) << "white ring";
            }
            else
            {
                EXPECT_EQ(Inner, Background);
                EXPECT_EQ(Outer, Background);
            }
        }
    pEditor->SelectBrick(nullptr, false);
}
// Paste from the Edit menu comes with the pointer over the palette: the bricks go where the pointer last was over the
// play area, the first brick's centre there.
TEST_F(LevelEditorTest, APasteFromTheMenuLandsWhereThePointerLastWasOverThePlayArea)
{
    ASSERT_TRUE(StartPlatformInput());
    CBrickLayoutEditorWindow* pEditor = Open();
    pEditor->SelectBrick(AddBrick("Red", 100, 100), false);
    ASSERT_EQ(pEditor->Copy(1), 1);
    PlatformMoveTo(334, 273);
    const CRect& Palette = pEditor->GetPalette()->GetAbsoluteRect();
    PlatformMoveTo((Palette.left + Palette.right) / 2, Palette.top + 30);
    pEditor->GetPalette()->SendPaste();
    ASSERT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), 2u);
    EXPECT_EQ(Round()->m_InitialBrickLayout[1]->m_BrickPosition.x, 300.0f);
    EXPECT_EQ(Round()->m_InitialBrickLayout[1]->m_BrickPosition.y, 250.0f);
    pEditor->SelectBrick(nullptr, false);
}
// A paste whose pointer lies near the palette or the play area's edge keeps the whole group where it can be seen and
// clicked: left of the palette, inside the play area, the bricks' offsets kept.
TEST_F(LevelEditorTest, APasteIsKeptInsideTheFreePlayArea)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pA = AddBrick("Red", 100, 100);
    CBrickBase* pB = AddBrick("Blue", 180, 130);
    pEditor->SelectBrick(pA, false);
    pEditor->SelectBrick(pB, true);
    ASSERT_EQ(pEditor->Copy(1), 1);
    const int PaletteLeft = pEditor->GetPalette()->GetAbsoluteRect().left;
    const CRect& Area = GetPlayfield()->m_PlayArea;
    for (const CPoint Pointer : {CPoint(PaletteLeft - 5, 300), CPoint(Area.left + 3, Area.bottom - 3)})
    {
        MouseState::Instance().SetPositionFromEvent(Pointer.x, Pointer.y);
        const u32 Before = Round()->m_InitialBrickLayout.GetNumItems();
        ASSERT_EQ(pEditor->Paste(1), 1);
        ASSERT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), Before + 2);
        const CFPoint A = Round()->m_InitialBrickLayout[Before]->m_BrickPosition;
        const CFPoint B = Round()->m_InitialBrickLayout[Before + 1]->m_BrickPosition;
        EXPECT_EQ(B.x - A.x, 80.0f);
        EXPECT_EQ(B.y - A.y, 30.0f);
        EXPECT_LE(B.x + 68, static_cast<float>(PaletteLeft)) << Pointer.x;
        EXPECT_LE(B.y + 46, static_cast<float>(Area.bottom)) << Pointer.y;
        EXPECT_GE(A.x, static_cast<float>(Area.left)) << Pointer.x;
    }
    pEditor->SelectBrick(nullptr, false);
}

// Leaving the editor writes the round only when it changed. A write that fails keeps the editor open on the changes
// and says which round and file; leaving once the file can be written saves them.
TEST_F(LevelEditorTest, LeavingWritesOnlyAChangedRoundAndAFailedWriteKeepsTheEditorOpenAndSaysWhichRound)
{
    const std::string File = "Data/Resources/Rounds/R1.Tavolin";
    const std::string Before = ReadFile(File);
    auto Escape = [&]() {
        Screen()->OnKeyDown(27);
        RunPosted();
    };
    Open();
    Escape();
    EXPECT_FALSE(IsLevelEditorOpen());
    EXPECT_EQ(g_RoundSaves, 0) << "an unchanged round was written";
    EXPECT_EQ(ReadFile(File), Before);
    // Escape led to the main menu; the editor opens over it again as from the game.
    CloseMainMenu();
    RunPosted();

    CBrickLayoutEditorWindow* pEditor = Open();
    pEditor->GetPalette()->SelectKind(Sheet("Blue"));
    Press(1, 300, 250);
    Release(1);
    ASSERT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), 1u);
    g_bRefuseRoundSaves = true;
    Escape();
    EXPECT_EQ(g_pBrickLayoutEditorWindow, pEditor) << "the editor closed on a round it could not save";
    EXPECT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), 1u);
    CJMessageBox* pBox = ScreenMessageBox();
    ASSERT_NE(pBox, nullptr) << "nothing said on screen";
    const std::string Said = TextsOf(pBox);
    EXPECT_NE(Said.find("Round 1"), std::string::npos) << Said;
    EXPECT_NE(Said.find("R1.Tavolin"), std::string::npos) << Said;
    EXPECT_EQ(ReadFile(File), Before);
    pBox->Close();

    g_bRefuseRoundSaves = false;
    Escape();
    EXPECT_FALSE(IsLevelEditorOpen());
    EXPECT_NE(ReadFile(File).find("CBrickNormal"), std::string::npos);
}
// The box that refuses to leave an unsaveable round says what the system said of the write: a full disk, a folder
// that refuses the file. The file keeps its old contents; once it can be written the same Escape saves and closes.
TEST_F(LevelEditorTest, TheRoundNotSavedBoxGivesTheSystemsReason)
{
    static int s_Error = 0;
    const auto Fail = [](auto...) {
        errno = s_Error;
        return -1;
    };
    const struct
    {
        const char* What;
        int (*pSync)(int);
        int (*pRename)(const char*, const char*);
        int Error;
    } Cases[] = {{"the disk is full", Fail, nullptr, ENOSPC}, {"the folder refuses the name", nullptr, Fail, EACCES}};
    const std::string File = "Data/Resources/Rounds/R1.Tavolin";
    const std::string Before = ReadFile(File);
    CBrickLayoutEditorWindow* pEditor = Open();
    AddBrick("Blue", 300, 250);
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        s_Error = Case.Error;
        SetFileReplaceCallsForTests(Case.pSync, Case.pRename);
        Screen()->OnKeyDown(27);
        RunPosted();
        SetFileReplaceCallsForTests(nullptr, nullptr);
        ASSERT_EQ(g_pBrickLayoutEditorWindow, pEditor);
        CJMessageBox* pBox = ScreenMessageBox();
        ASSERT_NE(pBox, nullptr) << "nothing said on screen";
        EXPECT_STREQ(pBox->GetTextChars(), "Round Not Saved");
        // The text as one line, whatever its wrapping.
        std::string Said = TextsOf(pBox);
        std::replace(Said.begin(), Said.end(), '\n', ' ');
        EXPECT_NE(Said.find(std::string("R1.Tavolin\": ") + std::strerror(Case.Error) + "."), std::string::npos)
            << Said;
        EXPECT_EQ(ReadFile(File), Before);
        pBox->Close();
    }
    Screen()->OnKeyDown(27);
    RunPosted();
    EXPECT_FALSE(IsLevelEditorOpen());
    EXPECT_NE(ReadFile(File).find("CBrickNormal"), std::string::npos);
}

// A round saved while the editor is open and not changed since is not written again when the editor closes.
TEST_F(LevelEditorTest, ARoundSavedAndUnchangedSinceIsNotWrittenAgainAtClose)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    pEditor->GetPalette()->SelectKind(Sheet("Blue"));
    Press(1, 300, 250);
    Release(1);
    ASSERT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), 1u);
    ASSERT_TRUE(pEditor->SaveRound(false, true));
    EXPECT_EQ(g_RoundSaves, 1);
    Screen()->OnKeyDown(27);
    RunPosted();
    EXPECT_FALSE(IsLevelEditorOpen());
    EXPECT_EQ(g_RoundSaves, 1) << "the saved round was written again";
}

// Ctrl+Q is refused as Exit is while the edited round cannot be saved: the program runs on with the box up. Once the
// round can be written, Ctrl+Q saves it and quits.
TEST_F(LevelEditorTest, QuitKeyWithAnUnsaveableEditedRoundIsRefusedWithTheRoundNotSavedBox)
{
    static int s_Exits = 0;
    s_Exits = 0;
    ASSERT_TRUE(StartPlatformInput());
    SetProcessExitFunction([](int) { ++s_Exits; });
    CBrickLayoutEditorWindow* pEditor = Open();
    AddBrick("Blue", 300, 250);
    g_bRefuseRoundSaves = true;
    PushPlatformKeyStroke(SDLK_q, KMOD_LCTRL, 17);
    Pump();
    EXPECT_EQ(s_Exits, 0) << "quit with the round unsaved";
    EXPECT_EQ(g_pBrickLayoutEditorWindow, pEditor);
    CJMessageBox* pBox = ScreenMessageBox();
    ASSERT_NE(pBox, nullptr) << "nothing said on screen";
    EXPECT_STREQ(pBox->GetTextChars(), "Round Not Saved");
    pBox->Close();

    g_bRefuseRoundSaves = false;
    const int SavesBefore = g_RoundSaves;
    PushPlatformKeyStroke(SDLK_q, KMOD_LCTRL, 17);
    PumpSDLEvents();
    SetProcessExitFunction(nullptr);
    EXPECT_EQ(g_RoundSaves, SavesBefore + 1);
    EXPECT_EQ(s_Exits, 1);
    ASSERT_TRUE(StartHeadlessVideo());
}

// The documentation address comes from the distribution's settings: only a web address is offered and handed to the
// desktop's opener, never a path (here of a file that exists).
TEST_F(LevelEditorTest, EditorDocumentationTakesOnlyAWebAddress)
{
    static int s_Opened = 0;
    s_Opened = 0;
    HalSetBeforeOpenDocumentHook([] { ++s_Opened; });
    GetChannelOptions().WriteString("Level Editor Documentation URL", kDejaVuSans);
    CBrickLayoutEditorWindow* pEditor = Open();
    for (const auto& Entry : Entries(pEditor->GetPalette(), "Help"))
        EXPECT_NE(Entry.first, "Editor Documentation");
    pEditor->OpenEditorDocumentation();
    EXPECT_EQ(s_Opened, 0);
    HalSetBeforeOpenDocumentHook(nullptr);
    GetChannelOptions().WriteString("Level Editor Documentation URL", "");
}
// A brick's property sheet opens where it was last left, but never over the brick it edits, and inside the screen.
TEST_F(LevelEditorTest, ABricksPropertySheetOpensClearOfTheBrick)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    for (const CPoint At : {CPoint(10, 10), CPoint(500, 300), CPoint(20, 500)})
    {
        CBrickBase* pBrick = AddBrick("Red", static_cast<float>(At.x), static_cast<float>(At.y));
        pEditor->SelectBrick(pBrick, false);
        pEditor->EditBrickProperties();
        ASSERT_NE(g_pOpenObjectEditor, nullptr);
        const CRect& Sheet = g_pOpenObjectEditor->GetAbsoluteRect();
        const bool bOverBrick = std::max(Sheet.left, At.x) < std::min(Sheet.right, At.x + 68) &&
                                std::max(Sheet.top, At.y) < std::min(Sheet.bottom, At.y + 46);
        EXPECT_FALSE(bOverBrick) << "brick at " << At.x << "," << At.y << "; sheet " << Sheet.left << "," << Sheet.top
                                 << " to " << Sheet.right << "," << Sheet.bottom;
        EXPECT_GE(Sheet.left, 0);
        EXPECT_GE(Sheet.top, 0);
        EXPECT_LE(Sheet.right, 800);
        EXPECT_LE(Sheet.bottom, 600);
        CloseObjectEditorWindow();
    }
    pEditor->SelectBrick(nullptr, false);
}
// The kind buttons' tips tell kinds of one class apart by the kind's own name.
TEST_F(LevelEditorTest, KindButtonTipsNameTheKind)
{
    CJBrickToolPalette* pPalette = Open()->GetPalette();
    std::vector<std::string> Tips;
    for (u32 k = 0; k < pPalette->m_KindButtons.GetNumItems(); ++k)
    {
        CJRadioButton* pButton = pPalette->m_KindButtons[k];
        const CRect& Rect = pButton->GetAbsoluteRect();
        const CPoint Centre((Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2);
        MouseState::Instance().SetPositionFromEvent(Centre.x, Centre.y);
        pButton->ShowToolTip(Centre);
        Tips.push_back(Screen()->GetToolTipText().GetpChars());
    }
    std::sort(Tips.begin(), Tips.end());
    EXPECT_EQ(Tips, (std::vector<std::string>{"Blue", "Coin", "Red"}));
}
} // namespace

// A brick's property sheet stands in front of the palette, whose place it may share: its title's close box and its
// buttons are never under the palette.
TEST_F(LevelEditorTest, ABricksPropertySheetStandsInFrontOfThePalette)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* pBrick = AddBrick("Red", 100, 100);
    for (int Opening = 0; Opening < 2; ++Opening)
    {
        pEditor->SelectBrick(pBrick, false);
        if (Opening == 0)
            pEditor->EditBrickProperties();
        else
            pEditor->RefreshObjectEditor();
        ASSERT_NE(g_pOpenObjectEditor, nullptr);
        int Order = 0, SheetOrder = -1, PaletteOrder = -1;
        for (CJWindow* p = pEditor->GetFrontChild(); p; p = p->GetNextSibling(), ++Order)
        {
            if (p == g_pOpenObjectEditor) SheetOrder = Order;
            if (p == pEditor->GetPalette()) PaletteOrder = Order;
        }
        ASSERT_GE(PaletteOrder, 0);
        EXPECT_LT(SheetOrder, PaletteOrder) << (Opening == 0 ? "opened" : "opened again");
    }
    CloseObjectEditorWindow();
    pEditor->SelectBrick(nullptr, false);
}

// While the modal round list stands over the editor, a press, drag or wheel beside it reaches no brick: no band, no
// selection, no move, no paint.
TEST_F(LevelEditorTest, BesideTheModalRoundListThePointerReachesNoBrick)
{
    CBrickLayoutEditorWindow* pEditor = Open();
    CBrickBase* const Bricks[] = {AddBrick("Red", 100, 100), AddBrick("Red", 300, 100), AddBrick("Red", 300, 300)};
    pEditor->SelectBrick(nullptr, false);
    const u32 NumBricks = Round()->m_InitialBrickLayout.GetNumItems();
    pEditor->EditRoundSet();
    CJWindow* pList = pEditor->GetFrontChild();
    ASSERT_NE(pList, nullptr);
    ASSERT_TRUE(pList->IsModal());
    const CRect Shown = pList->GetAbsoluteRect();
    const CPoint Outside(Shown.left > 20 ? 5 : Shown.right + 5, 5);
    ASSERT_FALSE(Outside.x >= Shown.left && Outside.x < Shown.right && Outside.y >= Shown.top &&
                 Outside.y < Shown.bottom);
    Press(0, Outside.x, Outside.y);
    MoveTo(420, 420);
    EXPECT_EQ(pEditor->GetRubberBandStart(), CPoint(-1, -1)) << "no band is drawn";
    Release(0);
    Press(1, 120, 400);
    Release(1);
    Screen()->OnMouseWheel(1, CPoint(320, 120));
    for (CBrickBase* pBrick : Bricks)
        EXPECT_FALSE(pEditor->IsSelected(pBrick));
    EXPECT_EQ(Round()->m_InitialBrickLayout.GetNumItems(), NumBricks) << "nothing painted";
    EXPECT_EQ(Bricks[0]->m_BrickPosition.x, 100.0f);
    pList->Close();

    // With the list gone the same band selects.
    Press(0, 280, 80);
    MoveTo(420, 420);
    Release(0);
    EXPECT_TRUE(pEditor->IsSelected(Bricks[1]));
    EXPECT_TRUE(pEditor->IsSelected(Bricks[2]));
    pEditor->SelectBrick(nullptr, false);
}

// A set without rounds is not read-only: painting in it tells that it has no rounds and how to add one, not that it
// cannot be changed.
TEST_F(LevelEditorTest, PaintingInASetWithoutRoundsSaysHowToAddOne)
{
    GetRoundSetOfLayouts()->m_Rounds.FreeAll(); // the rounds stay in the round list
    ASSERT_EQ(GetCurrentRoundSet()->GetNumRounds(), 0u);
    CBrickLayoutEditorWindow* pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    Press(1, 200, 200);
    Release(1);
    pEditor->Update(1.0f / 60.0f);
    std::string Title, Text;
    std::vector<CJWindow*> Windows{Screen()};
    for (size_t i = 0; i < Windows.size(); ++i)
        for (CJWindow* p = Windows[i]->GetFrontChild(); p; p = p->GetNextSibling())
        {
            Windows.push_back(p);
            if (!dynamic_cast<CJMessageBox*>(p)) continue;
            Title = p->GetTextChars();
            for (CJWindow* c = p->GetFrontChild(); c; c = c->GetNextSibling())
                if (dynamic_cast<CJStatic*>(c)) Text = c->GetTextChars();
        }
    EXPECT_EQ(Title, "No Rounds");
    for (const char* Words : {"has no rounds", "Edit Round Set", "Insert"})
        EXPECT_NE(Text.find(Words), std::string::npos) << Words << " in " << Text;
    EXPECT_EQ(Text.find("cannot be changed"), std::string::npos);
}

// Opened again from the menus (where the playfield shows no round of the set), the editor opens on the round last
// edited in this run; from a round in play, on that round.
TEST_F(LevelEditorTest, OpenedFromTheMenusTheEditorReturnsToTheRoundLastEdited)
{
    OpenLevelEditorAtRound(2);
    ASSERT_EQ(GetPlayfield()->m_RoundIndex, 2);
    CloseLevelEditor();
    // The main menu's backdrop plays a pattern, no round of the set.
    GetPlayfield()->m_RoundIndex = -1;
    Open();
    EXPECT_EQ(GetPlayfield()->m_RoundIndex, 2);
    EXPECT_EQ(Round(), GetCurrentRoundSet()->GetRound(2));
    OpenLevelEditorAtRound(1);
    CloseLevelEditor();
    GetPlayfield()->m_RoundIndex = 0; // a game in round 1, F6
    Open();
    EXPECT_EQ(GetPlayfield()->m_RoundIndex, 0);
    CloseLevelEditor();
    GetPlayfield()->m_RoundIndex = -1;
    Open();
    EXPECT_EQ(GetPlayfield()->m_RoundIndex, 0) << "the last round opened was round 1";
}

// A click on an item of an open menu chooses it however its events fall into the pumps: with the motion onto it in
// the same pump or an earlier one, with no motion before it (a tap, a pointer put there by another program), and with
// a move away in the same pump as the release.
TEST_F(LevelEditorTest, AClickOnAnOpenMenusItemChoosesItHoweverItsEventsFallIntoThePumps)
{
    ASSERT_TRUE(StartPlatformInput());
    CBrickLayoutEditorWindow* pEditor = Open();
    CJTextMenuItem* pEdit = FindMenu(pEditor->GetPalette(), "Edit");
    ASSERT_TRUE(pEdit && pEdit->GetSubMenu());
    CJMenuItem* pWeights = nullptr;
    for (CJWindow* p = pEdit->GetSubMenu()->GetFrontChild(); p; p = p->GetNextSibling())
        if (std::string(p->GetTextChars()).rfind("Display Power-Up Weight", 0) == 0)
            pWeights = static_cast<CJMenuItem*>(p);
    ASSERT_NE(pWeights, nullptr);
    const CRect Heading = pEdit->GetAbsoluteRect();
    const int HeadingX = (Heading.left + Heading.right) / 2, HeadingY = (Heading.top + Heading.bottom) / 2;
    enum EStep
    {
        kOnto,    // a motion onto the item
        kAway,    // a motion far from it
        kPress,   // the left button pressed on the item
        kRelease, // and let go there
        kPump     // the events so far taken in one pump
    };
    struct SCase
    {
        const char* Name;
        std::vector<EStep> Steps;
    };
    const SCase Cases[] = {
        {"onto, press, release in one pump", {kOnto, kPress, kRelease, kPump}},
        {"onto; press, release", {kOnto, kPump, kPress, kRelease, kPump}},
        {"onto, press; release", {kOnto, kPress, kPump, kRelease, kPump}},
        {"onto; press; release", {kOnto, kPump, kPress, kPump, kRelease, kPump}},
        {"press, release with no motion", {kPress, kRelease, kPump}},
        {"press; release with no motion", {kPress, kPump, kRelease, kPump}},
        {"onto, press, release, away in one pump", {kOnto, kPress, kRelease, kAway, kPump}},
    };
    for (const SCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The menu is opened by a click on its heading, the pointer coming from beside it.
        g_PumpNow += 1000;
        PushPlatformMotion(HeadingX - 2, HeadingY);
        Pump();
        PushPlatformMotion(HeadingX, HeadingY);
        PushPlatformButton(true, SDL_BUTTON_LEFT, HeadingX, HeadingY);
        PushPlatformButton(false, SDL_BUTTON_LEFT, HeadingX, HeadingY);
        Pump();
        RunPosted();
        ASSERT_NE(pEdit->GetOpenSubMenu(), nullptr);
        const CRect Item = pWeights->GetAbsoluteRect();
        const int x = (Item.left + Item.right) / 2, y = (Item.top + Item.bottom) / 2;
        g_PumpNow += 1000;
        for (EStep Step : Case.Steps)
        {
            if (Step == kOnto) PushPlatformMotion(x, y);
            if (Step == kAway) PushPlatformMotion(x - 300, y + 300);
            if (Step == kPress || Step == kRelease) PushPlatformButton(Step == kPress, SDL_BUTTON_LEFT, x, y);
            if (Step == kPump) Pump();
        }
        RunPosted();
        EXPECT_EQ(CountWindows<CPowerupWeightEditor>(pEditor), 1) << "the item was not chosen";
        for (CJWindow* p = pEditor->GetFrontChild(); p; p = p->GetNextSibling())
            if (dynamic_cast<CPowerupWeightEditor*>(p)) p->RequestClose();
        if (pEdit->GetOpenSubMenu())
        {
            PushPlatformKeyStroke(SDLK_ESCAPE, 0, 27);
            Pump();
        }
        RunPosted();
        RunPosted();
        ASSERT_EQ(CountWindows<CPowerupWeightEditor>(pEditor), 0);
        ASSERT_TRUE(IsLevelEditorOpen());
    }
}
