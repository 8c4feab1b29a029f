// The main menu: its button column from "Main Menu Options" and the channel keys, hovering, backdrop clicks, power-up
// hot spots and its theme.
#include "frontend/TavolinMainMenu.h"

#include "GameTestSupport.h"
#include "bricks/BrickTeleporter.h"
#include "files/HalFolders.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "game/MainMenuOptions.h"
#include "frontend/NewGameMenu.h"
#include "frontend/PlayerSelectWindow.h"
#include "game/BallAI.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "game/ProductInfo.h"
#include "program/Tavolin.h"
#include "object/ObjectArray.h"
#include "platform/HalRegistry.h"
#include "platform/HalSettings.h"
#include "shell/MouseState.h"
#include "shell/windows/ScreenWindow.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Counts the ships it was applied to.
class CCountingPowerUp : public CPowerUpBase
{
public:
    // Both vectors grow together, so entry i of m_Ships and entry i of m_Quiet describe the same
    // activation.
    void Activate(const CPowerUpActivateInfo& Info) override
    {
        m_Ships.push_back(Info.m_pShipSprite);
        m_Quiet.push_back(Info.m_bQuiet);
    }
    std::vector<CSprite*> m_Ships;
    std::vector<int> m_Quiet;
};

// Puts an options object under the name "Main Menu Options" before any menu exists. A test changes
// it through m_pOptions first and then makes its menu, either through the game with OpenMenu() or
// alone with CreateMainMenu().
class MainMenuTest : public GameWindowsTest
{
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        // A skip in the base class returns only from the base SetUp, so without this check the
        // lines below would run on a fixture that was not set up.
        if (IsSkipped()) return;
        // As the object list makes it: at its defaults before the file's values.
        m_pOptions = JNEW CMainMenuOptions;
        m_pOptions->SetPropertiesToDefaults();
        // The tests count on these numbers: the column is centred on x = 400 and Play Game has its
        // top at y = 260.
        m_pOptions->m_FirstButtonPosition = CPoint(400, 260);
        CGeneralObjectArray::Instance()->AddItem(m_pOptions, "Main Menu Options");
        // The pointer starts in the corner, away from the column around x = 400, so no button is
        // hovered unless a test moves the pointer.
        MouseState::Instance().SetPositionFromEvent(0, 0);
    }
    // The channel keys and registry values of an earlier case go.
    void ForgetChannelKeys()
    {
        const std::string Home = HalGetUserDataFolder().GetpChars();
        // remove_all accepts a path that does not exist, so the first case may call this too.
        std::filesystem::remove_all(Home + "/INI/Data2.dat");
        std::filesystem::remove_all(Home + "/Registry");
    }
    // Opens the menu through the game, so that it takes focus and is reached through g_pMainMenu.
    // A menu from CreateMainMenu() is instead deleted by the test that made it.
    CTavolinMainMenu* OpenMenu()
    {
        m_pGame->ActivateMainMenu();
        return g_pMainMenu;
    }
    void Tick(int Count)
    {
        // Each step is 1/60 s, so Tick(60) lets one second pass.
        for (int i = 0; i < Count; ++i)
            m_pGame->GetScreenWindow()->Update(1.0f / 60.0f);
    }
    static CPoint CentreOf(CJWindow* pWindow)
    {
        const CRect& r = pWindow->GetAbsoluteRect();
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Only the stored mouse position changes here. A test calls Tick afterwards to let the menu
    // notice the pointer.
    void PointAt(CJWindow* pWindow)
    {
        const CPoint Centre = CentreOf(pWindow);
        MouseState::Instance().SetPositionFromEvent(Centre.x, Centre.y);
    }
    // The teleporter is an AI on a sprite: the sprite carries the position and goes into the brick
    // list, while the AI is returned so that a test can read its m_NumFirings.
    CBrickTeleporter* AddTeleporter(float x, float y)
    {
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->SetPosition(CFPoint(x, y));
        CBrickTeleporter* pTeleporter = JNEW CBrickTeleporter;
        pSprite->AddAI(pTeleporter);
        GetWorld()->m_pBricks->AddSprite(pSprite);
        return pTeleporter;
    }

    CMainMenuOptions* m_pOptions = nullptr;
};
} // namespace

