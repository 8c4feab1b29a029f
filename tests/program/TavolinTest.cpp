// The game object: the music choice, the states and named messages, the main menu's patterns, product info.
#include "program/Tavolin.h"

#include "GameTestSupport.h"
#include "blit/BlitNormal.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "game/NumberFlash.h"
#include "records/Stats.h"
#include "frontend/TavolinMainMenu.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "game/UILayout.h"
#include "sprites/SpriteList.h"
#include "game/ProductInfo.h"
#include "object/ObjectArray.h"
#include "foundation/Message.h"
#include "shell/MouseState.h"
#include "foundation/Message.h"
#include "shell/windows/ScreenWindow.h"
#include "support/ScoreBoardPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
class TavolinGame : public GameObjectTest
{
protected:
    // Builds the game's windows over m_Target, a frame in memory. Tests that walk the screen
    // window's children must call this first; the others drive the game object without it.
    void OpenScreenWindow()
    {
        m_Target.Create(800, 600, 16);
        m_pGame->InitWindows(&m_Target, m_pFont.get(), nullptr);
        AddMainMenuOptions();
    }
    int CountMainMenus()
    {
        // Walks the screen window's children from the front one along the sibling links.
        // dynamic_cast gives null for a window of another class, so such windows add 0.
        int n = 0;
        for (CJWindow* p = m_pGame->GetScreenWindow()->GetFrontChild(); p; p = p->GetNextSibling())
            n += dynamic_cast<CTavolinMainMenu*>(p) != nullptr;
        return n;
    }
    bool Send(const char* Name)
    {
        // The message lives on the stack for the length of the call, and the answer tells whether
        // the game handled it.
        CMessage Message(Name);
        return m_pGame->HandleMessage(&Message);
    }
    CFrame m_Target;
};
} // namespace

TEST(MusicChoice, FollowsWindowsGunsBallsAndTheSpeedReadOut)
{
    // Read-out = speed in pixels per second x 0.2450980544, truncated: 4.08 px/s is one unit.
    auto Speed = [](int ReadOut) { return (static_cast<float>(ReadOut) + 0.5f) / 0.2450980544f; };
    // ChooseMusicTrack's answers.
    enum ETrack
    {
        kLeftAlone = -1,
        kFull = 0,
        kMedium = 1,
        kAmbient = 2,
    };
    // With one ball and no gun the read-out decides: 0 is medium, 1 to 69 ambient, 70 to 120
    // medium, 121 full. A gun or a second ball gives full even at 30, an open window gives ambient
    // over both, and playback leaves the track alone. The lambda adds half a unit so that
    // truncation lands on the wanted number: Speed(70) is about 287.6 px/s, which reads 70.5 and
    // is cut to 70.
    const struct
    {
        bool bWindow, bGun;
        int Balls;
        float Speed;
        bool bPlayback;
        ETrack Track;
    } kCases[] = {
        {.bWindow = false, .bGun = false, .Balls = 1, .Speed = 0.0f, .bPlayback = false, .Track = kMedium},
        {.bWindow = false, .bGun = false, .Balls = 1, .Speed = Speed(1), .bPlayback = false, .Track = kAmbient},
        {.bWindow = false, .bGun = false, .Balls = 1, .Speed = Speed(69), .bPlayback = false, .Track = kAmbient},
        {.bWindow = false, .bGun = false, .Balls = 1, .Speed = Speed(70), .bPlayback = false, .Track = kMedium},
        {.bWindow = false, .bGun = false, .Balls = 1, .Speed = Speed(120), .bPlayback = false, .Track = kMedium},
        {.bWindow = false, .bGun = false, .Balls = 1, .Speed = Speed(121), .bPlayback = false, .Track = kFull},
        {.bWindow = false, .bGun = true, .Balls = 1, .Speed = Speed(30), .bPlayback = false, .Track = kFull},
        {.bWindow = false, .bGun = false, .Balls = 2, .Speed = Speed(30), .bPlayback = false, .Track = kFull},
        {.bWindow = true, .bGun = true, .Balls = 2, .Speed = Speed(121), .bPlayback = false, .Track = kAmbient},
        {.bWindow = false, .bGun = true, .Balls = 2, .Speed = Speed(121), .bPlayback = true, .Track = kLeftAlone},
    };
    // The rows carry no names, so the failure text prints the inputs to tell which row failed.
    for (const auto& Case : kCases)
        EXPECT_EQ(ChooseMusicTrack(Case.bWindow, Case.bGun, Case.Balls, Case.Speed, Case.bPlayback), Case.Track)
            << "window " << Case.bWindow << " gun " << Case.bGun << " balls " << Case.Balls << " speed " << Case.Speed
            << " playback " << Case.bPlayback;
}

TEST_F(TavolinGame, ActivatingTheMainMenuTwiceOpensOneMenu)
{
    OpenScreenWindow();
    EXPECT_TRUE(m_pGame->IsIdle());
    m_pGame->ActivateMainMenu();
    // The second call finds the menu already open. IsInMainMenu would hold with two menus as well,
    // so the windows themselves are counted.
    m_pGame->ActivateMainMenu();
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    EXPECT_EQ(CountMainMenus(), 1);
}

TEST_F(TavolinGame, StatsWindowClosingReturnsToTheMainMenuOnlyFromIdle)
{
    const struct
    {
        int State;
        int After;
    } kCases[] = {{kGameStateIdle, kGameStateMainMenu},
                  {kGameStateMainMenu, kGameStateMainMenu},
                  {kGameStatePlaying, kGameStatePlaying}};
    // The rows share one game object, so each first brings it into its starting state, and the
    // ASSERT confirms that before the message goes out. Without it a row could pass from the wrong
    // state.
    for (const auto& Case : kCases)
    {
        if (Case.State == kGameStateMainMenu) m_pGame->ActivateMainMenu();
        if (Case.State == kGameStatePlaying) m_pGame->StartNewGame(1, 0);
        if (Case.State == kGameStateIdle) m_pGame->SetIdleState();
        ASSERT_EQ(m_pGame->GetGameState(), Case.State);
        // The message counts as handled in all three states, though it changes the state from idle
        // alone.
        EXPECT_TRUE(Send("Stats Window Closing"));
        EXPECT_EQ(m_pGame->GetGameState(), Case.After) << "from state " << Case.State;
    }
}

TEST_F(TavolinGame, EveryNamedMessageAnswersAsTheGameHandlesIt)
{
    // The lower-case row shows that case does not matter. "Stats Window Closed" shares its
    // beginning with a known name and is still refused, so a common prefix is not enough.
    const struct
    {
        const char* Name;
        bool bHandled;
    } kCases[] = {{"Start Playing Commercial", true},    {"Full Screen Window Open", true},
                  {"Full Screen Window Not Open", true}, {"Activate MainMenu Without Commercial", true},
                  {"Stats Window Closing", true},        {"full screen window open", true},
                  {"Something Else Entirely", false},    {"Stats Window Closed", false}};
    // The messages go to one game object in turn. The activation message among them leaves it in
    // the main menu, and the ones sent after it must not take it out again, which the last check
    // relies on.
    for (const auto& Case : kCases)
        EXPECT_EQ(Send(Case.Name), Case.bHandled) << Case.Name;
    // The gamma change is a message class of its own that carries a value, so it is sent directly
    // and not through Send, which builds a message from a name.
    CChangedGammaMessage Gamma(1.2f);
    EXPECT_TRUE(m_pGame->HandleMessage(&Gamma));
    EXPECT_TRUE(m_pGame->IsInMainMenu()); // the activation message took effect
}

TEST_F(TavolinGame, ANextPatternEqualToTheOneShownIsTriedTwiceThenMainMenuStartPlays)
{
    // AddRound answers the round's index, the number that m_LayoutIndex holds while that round is
    // shown.
    const int Start = AddRound("Main Menu Start", JNEW CTestLayout(2));
    const int Pattern = AddRound("Rounds/Main Menu Brick Patterns/Wave", JNEW CTestLayout(2));
    AddRound("Rounds/Ordinary", JNEW CTestLayout(2));
    m_pGame->ActivateMainMenu();
    EXPECT_EQ(GetWorld()->m_LayoutIndex, Start);
    m_pGame->PlayMainMenuPattern(Pattern);
    ASSERT_EQ(GetWorld()->m_LayoutIndex, Pattern);
    // Wave is the one pattern there is and it is on show, so a search for a next one can find
    // nothing but Wave again; the start round takes over.
    m_pGame->PlayNextMainMenuPattern(nullptr);
    EXPECT_EQ(GetWorld()->m_LayoutIndex, Start);
    // Three rounds were added but one counts as a pattern: neither the start round nor the
    // ordinary one lies in the pattern folder.
    ASSERT_EQ(m_pGame->GetMainMenuPatterns().GetNumItems(), 1u);
    // From "Main Menu Start" the pattern itself is next.
    m_pGame->PlayNextMainMenuPattern(nullptr);
    EXPECT_EQ(GetWorld()->m_LayoutIndex, Pattern);
}