// Each case writes its keys and registry values, builds a menu and checks all five buttons from
// top to bottom. Only the third one varies: it is Other Games when a usable address is found and
// not disabled, and Level Editor otherwise.
TEST_F(MainMenuTest, TheColumnFollowsTheChannelKeysAndIsCentredOnTheFirstButtonPosition)
{
    const struct
    {
        const char* Label;
        std::vector<std::pair<const char*, const char*>> Keys;     // channel keys
        // The text before the bar is the registry key and the text after it is the value name.
        std::vector<std::pair<const char*, const char*>> Registry; // "key|value name" and its text
        const char* Third;
        char ThirdKey;
    } Cases[] = {
        {.Label = "none", .Keys = {}, .Registry = {}, .Third = "Level Editor", .ThirdKey = 'E'},
        {.Label = "address",
         .Keys = {{"Other Games URL", "https://example.org/games"}, {"Other Games Button Text", "More Games"}},
         .Registry = {},
         .Third = "More Games",
         .ThirdKey = 'G'},
        {.Label = "registry address",
         .Keys = {{"Other Games URL RegKey", "SOFTWARE\\Maker\\Game"}, {"Other Games URL Value Name", "Url"}},
         .Registry = {{"SOFTWARE\\Maker\\Game|Url", "http://example.org/"}},
         .Third = "Other Games",
         .ThirdKey = 'G'},
        {.Label = "empty registry value",
         .Keys = {{"Other Games URL", "https://example.org/games"},
                  {"Other Games URL RegKey", "SOFTWARE\\Maker\\Game"},
                  {"Other Games URL Value Name", "Url"}},
         .Registry = {{"SOFTWARE\\Maker\\Game|Url", ""}},
         .Third = "Level Editor",
         .ThirdKey = 'E'},
        {.Label = "disabled",
         .Keys = {{"Other Games URL", "https://example.org/games"},
                  {"Other Games Enabled RegKey", "SOFTWARE\\Maker\\Game"},
                  {"Other Games Enabled Value Name", "On"}},
         .Registry = {{"SOFTWARE\\Maker\\Game|On", "0"}},
         .Third = "Level Editor",
         .ThirdKey = 'E'},
        {.Label = "file address",
         .Keys = {{"Other Games URL", "file:///etc/passwd"}},
         .Registry = {},
         .Third = "Level Editor",
         .ThirdKey = 'E'},
        {.Label = "key leaving the registry",
         .Keys = {{"Other Games URL RegKey", "..\\..\\INI"}, {"Other Games URL Value Name", "Url"}},
         .Registry = {},
         .Third = "Level Editor",
         .ThirdKey = 'E'},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        // Without this, the keys of one case would still be there for the next, and "none" would
        // be the only case with a known start.
        ForgetChannelKeys();
        for (const auto& Key : Case.Keys)
            GetChannelOptions().WriteString(Key.first, Key.second);
        for (const auto& Value : Case.Registry)
        {
            const std::string Path = Value.first;
            // For "SOFTWARE\\Maker\\Game|Url" the bar is at index 19: the first 19 characters are
            // the key, and the text from index 20, "Url", is the value name.
            const size_t Bar = Path.find('|');
            RegistryWriteString(Path.substr(0, Bar).c_str(), Path.substr(Bar + 1).c_str(), Value.second);
        }
        CTavolinMainMenu* pMenu = CreateMainMenu();
        // The third place takes whichever of the two buttons exists. If neither did, the null
        // check in the loop would stop the test.
        const CJButton* Column[5] = {pMenu->GetPlayGameButton(), pMenu->GetHighScoresButton(),
                                     pMenu->GetOtherGamesButton() ? pMenu->GetOtherGamesButton()
                                                                  : pMenu->GetLevelEditorButton(),
                                     pMenu->GetOptionsButton(), pMenu->GetExitButton()};
        // At most one of the two buttons may exist, since they share one place in the column.
        EXPECT_TRUE(!pMenu->GetOtherGamesButton() || !pMenu->GetLevelEditorButton());
        const char* Captions[5] = {"Play Game", "High Scores", Case.Third, "Options", "Exit"};
        const char Keys[5] = {'P', 'S', Case.ThirdKey, 'O', 'X'};
        // Starts below any valid top, so that the first button passes and each later one must lie
        // strictly lower than the one before.
        int Top = -1;
        for (int i = 0; i < 5; ++i)
        {
            CJButton* pButton = const_cast<CJButton*>(Column[i]);
            ASSERT_NE(pButton, nullptr) << i;
            EXPECT_STREQ(pButton->GetTextChars(), Captions[i]) << i;
            EXPECT_EQ(pButton->GetShortcutKey(), Keys[i]) << i;
            // Centring uses whole-number division: a button 101 wide has its left edge at 400 - 50
            // = 350.
            EXPECT_EQ(pButton->GetRect().left, 400 - pButton->GetWidth() / 2) << i;
            EXPECT_GT(pButton->GetRect().top, Top) << i;
            Top = pButton->GetRect().top;
        }
        EXPECT_EQ(pMenu->GetPlayGameButton()->GetRect().top, 260);
        // The menu was made outside the game, so it is deleted here before the next case builds
        // its own.
        delete pMenu;
    }
}