TEST_F(TavolinGame, APatternFilterThatMatchesNothingPlaysMainMenuStart)
{
    const int Start = AddRound("Main Menu Start", JNEW CTestLayout(2));
    // The content keeps its patterns at the round list's top level; a deeper folder counts as well.
    const int Wave = AddRound("Main Menu Brick Patterns/Wave", JNEW CTestLayout(2));
    const int Spiral = AddRound("Rounds/Main Menu Brick Patterns/Spiral", JNEW CTestLayout(2));
    // This folder's name merely ends like the pattern folder's. The count of 2 further down shows
    // that the folder name has to match whole, so Dots stays out.
    AddRound("Old Main Menu Brick Patterns/Dots", JNEW CTestLayout(2));
    m_pGame->ActivateMainMenu();
    m_pGame->PlayNextMainMenuPattern("Checkerboard");
    EXPECT_EQ(GetWorld()->m_LayoutIndex, Start);
    // The filter that matched nothing narrowed that one choice and not the list: Wave and Spiral
    // are both still in it.
    EXPECT_EQ(m_pGame->GetMainMenuPatterns().GetNumItems(), 2u);
    // The filter is in lower case and the round is named "Spiral", so case does not matter here
    // either.
    m_pGame->PlayNextMainMenuPattern("spiral");
    EXPECT_EQ(GetWorld()->m_LayoutIndex, Spiral);
    (void)Wave;
}

TEST_F(TavolinGame, WithoutMainMenuStartTheMainMenuPlaysNoPatternAndStartsNoGame)
{
    m_pGame->ActivateMainMenu();
    EXPECT_FALSE(GetWorld()->IsWorldStarted());
    // 120 updates of 1/60 s make two seconds of game time, enough for an unstarted world to show
    // whether it takes its empty board for a lost or a completed round.
    for (int i = 0; i < 120; ++i)
        m_pGame->Update(1.0f / 60.0f);
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    EXPECT_EQ(GetWorld()->m_bGameOver, 0);
    EXPECT_EQ(GetWorld()->m_bRoundComplete, 0);
}

TEST_F(TavolinGame, AClearedPatternMovesTheMainMenuOnToAnother)
{
    AddRound("Main Menu Start", JNEW CTestLayout(1));
    const int Wave = AddRound("Rounds/Main Menu Brick Patterns/Wave", JNEW CTestLayout(1));
    UseTestBrickLayer();
    m_pGame->ActivateMainMenu();
    // Removing the brick sprites leaves the board as a cleared pattern would. The next Update has
    // to notice it and move on, and since Wave is the one pattern in the folder the outcome is
    // certain.
    GetWorld()->m_pBricks->DeleteAllSprites();
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(GetWorld()->m_LayoutIndex, Wave);
    EXPECT_EQ(GetWorld()->m_bRoundComplete, 0); // non-scoring: never tallied
    EXPECT_TRUE(m_pGame->IsInMainMenu());
}

TEST_F(TavolinGame, TheMainMenuAfterAGameShowsNoRoundOnThePanelNorInTheTicker)
{
    AddRound("Main Menu Start", JNEW CTestLayout(2));
    const int Wave = AddRound("Main Menu Brick Patterns/Wave", JNEW CTestLayout(2));
    UseTestBrickLayer();
    m_pGame->StartNewGame(1, 0);
    // The round's name must reach the ticker first; otherwise the empty ticker checked after the
    // menu opens would prove nothing.
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_GT(m_pGame->GetTickerText().GetLen(), 0) << "a round of play names itself";
    CMegOVision* pPanel = GetMegOVision();
    // This message has a time of 0 and must be gone once the menu is open. The one set with 4 s at
    // the end of the test has to stay.
    pPanel->SetMessage(CJString("Game Over"), 1, 0.0f, true);
    m_pGame->ActivateMainMenu();
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(pPanel->GetNumLines(), 0u);
    EXPECT_EQ(m_pGame->GetTickerText().GetLen(), 0) << m_pGame->GetTickerText().GetpChars();
    // Changing the pattern starts another layout in the world, and that too must leave both the
    // panel and the ticker empty.
    m_pGame->PlayMainMenuPattern(Wave);
    EXPECT_EQ(pPanel->GetNumLines(), 0u);
    EXPECT_EQ(m_pGame->GetTickerText().GetLen(), 0) << m_pGame->GetTickerText().GetpChars();
    // A timed message (a screenshot's, say) runs its course over the menu.
    m_pGame->StartNewGame(1, 0);
    // No Update runs between this line and the count, so none of the 4 s is used up before the
    // check.
    pPanel->SetMessage(CJString("Screenshot saved"), 1, 4.0f, false);
    m_pGame->ActivateMainMenu();
    EXPECT_EQ(pPanel->GetNumLines(), 1u);
}

TEST_F(TavolinGame, APlayedGameStartsAtTheRoundAndDifficultyAndShowsTheRoundOnThePanel)
{
    UseTestBrickLayer();
    m_Rounds[1].m_DisplayName = CEnglishAndLocalizedString("Second Wind", "Second Wind");
    // The first argument is the difficulty and the second the round's index from 0. So 2 and 1
    // mean difficulty 2 at m_Rounds[1], which the panel, counting from 1, calls "Round 2".
    m_pGame->StartNewGame(2, 1);
    EXPECT_TRUE(GetWorld()->IsBrickLayerActive());
    m_pGame->Update(1.0f / 60.0f); // the layer finishes: the ball is in play
    EXPECT_FALSE(GetWorld()->IsBrickLayerActive());
    EXPECT_TRUE(m_pGame->IsPlaying());
    EXPECT_EQ(GetWorld()->m_RoundIndex, 1);
    EXPECT_EQ(GetWorld()->GetDifficulty(), 2);
    CMegOVision* pPanel = GetMegOVision();
    ASSERT_GE(pPanel->GetNumLines(), 3u);
    EXPECT_STREQ(pPanel->GetLine(0).GetpChars(), "Round 2");
    EXPECT_STREQ(pPanel->GetLine(1).GetpChars(), "Second Wind");
    EXPECT_STREQ(pPanel->GetLine(2).GetpChars(), "Begin");
    // The panel still has its full 4 s after the update in which the layer finished, so that
    // update takes nothing off the time.
    EXPECT_FLOAT_EQ(pPanel->GetTimeLeft(), 4.0f);
}