// Each pattern is a round with its own index, and the world's m_LayoutIndex tells which was laid
// last. The test moves the pointer from button to button and checks that index after a counted
// number of ticks.
TEST_F(MainMenuTest, RestingOnAButtonAsksOnceForItsPatternButNotForTheButtonUnderThePointerAtOpening)
{
    const int Start = AddRound("Main Menu Start", JNEW CTestLayout(1));
    const int StartWave = AddRound("Rounds/Main Menu Brick Patterns/Start Wave", JNEW CTestLayout(1));
    const int OptionsWave = AddRound("Rounds/Main Menu Brick Patterns/Options Wave", JNEW CTestLayout(1));
    const int OtherWave = AddRound("Rounds/Main Menu Brick Patterns/Other Games Wave", JNEW CTestLayout(1));
    // The pointer rests where Play Game will be.
    MouseState::Instance().SetPositionFromEvent(400, 265);
    CTavolinMainMenu* pMenu = OpenMenu();
    ASSERT_NE(pMenu, nullptr);
    // Checks what the test rests on: the pointer at (400, 265) is on the column's centre line, 5
    // pixels below the top of Play Game.
    ASSERT_EQ(CentreOf(pMenu->GetPlayGameButton()).x, 400);
    ASSERT_TRUE(pMenu->HasFocus());
    ASSERT_EQ(GetWorld()->m_LayoutIndex, Start);
    // One second is ten times the 0.1 s a button needs, so a hover counted from the opening would
    // have shown by now.
    Tick(60);
    EXPECT_EQ(GetWorld()->m_LayoutIndex, Start) << "the button under the pointer at opening fired";

    PointAt(pMenu->GetOptionsButton());
    // Four ticks are about 0.067 s, still short of 0.1 s. The next four bring the rest to about
    // 0.133 s, which is past it.
    Tick(4);
    EXPECT_EQ(GetWorld()->m_LayoutIndex, Start) << "fired before 0.1 s";
    Tick(4);
    EXPECT_EQ(GetWorld()->m_LayoutIndex, OptionsWave);
    // A second request would find no other "Options" pattern and lay "Main Menu Start".
    Tick(120);
    EXPECT_EQ(GetWorld()->m_LayoutIndex, OptionsWave);

    // Level Editor stands in the third place here and asks for the "Other Games" pattern. Ten
    // ticks are about 0.167 s, enough for one request.
    PointAt(pMenu->GetLevelEditorButton());
    Tick(10);
    EXPECT_EQ(GetWorld()->m_LayoutIndex, OtherWave);
    // Play Game was ignored while the pointer had rested on it since the opening. Once the pointer
    // has left and come back, it asks like the others.
    PointAt(pMenu->GetPlayGameButton());
    Tick(10);
    EXPECT_EQ(GetWorld()->m_LayoutIndex, StartWave);
}

// The clicks go straight to OnMouseDown, whose answer tells whether the menu took the click: 1 for
// the left button (0), 0 for the right button (1).
TEST_F(MainMenuTest, BackdropClicksLaunchBallsFromTheExitTeleporter)
{
    CTavolinMainMenu* pMenu = OpenMenu();
    ASSERT_NE(pMenu, nullptr);
    // No teleporter: nothing happens, but the left click is the menu's.
    EXPECT_EQ(pMenu->OnMouseDown(0, CPoint(200, 500)), 1);
    EXPECT_EQ(GetWorld()->m_pBalls->GetNumSprites(), 0);

    CBrickTeleporter* pExit = AddTeleporter(300.0f, 200.0f);
    EXPECT_EQ(pMenu->OnMouseDown(1, CPoint(200, 500)), 0) << "a right click is not the menu's";
    EXPECT_EQ(GetWorld()->m_pBalls->GetNumSprites(), 0);

    // From the teleporter at (300, 200) this click is (30, 40) away, a distance of 50. The
    // direction is therefore (0.6, 0.8), and the velocity is that direction times the speed.
    EXPECT_EQ(pMenu->OnMouseDown(0, CPoint(330, 240)), 1);
    ASSERT_EQ(GetWorld()->m_pBalls->GetNumSprites(), 1);
    // A new ball is added at the end of the list, so the tail is the one just launched and the
    // head is the oldest.
    CSprite* pBall = GetWorld()->m_pBalls->pTail;
    EXPECT_FLOAT_EQ(pBall->m_Position.x, 300.0f);
    EXPECT_FLOAT_EQ(pBall->m_Position.y, 200.0f);
    EXPECT_FLOAT_EQ(pBall->m_Velocity.x, 0.6f * 5.4166670f);
    EXPECT_FLOAT_EQ(pBall->m_Velocity.y, 0.8f * 5.4166670f);
    EXPECT_FLOAT_EQ(CBallAI::GetBallAI(pBall)->GetSpeed(), 5.4166670f);
    // The clicks made before the teleporter existed and the right click did not count as firings.
    EXPECT_EQ(pExit->m_NumFirings, 1);

    // Exactly on the teleporter: no direction, no division by zero.
    pMenu->OnMouseDown(0, CPoint(300, 200));
    // The offset is (0, 0), so there is no length to divide by. The ball is still launched and
    // stands still, where a division would have given NaN.
    pBall = GetWorld()->m_pBalls->pTail;
    EXPECT_EQ(pBall->m_Velocity.x, 0.0f);
    EXPECT_EQ(pBall->m_Velocity.y, 0.0f);

    // With 7 balls none makes way; with 8 the first is marked dead.
    while (GetWorld()->m_pBalls->GetNumSprites() < 7)
        pMenu->OnMouseDown(0, CPoint(310, 200));
    // Two balls were there before the loop, which adds five more. The head is still the first ball
    // launched.
    CSprite* pFirst = GetWorld()->m_pBalls->pHead;
    // Launches the eighth ball while seven exist, which is still allowed without giving one up.
    pMenu->OnMouseDown(0, CPoint(310, 200));
    EXPECT_EQ(pFirst->m_Flags & SPRITE_FLAG_DEAD, 0u);
    ASSERT_EQ(GetWorld()->m_pBalls->GetNumSprites(), 8);
    // With eight balls present this launch flags the oldest. No tick runs in between, so the flag
    // can still be read from pFirst.
    pMenu->OnMouseDown(0, CPoint(310, 200));
    EXPECT_NE(pFirst->m_Flags & SPRITE_FLAG_DEAD, 0u);
}