TEST_F(TavolinGame, ThePointerIsGrabbedOnlyWhileItSteersTheShip)
{
    OpenScreenWindow();
    UseTestBrickLayer();
    MouseState& Mouse = MouseState::Instance();
    // Destroys the front window until none is left. The loop relies on Destroy unlinking the
    // window at once, as the same child would otherwise come back each time round.
    auto CloseWindows = [&] {
        while (CJWindow* pFront = m_pGame->GetScreenWindow()->GetFrontChild())
            pFront->Destroy();
    };
    // Each row takes the steering away in its own way. The steps are stored as functions because
    // they must run inside the loop, after a fresh game has been started for the row.
    const struct
    {
        const char* What;
        std::function<void()> Do;
    } kCases[] = {
        {"a window opens", [&] { m_pGame->OpenPauseMenu(); }},
        {"the game is over", [&] { GetWorld()->EndGame(1); }},
        {"the game is aborted to the main menu", [&] { m_pGame->ActivateMainMenu(); }},
        {"the game is suspended",
         [&] {
             GetWorld()->SuspendGame();
             m_pGame->ActivateMainMenu();
         }},
        {"the window loses the input focus", [&] { m_pGame->SetInputActive(false); }},
    };
    for (const auto& Case : kCases)
    {
        // The row before may have left a menu open or the input inactive, so both are undone
        // before the new game starts.
        CloseWindows();
        m_pGame->SetInputActive(true);
        m_pGame->StartNewGame(1, 0);
        m_pGame->Update(1.0f / 60.0f);
        // Checking the grab first makes sure that the release below comes from this row's step.
        EXPECT_TRUE(Mouse.IsInputGrabbed()) << "in play, before " << Case.What;
        Case.Do();
        m_pGame->Update(1.0f / 60.0f);
        EXPECT_FALSE(Mouse.IsInputGrabbed()) << Case.What;
        // A second update must not take the pointer back while the cause lasts.
        m_pGame->Update(1.0f / 60.0f);
        EXPECT_FALSE(Mouse.IsInputGrabbed()) << Case.What << ", an update later";
    }
    // Play resumes once the window in front has gone.
    CloseWindows();
    m_pGame->SetInputActive(true);
    m_pGame->StartNewGame(1, 0);
    m_pGame->OpenPauseMenu();
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_FALSE(Mouse.IsInputGrabbed());
    // Closing the menu is all that happens between the two checks: no new game is started, so the
    // grab returns because the window has gone.
    CloseWindows();
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_TRUE(Mouse.IsInputGrabbed());
    // The mouse state is shared by the whole program. Going to the main menu and updating once
    // lets go of the pointer before the test ends.
    m_pGame->ActivateMainMenu();
    m_pGame->Update(1.0f / 60.0f);
}

TEST_F(TavolinGame, ProductInfoAnswersItsDefaultsUntilAStoredObjectExists)
{
    CProductInfo* pInfo = GetProductInfo();
    EXPECT_STREQ(pInfo->m_ProductName.GetpChars(), "Tavolin Umbervale");
    EXPECT_EQ(pInfo->m_NumberOfLevels, 160);
    EXPECT_STREQ(pInfo->m_DefaultLevelName.GetpChars(), "Tavolin Umbervale Standard");
    // Changes to the defaults must not stick: the next call has to answer fresh values although
    // the caller wrote into the object it was given.
    pInfo->m_ProductName = "Changed";
    pInfo->m_NumberOfLevels = 3;
    EXPECT_STREQ(GetProductInfo()->m_ProductName.GetpChars(), "Tavolin Umbervale");
    EXPECT_EQ(GetProductInfo()->m_NumberOfLevels, 160);

    // An object of another class under the name is no product info either.
    CGeneralObjectArray::Instance()->AddItem(JNEW CTestBrickLayer, "Product Info");
    EXPECT_EQ(GetProductInfo()->m_NumberOfLevels, 160);
}

TEST_F(TavolinGame, AStoredProductInfoIsAnsweredAndADamagedOneGivesTheDefaults)
{
    WriteFile("Data/Resources/Product Info.Object.txt",
              "CProductInfo\n{\nProduct Name=Tavolin Deluxe\nNumber of Levels=12\n}\n");
    // Init follows each write of the file so that the array takes up what now lies in the folder.
    CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
    EXPECT_STREQ(GetProductInfo()->m_ProductName.GetpChars(), "Tavolin Deluxe");
    EXPECT_EQ(GetProductInfo()->m_NumberOfLevels, 12);

    // The text names no class that could be made. The earlier object must not linger either:
    // "Tavolin Deluxe" would show that it did.
    WriteFile("Data/Resources/Product Info.Object.txt", "\x01\x02garbage{{{\n");
    CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
    EXPECT_STREQ(GetProductInfo()->m_ProductName.GetpChars(), "Tavolin Umbervale");
}

namespace
{
// A font that counts the letters asked of it: drawing a text asks for each of its letters.
class CCountingFont : public CFont
{
public:
    // Counts the request and then leaves the work to the base, so pictures come out as with a
    // plain font. An override hides the other overloads of its name, which is why the
    // using-declaration follows.
    CFrame* GetLetter(unsigned int Code) override
    {
        ++Asked;
        return CFont::GetLetter(Code);
    }
    using CFont::GetLetter;
    // Tests set this to 0 straight before a drawing and read it straight after, so that letters
    // asked for in between do not count.
    int Asked = 0;
};
} // namespace

// Into a kept frame the score board draws its numbers once per change: a picture in which no value changed asks the
// font for no letter and looks as the numbers drawn whole; a changed value, a flashing number, a font that lost its
// letters or a picture drawn elsewhere in between has them drawn again.
TEST_F(TavolinGame, TheScoreBoardDrawsItsNumbersOncePerChange)
{
    CCountingFont* pFont = JNEW CCountingFont;
    CNumbersFontInUse Numbers(pFont, "Counting Numbers");
    CKeptScoreBoard Board;
    // Whole receives the numbers drawn afresh for comparison; Elsewhere takes drawings that must
    // not touch the kept frame.
    CFrame Whole, Elsewhere;
    for (CFrame* pFrame : {&Whole, &Elsewhere})
        pFrame->Create(800, 600, 16);
    CPlayfield* pWorld = GetWorld();
    // What happens before the picture.
    enum EBefore
    {
        kNothing,
        kFlash,
        kLettersLost,
        kElsewhere
    };
    // Redrawn: the one number drawn again ("" none); null, all of them.
    const struct
    {
        const char* What;
        unsigned Balls;
        EBefore Before;
        const char* Redrawn;
    } kPictures[] = {
        {"first picture", 3, kNothing, nullptr},
        {"at rest", 3, kNothing, ""},
        {"still at rest", 3, kNothing, ""},
        {"a ball lost", 2, kNothing, "2"},
        {"at rest again", 2, kNothing, ""},
        {"the balls flash", 2, kFlash, nullptr},
        {"the flash over", 2, kNothing, nullptr},
        {"at rest after it", 2, kNothing, ""},
        {"the font lost its letters", 2, kLettersLost, nullptr},
        {"at rest with new letters", 2, kNothing, ""},
        {"drawn elsewhere in between", 2, kElsewhere, nullptr},
        {"at rest once more", 2, kNothing, ""},
    };
    // The pictures build on one another, so their order matters: each expectation depends on what
    // the row before left in the kept frame. Going from 3 balls to 2 redraws the text "2" alone,
    // and the next row, still at 2, asks for no letter.
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        pWorld->m_BallsLeft = Picture.Balls;
        if (Picture.Before == kLettersLost) pFont->ClearLetterCache();
        if (Picture.Before == kElsewhere) m_pGame->DrawScoreBoardNumbers(&Elsewhere);
        if (Picture.Before == kFlash)
        {
            // Every picture of the flash draws.
            g_BallsFlash.Start();
            // The flash is over when its count is -1 and its effect frame is below zero. Nothing
            // else in the loop moves it on, so DrawKept itself has to; the limit of 6000 steps
            // turns a flash without end into a failure instead of a hang.
            for (int Step = 0; g_BallsFlash.m_FlashCount != -1 || g_BallsFlash.m_EffectFrame >= 0.0f; ++Step)
            {
                ASSERT_LT(Step, 6000);
                pFont->Asked = 0;
                Board.DrawKept(m_pGame.get());
                ASSERT_GT(pFont->Asked, 0) << "step " << Step;
            }
            // The checks below are for a board at rest. The next row, "the flash over", compares
            // the picture left behind.
            continue;
        }
        pFont->Asked = 0;
        Board.DrawKept(m_pGame.get());
        const int Asked = pFont->Asked;
        if (!Picture.Redrawn)
        {
            EXPECT_GT(Asked, 0);
        }
        else
        {
            // What drawing that text alone asks.
            pFont->Asked = 0;
            // Drawing the expected text by itself gives the number of letters to expect, so the
            // test need not know how often the font is asked for each character. An empty text
            // asks for none, which makes the expected count 0.
            pFont->DrawText(&Elsewhere, 400, 300, Picture.Redrawn, 2);
            EXPECT_EQ(Asked, pFont->Asked);
        }
        // The values come straight from the world and the statistics, so the comparison picture
        // owes nothing to what the kept board remembers. The speed is scaled and truncated to its
        // read-out as in the music choice.
        SScoreBoardValues Values;
        Values.Score = pWorld->GetScore();
        Values.Coins = static_cast<int>(GetStats()->GetCurrentGame()->m_CoinsCollected);
        Values.BallsLeft = pWorld->m_BallsLeft;
        Values.Rings = pWorld->m_RingsThisRound;
        Values.Speed = static_cast<int>(pWorld->m_BallSpeed * 0.2450980544f);
        Values.RoundTime = pWorld->m_RoundTime;
        Board.DrawWhole(m_pGame.get(), &Whole, Values);
        // 800 x 600 pixels of two bytes each, 960,000 bytes in all, must agree, so a leftover of
        // an old number would show too.
        EXPECT_EQ(std::memcmp(Board.m_Kept.m_pBuffer, Whole.m_pBuffer, 800 * 600 * 2), 0);
    }
}