// Builds three hot spots with the indexes 0, 1 and -1 while one power-up type has been added.
// Index 0 finds it; the other two lie past the end and before the start of the list.
TEST_F(MainMenuTest, PowerUpHotSpotsApplyTheirTypeToTheShipAndIgnoreIndexesOutsideTheList)
{
    CCountingPowerUp* pType = JNEW CCountingPowerUp;
    GetPowerUpTypeArray()->AddItem(pType, "Counting");
    for (int Index : {0, 1, -1})
    {
        CMainMenuPowerupButton* pRecord = JNEW CMainMenuPowerupButton;
        pRecord->SetPropertiesToDefaults();
        // The number of records is read before this one is added, which places the hot spots at x
        // = 20, 60 and 100 so that they do not overlap.
        pRecord->m_Position = CPoint(20 + 40 * static_cast<int>(m_pOptions->m_PowerupButtons.GetNumItems()), 30);
        pRecord->m_PowerUp = Index;
        m_pOptions->m_PowerupButtons.Add(pRecord);
    }
    // The records must be in the options before this call, since the menu makes its hot spots from
    // them.
    CTavolinMainMenu* pMenu = OpenMenu();
    ASSERT_EQ(pMenu->GetPowerupHotSpots().GetNumItems(), 3u);
    // A record gives only the top left corner. The hot spot is 10 by 10, so (20, 30) reaches to
    // (30, 40).
    EXPECT_EQ(pMenu->GetPowerupHotSpots()[0]->GetRect(), CRect(20, 30, 30, 40));
    // Without a ship nothing is applied.
    pMenu->GetPowerupHotSpots()[0]->Click();
    EXPECT_TRUE(pType->m_Ships.empty());

    CLayeredSprite* pShip = JNEW CLayeredSprite;
    // The ship arrives after the menu was opened, so the hot spot has to look for it at the moment
    // of the click.
    GetWorld()->m_pShip->AddSprite(pShip);
    for (u32 i = 0; i < 3; ++i)
        pMenu->GetPowerupHotSpots()[i]->Click();
    // Three clicks leave one activation: the one of index 0. The clicks with 1 and -1 must return
    // without applying anything.
    ASSERT_EQ(pType->m_Ships.size(), 1u);
    EXPECT_EQ(pType->m_Ships[0], pShip);
    EXPECT_EQ(pType->m_Quiet[0], 0); // the hot spot's power-up shows its name and sounds like a caught one
}

// Enter presses Play Game, which lists the players; Enter there chooses the focused one.
TEST_F(MainMenuTest, EnterStartsAGameAfterTheMenuHasClosed)
{
    CTavolinMainMenu* pMenu = OpenMenu();
    ASSERT_NE(pMenu, nullptr);
    // 13 is the code of the Enter key. Each window is sent the key directly, and the window it
    // opens is then found as the front child of the screen window.
    pMenu->OnKeyDown(13);
    auto* pPlayers = dynamic_cast<CPlayerSelectWindow*>(m_pGame->GetScreenWindow()->GetFrontChild());
    ASSERT_NE(pPlayers, nullptr);
    // The picture of a round without a thumbnail, for the new-game menu the choice opens.
    CFrame* pFolder = JNEW CFrame;
    pFolder->Create(8, 8, 16);
    // The frame is looked up by this name, so it must be in the list before the player is chosen,
    // because that choice opens the new-game menu.
    g_FrameList.AddItem(pFolder, "Large Folder");
    pPlayers->OnKeyDown(13);
    auto* pNewGame = dynamic_cast<CNewGameMenu*>(m_pGame->GetScreenWindow()->GetFrontChild());
    ASSERT_NE(pNewGame, nullptr);
    // Choosing a player does not leave the main menu; it is still active behind the new-game menu.
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    pNewGame->OnKeyDown(13);
    // The start is completed by the game's update and not inside the key handler, so one update is
    // needed before the checks below.
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_TRUE(m_pGame->IsPlaying());
    EXPECT_EQ(g_pMainMenu, nullptr);
    EXPECT_EQ(GetWorld()->m_RoundIndex, 0);
    // The frame list is global, so the picture is taken out again before another test runs.
    g_FrameList.RemoveAll();
}

// The menu must fall back to the default theme instead of reading entry 12 of the theme list, and
// its buttons must end up under the same theme as the menu.
TEST_F(MainMenuTest, AThemeIndexOutsideTheListBuildsUnderTheDefaultTheme)
{
    m_pOptions->m_SkinTheme = 12;
    CTavolinMainMenu* pMenu = CreateMainMenu();
    EXPECT_EQ(pMenu->GetSkinTheme(), CJWindow::GetDefaultSkinTheme());
    EXPECT_EQ(pMenu->GetPlayGameButton()->GetSkinTheme(), CJWindow::GetDefaultSkinTheme());
    delete pMenu;
}