// The round ticker too is drawn once per change into a kept frame: a picture in which it stands (as it does while the
// level editor is open) asks its font for no letter, and every picture looks as the score board drawn whole.
TEST_F(TavolinGame, TheRoundTickerIsDrawnOncePerChange)
{
    // The numbers get a font of their own that does not count, so that Asked tells of the ticker
    // alone.
    CNumbersFontInUse Numbers(JNEW CFont, "Plain Numbers");
    CCountingFont* pTicker = JNEW CCountingFont;
    pTicker->SetPointSize(14.0f);
    g_FontList.AddItem(pTicker, "Counting Ticker");
    CScoreBoardLayout& Layout = *GetScoreBoardLayout();
    // The layout object outlives this test, so the fields changed below are kept here and put back
    // at the end.
    const s32 SavedFont = Layout.m_LevelNameFont;
    const CPoint SavedPlaces[3] = {Layout.m_RoundNameBoxPosition, Layout.m_RoundNameBoxSize,
                                   Layout.m_RoundNamePrintPosition};
    Layout.m_LevelNameFont = g_FontList.Find("Counting Ticker", -1);
    Layout.m_RoundNameBoxPosition = CPoint(600, 300);
    Layout.m_RoundNameBoxSize = CPoint(150, 30);
    Layout.m_RoundNamePrintPosition = CPoint(610, 305);
    m_pGame->SetRoundTicker();
    // An empty ticker would ask for no letters at all, and the rows at rest would then pass
    // without showing anything.
    ASSERT_FALSE(m_pGame->GetTickerText().IsEmpty());
    CKeptScoreBoard Board;
    CFrame Whole;
    Whole.Create(800, 600, 16);
    const struct
    {
        const char* What;
        int Scroll;
        bool bLettersLost;
        bool bDraws;
    } kPictures[] = {
        {"first picture", 0, false, true},
        {"at rest", 0, false, false},
        {"still at rest", 0, false, false},
        {"scrolled by a pixel", 1, false, true},
        {"at rest again", 0, false, false},
        {"scrolled by forty", 40, false, true},
        {"the font lost its letters", 0, true, true},
        {"at rest with new letters", 0, false, false},
    };
    // Here too each row starts from the frame the row before left. A scroll of 0 skips the inner
    // loop and leaves the text where it stood.
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        for (int i = 0; i < Picture.Scroll; ++i)
            m_pGame->ScrollTicker();
        if (Picture.bLettersLost) pTicker->ClearLetterCache();
        // Set to 0 after the scrolling and the clearing, and after the full drawing at the end of
        // the previous row, so that just the kept drawing is counted.
        pTicker->Asked = 0;
        Board.DrawKept(m_pGame.get());
        EXPECT_EQ(pTicker->Asked > 0, Picture.bDraws);
        // The background goes first and wipes the previous row's picture; the numbers and the
        // ticker are then drawn over it. This drawing into another frame falls between two kept
        // pictures, and a row at rest must still ask for no ticker letter after it.
        Whole.BlitClipped(&Board.m_Background, 0, 0, &GetBlitNormal());
        m_pGame->DrawScoreBoardNumbers(&Whole);
        EXPECT_EQ(std::memcmp(Board.m_Kept.m_pBuffer, Whole.m_pBuffer, 800 * 600 * 2), 0);
    }
    Layout.m_LevelNameFont = SavedFont;
    Layout.m_RoundNameBoxPosition = SavedPlaces[0];
    Layout.m_RoundNameBoxSize = SavedPlaces[1];
    Layout.m_RoundNamePrintPosition = SavedPlaces[2];
}