TEST_F(MainMenuTest, TheChannelPictureIsTheFillerWithTheOverlayOnTopAtItsPosition)
{
    g_FrameList.Init("Frames", "Resources", 0);
    // Makes a one-colour 16-bit frame. The options refer to frames by the index AddItem returns,
    // not by pointer.
    auto Solid = [](int Width, int Height, const CColor& Colour) {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(Width, Height, 16);
        pFrame->FillRect(CRect(0, 0, Width, Height), Colour);
        return pFrame;
    };
    const int Filler = g_FrameList.AddItem(Solid(12, 6, CColor(255, 0, 0, 255)), "Filler");
    CFrame* pOverlay = Solid(12, 6, CColor(0, 0, 0, 255));
    // Only the four left columns of the overlay are blue; the other eight stay black.
    pOverlay->FillRect(CRect(0, 0, 4, 6), CColor(0, 0, 255, 255));
    const int Overlay = g_FrameList.AddItem(pOverlay, "Overlay");
    m_pOptions->m_ChannelLogoFiller = Filler;
    m_pOptions->m_ChannelLogoOverlay = Overlay;
    m_pOptions->m_ChannelLogoPosition = CPoint(30, 20);

    CFrame Target;
    Target.Create(64, 48, 16);
    m_pOptions->DrawChannelLogo(&Target);
    // The combined picture is looked at after the first draw, and it has the size of the filler,
    // 12 by 6.
    ASSERT_NE(m_pOptions->GetChannelLogo(), nullptr);
    EXPECT_EQ(m_pOptions->GetChannelLogo()->GetWidth(), 12u);
    EXPECT_EQ(m_pOptions->GetChannelLogo()->GetHeight(), 6u);
    CColor Shown;
    // The overlay's own pixels lie over the filler at the picture's position; nothing is drawn outside it.
    ASSERT_TRUE(Target.GetPixelColor(31, 21, &Shown));
    EXPECT_GT(Shown.GetBlue(), 200u);
    EXPECT_EQ(Shown.GetRed(), 0u);
    // The picture begins at x = 30, so this pixel is one column to its left and must be untouched.
    ASSERT_TRUE(Target.GetPixelColor(29, 21, &Shown));
    EXPECT_EQ(Shown.GetRed() + Shown.GetBlue(), 0u);

    // Without an overlay frame the filler shows.
    CMainMenuOptions Plain;
    Plain.SetPropertiesToDefaults();
    Plain.m_ChannelLogoFiller = Filler;
    // The list holds two frames, so 99 names none and the overlay counts as absent.
    Plain.m_ChannelLogoOverlay = 99;
    Plain.m_ChannelLogoPosition = CPoint(0, 0);
    Plain.DrawChannelLogo(&Target);
    // Pixel (1, 1) lay outside the first picture at (30, 20), so red here can only come from this
    // second draw into the same target.
    ASSERT_TRUE(Target.GetPixelColor(1, 1, &Shown));
    EXPECT_GT(Shown.GetRed(), 200u);
    g_FrameList.RemoveAll();
}

// Content of the wrong class is said once; the menu is still laid out, from the options' defaults.
TEST_F(MainMenuTest, AnOptionsObjectOfAnotherClassIsReportedOnceAndTheMenuBuildsFromTheDefaults)
{
    // Takes the fixture's options out of the list, so this test no longer uses m_pOptions.
    CGeneralObjectArray::Instance()->RemoveAll();
    CGeneralObjectArray::Instance()->AddItem(JNEW CProductInfo, "Main Menu Options");
    // The capture spans both the direct lookup and the building of the menu, so a second report
    // from either would be in the log.
    testing::internal::CaptureStderr();
    CMainMenuOptions* pOptions = GetMainMenuOptions();
    CTavolinMainMenu* pMenu = CreateMainMenu();
    const std::string Log = testing::internal::GetCapturedStderr();
    ASSERT_NE(pOptions, nullptr);
    // The answer must be a real options object, not the CProductInfo stored under the name and
    // cast to the wrong class.
    EXPECT_TRUE(pOptions->IsA(CMainMenuOptions::SGetClassInfo()));
    ASSERT_NE(pMenu, nullptr);
    EXPECT_NE(pMenu->GetPlayGameButton(), nullptr);
    const std::string Said = "\"Main Menu Options\" is not of the class";
    const size_t At = Log.find(Said);
    EXPECT_NE(At, std::string::npos) << Log;
    // The search goes on right behind the first message, so any further mention of the name fails
    // the test.
    EXPECT_EQ(Log.find("Main Menu Options", At + Said.size()), std::string::npos) << Log;
    delete pMenu;
}
