// The game's start-up as the program runs it: the toolkit's cursors, the style sheets' old names, the kept textures,
// the pointer kept over the main menu.
//
// The start-up cannot be undone inside one process, so the test starts this test program again as the game (the
// test named DISABLED_ChecksWhatItSetUp runs the program's start-up and then checks what it set up) and expects it
// to end with status 0; its output holds the failures.
#include "bricks/BrickSpeedChange.h"
#include "files/File.h"
#include "files/HalFolders.h"
#include "frames/DeferredCaches.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BrickStyleSheet.h"
#include "game/GameClock.h"
#include "game/GameHost.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "math/Random.h"
#include "object/ObjectFileArray.h"
#include "platform/HalSettings.h"
#include "program/GameMain.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/GameBase.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/ScreenWindow.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"
#include "support/ChildProcess.h"
#include "support/PlatformEvents.h"
#include "support/TempDir.h"
#include "support/TgaFiles.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const char* const kRoleVariable = "TAVOLIN_START_UP_CHECK";
const char* const kDepthVariable = "TAVOLIN_START_UP_DEPTH";
const char* const kPictureVariable = "TAVOLIN_PICTURE_FILE";
const char* const kFullDiskVariable = "TAVOLIN_FULL_DISK";
const char* const kNoticeArgumentsVariable = "TAVOLIN_NOTICE_ARGUMENTS";
// Blending at 16 bits truncates to 5 and 6 bits at each step, at 32 bits to 8: a pixel blended a few times over may
// end this many levels apart.
constexpr int kTolerance = 2, kGreenTolerance = 3;
// Scaled and turned sprites are rasterised in each depth's own pixel format, so an anti-aliased edge may fall a pixel
// apart (the ship's halo does, by some twenty pixels); a missing shadow, corner or panel is thousands.
constexpr int kStrayPixels = 50;

u32 s_PictureClock = 0;
u32 PictureClock()
{
    return s_PictureClock;
}

// The game's picture (its back buffer) as 5-6-5 levels, three bytes a pixel (red 0-31, green 0-63, blue 0-31),
// appended to Out.
void AppendPicture(std::string* pOut)
{
    CFrame* pScreen = g_pGame->GetDirtyRectFrame();
    const int Bpp = pScreen->GetBytesPerPixel();
    for (u32 y = 0; y < pScreen->GetHeight(); ++y)
        for (u32 x = 0; x < pScreen->GetWidth(); ++x)
        {
            const u8* p = pScreen->m_pBuffer + (static_cast<std::size_t>(pScreen->m_pRowTable[y]) + x) * Bpp;
            if (Bpp == 2)
            {
                const u32 v = p[0] | (p[1] << 8);
                *pOut += static_cast<char>(v >> 11), *pOut += static_cast<char>((v >> 5) & 63);
                *pOut += static_cast<char>(v & 31);
            }
            else
            {
                *pOut += static_cast<char>(p[2] >> 3), *pOut += static_cast<char>(p[1] >> 2);
                *pOut += static_cast<char>(p[0] >> 3);
            }
        }
}

// Fixed steps on a clock of their own, so that two starts draw the same pictures.
void RunSteps(int Count)
{
    for (int i = 0; i < Count; ++i)
    {
        s_PictureClock += 16;
        RunMainLoopTurn();
    }
}

void Click(int x, int y)
{
    PushPlatformMotion(x, y);
    RunSteps(2);
    PushPlatformButton(true, SDL_BUTTON_LEFT, x, y);
    RunSteps(1);
    PushPlatformButton(false, SDL_BUTTON_LEFT, x, y);
    RunSteps(2);
}
// A texture beside the content's, in the user's data folder.
const char* const kUnusedTexture = "Unused Texture";

// A file below the data root (the user data folder is current after the start-up), as text.
std::string ReadDataFile(const std::string& Name)
{
    std::ifstream File("Data/" + Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

void WriteDataFile(const std::string& Name, const std::string& Text)
{
    std::ofstream File("Data/" + Name, std::ios::binary | std::ios::trunc);
    File << Text;
}

void ReplaceAll(std::string* pText, const std::string& From, const std::string& To)
{
    for (std::size_t At = pText->find(From); At != std::string::npos; At = pText->find(From, At + To.size()))
        pText->replace(At, From.size(), To);
}

// Every id the toolkit knows a cursor by, and the sequence it shows.
const struct
{
    int Index;
    const char* Name;
} kCursors[] = {{0, "MouseCursor"},
                {1, "Text Cursor"},
                {2, "Set X Cursor"},
                {3, "Set Y Cursor"},
                {4, "Set XY Cursor"},
                {5, "Can Move Cursor"},
                {6, "Moving Cursor"},
                {7, "Can Move X Cursor"},
                {8, "Moving X Cursor"},
                {9, "Can Move Y Cursor"},
                {10, "Moving Y Cursor"},
                {11, "Can Resize Cursor"},
                {12, "Resizing Cursor"},
                {13, "Can Resize Other Cursor"},
                {14, "Resizing Other Cursor"},
                {16, "Page Up Cursor"},
                {18, "Page Down Cursor"},
                {20, "Page Left Cursor"},
                {22, "Page Right Cursor"}};

CSequence* SequenceNamed(const char* Name)
{
    const int Index = g_SequenceList.Find(Name, -1);
    return Index < 0 ? nullptr : g_SequenceList.GetItem(Index);
}

void CheckCursors()
{
    for (const auto& Cursor : kCursors)
    {
        CSequence* pSequence = SequenceNamed(Cursor.Name);
        ASSERT_NE(pSequence, nullptr) << Cursor.Name;
        EXPECT_EQ(CJWindow::GetCursorImage(Cursor.Index), pSequence) << Cursor.Index << " " << Cursor.Name;
    }
    // The ids between the page cursors have no shape of their own: they show the plain pointer.
    for (const int Empty : {15, 17, 19, 21})
        EXPECT_EQ(CJWindow::GetCursorImage(Empty), SequenceNamed("MouseCursor")) << Empty;

    CJEdit* pEdit = JNEW CJEdit(GetCurrentGame()->GetScreenWindow());
    pEdit->SetSize(100, 20);
    EXPECT_EQ(pEdit->GetCursor(CPoint(5, 5)), SequenceNamed("Text Cursor"));
    pEdit->SetEnabled(false);
    EXPECT_EQ(pEdit->GetCursor(CPoint(5, 5)), SequenceNamed("MouseCursor"));
}

// A round saved with the speed changers' old names builds speed changers of the renamed style sheets.
void CheckOldStyleSheetNames()
{
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    const struct
    {
        const char* OldName;
        const char* Name;
        float x;
    } kRenamed[] = {{"Programmer/AcceleratorExample", "Ball Accelerator", 200.0f},
                    {"Programmer/DeceleratorExample", "Ball Decelerator", 400.0f}};
    CBrickLayout Layout;
    Layout.SetPropertiesToDefaults();
    for (const auto& Row : kRenamed)
    {
        const int Index = pSheets->Find(Row.Name, -1);
        ASSERT_GT(Index, 0) << Row.Name;
        EXPECT_EQ(pSheets->Find(Row.OldName, -1), Index) << Row.OldName;
        CBrickBase* pBrick = JNEW CBrickSpeedChange;
        pBrick->SetPropertiesToDefaults();
        pBrick->m_BrickPosition = CFPoint(Row.x, 200.0f);
        pBrick->m_StyleSheetIndex = Index;
        Layout.m_InitialBrickLayout.Add(pBrick);
    }
    std::filesystem::create_directories("Data/Resources");
    ASSERT_TRUE(Layout.SaveToFile("Resources/Old Names.Tavolin", 0));
    std::string Text = ReadDataFile("Resources/Old Names.Tavolin");
    for (const auto& Row : kRenamed)
    {
        ASSERT_NE(Text.find(Row.Name), std::string::npos) << Row.Name;
        ReplaceAll(&Text, Row.Name, Row.OldName);
    }
    WriteDataFile("Resources/Old Names.Tavolin", Text);

    std::unique_ptr<CObject> pObject(
        CObject::CreateFromFile(CJString("Resources/Old Names.Tavolin"), 0, false, nullptr, false));
    CBrickLayout* pOld = DynamicCast<CBrickLayout>(pObject.get());
    ASSERT_NE(pOld, nullptr);
    pOld->BuildPlayfield(false);
    CSprite* pSprite = GetPlayfield()->m_pBricks->pHead;
    for (const auto& Row : kRenamed)
    {
        ASSERT_NE(pSprite, nullptr) << Row.OldName;
        CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
        EXPECT_NE(dynamic_cast<CBrickSpeedChange*>(pBrick), nullptr) << Row.OldName;
        EXPECT_EQ(pBrick ? pBrick->GetStyleSheetIndex() : -1, pSheets->Find(Row.Name, -1)) << Row.OldName;
        pSprite = pSprite->pNext;
    }
}

// The windows' shared texture stays loaded through the sweep of unused items; the texture the test added, which
// nobody keeps, does not.
void CheckKeptTextures()
{
    CObjectFileArray* pTextures = CJWindow::GetTextureSource();
    ASSERT_NE(pTextures, nullptr);
    const int Kept = pTextures->Find("Window Texture", -1);
    const int Other = pTextures->Find(kUnusedTexture, -1);
    // Item 0 is never swept: neither may be it, or the check proves nothing.
    ASSERT_GT(Kept, 0);
    ASSERT_GT(Other, 0);
    ASSERT_NE(pTextures->GetItemObject(Other), nullptr);
    ASSERT_TRUE(pTextures->IsItemLoaded(Kept));
    pTextures->UnloadUnusedAssets(0.0004f);
    EXPECT_TRUE(pTextures->IsItemLoaded(Kept));
    EXPECT_FALSE(pTextures->IsItemLoaded(Other)) << pTextures->GetItemName(Other);
}

// The screen's pixels as last presented.
std::vector<u8> ScreenPixels()
{
    SDL_Surface* pSurface = GetScreenFrame()->GetSurface();
    SDL_LockSurface(pSurface);
    const u8* pPixels = static_cast<const u8*>(pSurface->pixels);
    std::vector<u8> Pixels(pPixels, pPixels + static_cast<std::size_t>(pSurface->pitch) * pSurface->h);
    SDL_UnlockSurface(pSurface);
    return Pixels;
}

// Over the main menu the pointer is kept in the back buffer between pictures. Each picture after it moved is
// presented as the same picture drawn whole: where the pointer was is repainted, so it leaves no trail.
void CheckThePointerLeavesNoTrail()
{
    // Until the screen has faded up every picture is presented whole.
    for (int Turn = 0; Turn < 600 && GetScreenFrame()->GetFadeLevel() != 1.0f; ++Turn)
        RunMainLoopTurn();
    ASSERT_EQ(GetScreenFrame()->GetFadeLevel(), 1.0f);
    for (int Turn = 0; Turn < 10; ++Turn)
        RunMainLoopTurn();
    CGameBase* pGame = GetCurrentGame();
    const CPoint kPlaces[] = {{100, 100}, {300, 200}, {306, 204}, {700, 500}, {300, 200}, {300, 200}};
    std::vector<u8> Last;
    CPoint LastAt(-1, -1);
    for (const CPoint& At : kPlaces)
    {
        SCOPED_TRACE(testing::Message() << "pointer at " << At.x << "," << At.y);
        MouseState::Instance().SetPositionFromEvent(At.x, At.y);
        pGame->Draw();
        const std::vector<u8> Shown = ScreenPixels();
        g_pGame->GetDirtyRectFrame()->MarkAllDirty();
        pGame->Draw();
        const std::vector<u8> Whole = ScreenPixels();
        ASSERT_EQ(Shown.size(), Whole.size());
        std::size_t Differing = 0;
        for (std::size_t i = 0; i < Shown.size(); ++i)
            Differing += Shown[i] != Whole[i];
        EXPECT_EQ(Differing, 0u);
        if (At != LastAt)
        {
            EXPECT_NE(Whole, Last) << "the pointer did not move on screen";
        }
        Last = Whole;
        LastAt = At;
    }
}
} // namespace

// Runs only when the test below starts this program as the game.
TEST(StartUpGame, DISABLED_ChecksWhatItSetUp)
{
    if (!std::getenv(kRoleVariable)) GTEST_SKIP() << "started only by the start-up test";
    char Name[] = "tavolin", Windowed[] = "/Windowed";
    char* Argv[] = {Name, Windowed, nullptr};
    ASSERT_TRUE(StartProgram(2, Argv));
    ASSERT_NE(GetCurrentGame(), nullptr);
    CheckCursors();
    CheckOldStyleSheetNames();
    CheckKeptTextures();
    std::printf("start-up checked: %s\n", HasFailure() ? "failed" : "passed");
    std::fflush(nullptr);
    // The game holds the sound threads and the screen: end without the exit handlers, as the quit path does.
    std::_Exit(HasFailure() ? 1 : 0);
}

// Runs only when the test below starts this program as the game.
TEST(StartUpGame, DISABLED_MovesThePointer)
{
    if (!std::getenv(kRoleVariable)) GTEST_SKIP() << "started only by the start-up test";
    char Name[] = "tavolin", Windowed[] = "/Windowed";
    char* Argv[] = {Name, Windowed, nullptr};
    ASSERT_TRUE(StartProgram(2, Argv));
    ASSERT_NE(GetCurrentGame(), nullptr);
    CheckThePointerLeavesNoTrail();
    std::printf("start-up checked: %s\n", HasFailure() ? "failed" : "passed");
    std::fflush(nullptr);
    std::_Exit(HasFailure() ? 1 : 0);
}

class StartUp : public TempDirTest
{
protected:
    // Starts this test program again as the game, running the one test Filter names with the extra environment
    // entries, in the temporary folder's home (or the folder Home below it); its output goes to Output below the
    // temporary folder. The child's status, or -1 when it did not end normally within five minutes, far beyond any
    // start-up.
    int RunAsGame(const std::string& Filter, std::vector<std::string> Env, const std::string& Output,
                  const std::string& Home = "home")
    {
        for (const std::string& E : {"HOME=" + PathOf(Home), "XDG_DATA_HOME=" + PathOf(Home + "/.local/share"),
                                     std::string("SDL_VIDEODRIVER=dummy"), std::string("ALSOFT_DRIVERS=null"),
                                     std::string("TAVOLIN_ALERT_ANSWER=no")})
            Env.push_back(E);
        const pid_t Pid = StartThisTestAlone(Filter, Env, {.Output = PathOf(Output)});
        return Pid > 0 ? WaitForChild(Pid, 5 * 60) : -1;
    }
    // Runs ChildTest as the game with the start-up's checks, expecting it to pass.
    void RunAsTheGame(const char* ChildTest)
    {
        const int Status = RunAsGame(ChildTest, {std::string(kRoleVariable) + "=1"}, "start-up.txt");
        const std::string Text = ReadFile("start-up.txt");
        EXPECT_EQ(Status, 0) << Text;
        EXPECT_NE(Text.find("start-up checked: passed"), std::string::npos) << Text;
    }
};

TEST_F(StartUp, TheStartUpRegistersTheCursorsTheOldStyleSheetNamesAndKeepsTheWindowTextures)
{
    WriteFile(std::string("home/.local/share/Tavolin/Data/Interface/Textures/") + kUnusedTexture + ".TGA",
              Tga32Header(2, 2) + std::string(16, '\x7f'));
    RunAsTheGame("StartUpGame.DISABLED_ChecksWhatItSetUp");
}

TEST_F(StartUp, OverTheMainMenuAMovedPointerLeavesNoTrail)
{
    RunAsTheGame("StartUpGame.DISABLED_MovesThePointer");
}

// Runs only when the test below starts this program as the game at a screen depth.
TEST(StartUpGame, DISABLED_ReachesTheMainMenuAtTheDepthGiven)
{
    const char* Depth = std::getenv(kDepthVariable);
    if (!Depth) GTEST_SKIP() << "started only by the start-up test";
    std::string DepthArgument = Depth;
    char Name[] = "tavolin", Windowed[] = "/Windowed", Switch[] = "/ScreenBitDepth";
    char* Argv[] = {Name, Windowed, Switch, DepthArgument.data(), nullptr};
    ASSERT_TRUE(StartProgram(4, Argv));
    RunMainLoopTurn();
    ASSERT_NE(g_pGame, nullptr);
    EXPECT_TRUE(g_pGame->IsInMainMenu());
    EXPECT_EQ(GetGameBitDepth(), std::atoi(Depth));
    // The caches the start-up left for later are written, as a player's minute in the main menu would.
    while (WriteNextDeferredCache())
    {
    }
    std::printf("main menu reached at %s bits: %s\n", Depth, HasFailure() ? "no" : "yes");
    std::fflush(nullptr);
    std::_Exit(HasFailure() ? 1 : 0);
}

// Runs only when the test below starts this program as the game at a screen depth: it writes the main menu with the
// options window open and round 1 in play, as 5-6-5 levels, to the file the environment names.
TEST(StartUpGame, DISABLED_DrawsTheMenuAndARoundAtTheDepthGiven)
{
    const char* Depth = std::getenv(kDepthVariable);
    const char* File = std::getenv(kPictureVariable);
    if (!Depth || !File) GTEST_SKIP() << "started only by the picture test";
    std::string DepthArgument = Depth;
    char Name[] = "tavolin", Windowed[] = "/Windowed", Switch[] = "/ScreenBitDepth";
    char* Argv[] = {Name, Windowed, Switch, DepthArgument.data(), nullptr};
    SetGameClock(PictureClock);
    g_Random.Seed(1);
    g_Random2.Seed(2);
    ASSERT_TRUE(StartProgram(4, Argv));
    while (WriteNextDeferredCache())
    {
    }
    GetCurrentGame()->m_UseRealTime = false;
    g_Random.Seed(1);
    g_Random2.Seed(2);
    RunSteps(600);
    Click(400, 342); // Options
    RunSteps(60);
    std::string Pictures;
    AppendPicture(&Pictures);
    Click(399, 423); // Done
    Click(400, 270); // Play Game
    Click(400, 301); // the first player
    Click(285, 230); // round 1
    RunSteps(120);
    Click(300, 500); // the ball leaves the ship
    RunSteps(240);
    AppendPicture(&Pictures);
    std::ofstream(File, std::ios::binary) << Pictures;
    std::printf("pictures written at %s bits\n", Depth);
    std::fflush(nullptr);
    std::_Exit(HasFailure() ? 1 : 0);
}

// The same pictures at 16 and at 32 bits: shadows, lights, translucent windows and panels alike, the 32-bit one
// reduced to 5-6-5 levels differing from the 16-bit one by no more than the rounding of 16-bit blending.
TEST_F(StartUp, TheMenuWithAWindowAndARoundInPlayLookTheSameAt16And32Bits)
{
    std::string Pictures[2];
    const char* const kDepths[] = {"16", "32"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string Output = std::string("pictures-") + kDepths[i] + ".txt";
        const std::string File = PathOf(std::string("pictures-") + kDepths[i] + ".bin");
        const int Status = RunAsGame(
            "StartUpGame.DISABLED_DrawsTheMenuAndARoundAtTheDepthGiven",
            {std::string(kDepthVariable) + "=" + kDepths[i], std::string(kPictureVariable) + "=" + File}, Output);
        ASSERT_EQ(Status, 0) << ReadFile(Output);
        std::ifstream In(File, std::ios::binary);
        Pictures[i].assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    ASSERT_EQ(Pictures[0].size(), 2u * 800 * 600 * 3);
    ASSERT_EQ(Pictures[1].size(), Pictures[0].size());
    const char* const kNames[] = {"the main menu with the options window", "round 1 in play"};
    for (int Picture = 0; Picture < 2; ++Picture)
    {
        int Worst[3] = {}, Off = 0, FirstX = -1, FirstY = -1;
        for (int Pixel = 0; Pixel < 800 * 600; ++Pixel)
        {
            const std::size_t At = (static_cast<std::size_t>(Picture) * 800 * 600 + Pixel) * 3;
            bool bOff = false;
            for (int c = 0; c < 3; ++c)
            {
                const int Difference = std::abs(Pictures[0][At + c] - Pictures[1][At + c]);
                Worst[c] = std::max(Worst[c], Difference);
                bOff |= Difference > (c == 1 ? kGreenTolerance : kTolerance);
            }
            if (bOff && Off++ == 0) FirstX = Pixel % 800, FirstY = Pixel / 800;
        }
        EXPECT_LE(Off, kStrayPixels) << kNames[Picture] << ": " << Off
                                     << " pixels differ beyond the rounding, the first at (" << FirstX << ", " << FirstY
                                     << "); the largest differences in red, green and blue levels: " << Worst[0] << ", "
                                     << Worst[1] << ", " << Worst[2];
    }
}

// A start at 32 bits writes the sequences it rebuilds under the 32-bit names and no 16-bit cache; a start at 16 bits
// in the same folder then draws the pictures a first start at 16 bits draws.
TEST_F(StartUp, A32BitStartWritesOnly32BitCachesAndA16BitStartAfterItDrawsAsAFreshOne)
{
    namespace fs = std::filesystem;
    const fs::path UserData = PathOf("home/.local/share/Tavolin");
    fs::create_directories(UserData);
    // The start's beginning, as a file time: every file the start writes is at least as new.
    const fs::path Marker = PathOf("start-marker");
    std::ofstream(Marker) << "start";
    const fs::file_time_type Start = fs::last_write_time(Marker);
    const int Status = RunAsGame("StartUpGame.DISABLED_ReachesTheMainMenuAtTheDepthGiven",
                                 {std::string(kDepthVariable) + "=32"}, "start-up-32.txt");
    ASSERT_EQ(Status, 0) << ReadFile("start-up-32.txt");
    int Written32 = 0;
    std::string Newer16;
    for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(UserData))
    {
        if (!Entry.is_regular_file()) continue;
        const std::string Extension = Entry.path().extension().string();
        if (Extension == ".seq32") ++Written32;
        if ((Extension == ".seq16" || Extension == ".frm16") && Entry.last_write_time() >= Start)
            Newer16 += "\n  " + Entry.path().string();
    }
    EXPECT_GT(Written32, 0) << "the 32-bit start rebuilt no sequence under a 32-bit name";
    EXPECT_TRUE(Newer16.empty()) << "16-bit caches written by the 32-bit start:" << Newer16;

    std::string Pictures[2];
    const char* const kHomes[] = {"home", "fresh-home"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string Output = std::string("pictures-") + kHomes[i] + ".txt";
        const std::string File = PathOf(std::string("pictures-") + kHomes[i] + ".bin");
        ASSERT_EQ(RunAsGame("StartUpGame.DISABLED_DrawsTheMenuAndARoundAtTheDepthGiven",
                            {std::string(kDepthVariable) + "=16", std::string(kPictureVariable) + "=" + File}, Output,
                            kHomes[i]),
                  0)
            << ReadFile(Output);
        std::ifstream In(File, std::ios::binary);
        Pictures[i].assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    ASSERT_EQ(Pictures[0].size(), 2u * 800 * 600 * 3);
    const std::size_t OnePicture = 800 * 600 * 3;
    EXPECT_TRUE(Pictures[0].compare(0, OnePicture, Pictures[1], 0, OnePicture) == 0)
        << "the main menu of a 16-bit start after a 32-bit one differs from a first 16-bit start's";
    EXPECT_TRUE(Pictures[0] == Pictures[1]) << "round 1 in play differs";
}

// The caches one depth writes in the user's folder never stop a start at another depth.
TEST_F(StartUp, AStartAt32BitsThenOneAt16BitsInTheSameUserFolderBothReachTheMainMenu)
{
    for (const char* Depth : {"32", "16", "32"})
    {
        const std::string Output = std::string("start-up-") + Depth + ".txt";
        const int Status = RunAsGame("StartUpGame.DISABLED_ReachesTheMainMenuAtTheDepthGiven",
                                     {std::string(kDepthVariable) + "=" + Depth}, Output);
        const std::string Text = ReadFile(Output);
        EXPECT_EQ(Status, 0) << Depth << " bits:\n" << Text;
        EXPECT_NE(Text.find(std::string("main menu reached at ") + Depth + " bits: yes"), std::string::npos) << Text;
    }
}

namespace
{
// The names the frames and sequences give their cache files, at every depth, with the compressed cache and without.
std::vector<std::string> CacheFileNames()
{
    const int Depth = GetGameBitDepth();
    const bool bCompression = GetFrameCacheCompression();
    std::vector<std::string> Names;
    CJString Name;
    for (const int Compression : {0, 1})
        for (const int Bits : {8, 16, 24, 32})
        {
            SetFrameCacheCompression(Compression);
            SetGameBitDepth(Bits);
            GetFrmFileName(&Name, "Resources", "Sweep Check", nullptr, true);
            Names.push_back(Name.GetpChars());
            CSequence::GetCachePath(&Name, "Interface/Deep", "Sweep Check", nullptr);
            Names.push_back(Name.GetpChars());
        }
    GetCompressedFrameFileName(&Name, "Resources", "Sweep Check");
    Names.push_back(Name.GetpChars());
    CSequence::GetSequenceFilePath(&Name, "Resources", "Sweep Check");
    Names.push_back(Name.GetpChars());
    SetFrameCacheCompression(bCompression);
    SetGameBitDepth(Depth);
    std::sort(Names.begin(), Names.end());
    Names.erase(std::unique(Names.begin(), Names.end()), Names.end());
    return Names;
}
} // namespace

// A start sweeps what saves an earlier run never finished left in the folders it writes: the installs' copies in
// Rounds/, the kept sets' in "Unsaved Rounds" and the cache files' below the cache, each older than the start. The
// player's own files there, whatever their names look like, and temporaries newer than the start stay byte for byte.
TEST_F(StartUp, AStartSweepsOnlyTheUnfinishedSavesOfItsOwnFiles)
{
    const std::string User = "home/.local/share/Tavolin/";
    std::vector<std::pair<std::string, bool>> Files = {
        {User + "Rounds/Mine.TavolinUV.tmpAb12Cd", true},
        {User + "Rounds/Later.TavolinUV.tmpN0wN0w", false},
        {User + "Unsaved Rounds/Trio unsaved 2026-01-01 10-00-00.TavolinUV.tmpAb12Cd", true},
        {User + "Unsaved Rounds/Trio unsaved 2026-01-01 10-00-00.TavolinUV.tmpAb12Cd.tmpXy34Zw", true},
        {User + "Unsaved Rounds/Trio unsaved 2026-01-01 10-00-01.TavolinUV.tmpN0wN0w", false},
    };
    for (const std::string& Cache : CacheFileNames())
        Files.push_back({User + "Data/" + Cache + ".tmpAb12Cd", true});
    for (const char* Folder : {"", "Rounds/", "Unsaved Rounds/", "Data/Cache/Resources/"})
        for (const char* Name : {"Levels.tmpcopy01", "notes.tmpbackup", "Holiday photo.tmpALBUM1"})
            Files.push_back({User + Folder + Name, false});
    const timespec Old[2] = {{1000000000, 0}, {1000000000, 0}};
    // Newer than the start: another game's save may be writing it.
    const timespec Later[2] = {{time(nullptr) + 3600, 0}, {time(nullptr) + 3600, 0}};
    for (const auto& [Name, bSwept] : Files)
    {
        WriteFile(Name, "bytes of " + Name);
        const bool bLater = Name.find("N0wN0w") != std::string::npos;
        ASSERT_EQ(utimensat(AT_FDCWD, PathOf(Name).c_str(), bLater ? Later : Old, 0), 0) << Name;
    }

    const int Status = RunAsGame("StartUpGame.DISABLED_ReachesTheMainMenuAtTheDepthGiven",
                                 {std::string(kDepthVariable) + "=16"}, "sweep.txt");
    ASSERT_EQ(Status, 0) << ReadFile("sweep.txt");
    for (const auto& [Name, bSwept] : Files)
    {
        if (bSwept)
        {
            EXPECT_FALSE(std::filesystem::exists(PathOf(Name))) << Name << " was not swept";
        }
        else
        {
            EXPECT_EQ(ReadFile(Name), "bytes of " + Name) << Name << " was swept";
        }
    }
}

namespace
{
// The trial write of a start-up on a full disk.
ssize_t WriteToAFullDisk(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

// Every file and folder below Root with its size and modification time.
std::vector<std::string> ListFolder(const std::string& Root)
{
    std::vector<std::string> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
    {
        struct stat Status = {};
        lstat(Entry.path().c_str(), &Status);
        Files.push_back(Entry.path().string() + " " + std::to_string(Status.st_size) + " " +
                        std::to_string(Status.st_mtim.tv_sec) + "." + std::to_string(Status.st_mtim.tv_nsec));
    }
    std::sort(Files.begin(), Files.end());
    return Files;
}
} // namespace

// Runs only when the test below starts this program as the game on a full disk: the start-up ends the process.
TEST(StartUpGame, DISABLED_StartsOnAFullDisk)
{
    if (!std::getenv(kFullDiskVariable)) GTEST_SKIP() << "started only by the full-disk test";
    HalSetUserDataFolderTrialWrite(WriteToAFullDisk);
    char Name[] = "tavolin", Windowed[] = "/Windowed";
    char* Argv[] = {Name, Windowed, nullptr};
    StartProgram(2, Argv);
    std::printf("the game started on a full disk\n");
    std::fflush(nullptr);
    std::_Exit(0);
}

// A user data folder on a disk with no room left: the player is told the disk is full (not that there is no folder),
// the program ends with status 1, and not one file of the folder changed.
TEST_F(StartUp, OnAFullDiskItSaysTheDiskIsFullAndLeavesTheFolderAsItWas)
{
    const std::string Folder = PathOf("home/.local/share/Tavolin");
    WriteFile("home/.local/share/Tavolin/Stats.dat", "kept");
    WriteFile("home/.local/share/Tavolin/INI/Tavolin.CFG/Options/Full Screen", "1");
    const std::vector<std::string> Before = ListFolder(Folder);
    EXPECT_EQ(
        RunAsGame("StartUpGame.DISABLED_StartsOnAFullDisk", {std::string(kFullDiskVariable) + "=1"}, "full-disk.txt"),
        1);
    const std::string Text = ReadFile("full-disk.txt");
    EXPECT_NE(Text.find("The disk is full"), std::string::npos) << Text;
    EXPECT_NE(Text.find(Folder + "\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("No space left on device"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("No user data folder"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("the game started"), std::string::npos) << Text;
    EXPECT_EQ(ListFolder(Folder), Before);
}

// Runs only when the test below starts this program as the game with the arguments it names: it plays on through
// the main menu's turns, prints each headline the score board's panel shows, changes a setting and plays on.
TEST(StartUpGame, DISABLED_ShowsItsNoticesOnThePanel)
{
    const char* Arguments = std::getenv(kNoticeArgumentsVariable);
    if (!Arguments) GTEST_SKIP() << "started only by the notice test";
    std::vector<std::string> Words = {"tavolin", "/Windowed"};
    for (std::string Rest = Arguments; !Rest.empty();)
    {
        const std::size_t Blank = Rest.find(' ');
        Words.push_back(Rest.substr(0, Blank));
        Rest = Blank == std::string::npos ? std::string() : Rest.substr(Blank + 1);
    }
    std::vector<char*> Argv;
    for (std::string& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    ASSERT_TRUE(StartProgram(static_cast<int>(Words.size()), Argv.data()));
    std::vector<std::string> Shown;
    auto PlayOn = [&Shown](int Turns) {
        for (int Turn = 0; Turn < Turns; ++Turn)
        {
            RunSteps(1);
            CMegOVision* pPanel = GetMegOVision();
            if (!pPanel || pPanel->GetNumLines() == 0) continue;
            // The panel is narrow: a headline wraps.
            std::string Line = pPanel->GetLine(0).GetpChars();
            for (u32 i = 1; i < pPanel->GetNumLines(); ++i)
                Line = Line + " " + pPanel->GetLine(i).GetpChars();
            if (Shown.empty() || Shown.back() != Line) Shown.push_back(Line);
        }
    };
    GetCurrentGame()->m_UseRealTime = false;
    PlayOn(600);
    // Another change to the settings: the player has been told once.
    GetOptionsFile().WriteInt("Display FPS", 1);
    PlayOn(600);
    for (const std::string& Line : Shown)
        std::printf("panel: %s\n", Line.c_str());
    std::fflush(nullptr);
    std::_Exit(HasFailure() ? 1 : 0);
}

// What the game plays on without is told once a run, on stderr and on the score board's panel: settings that cannot
// be saved (the settings folder is a file) and a screen depth that is not drawn.
TEST_F(StartUp, WhatTheGamePlaysOnWithoutIsToldOnceOnStderrAndOnThePanel)
{
    const struct
    {
        const char* Name;
        const char* Arguments;
        bool bSettingsAFile;
        const char* Headline;
        const char* Words;
    } Cases[] = {{"settings", "", true, "Settings cannot be saved", "INI cannot be written (Not a directory)"},
                 {"depth", "/ScreenBitDepth 24", false, "Screen bit depth", "24 bits cannot draw"}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string Settings = "home/.local/share/Tavolin/INI";
        std::filesystem::remove_all(PathOf(Settings));
        if (Case.bSettingsAFile) WriteFile(Settings, "not a folder");
        const std::string Output = std::string("notices-") + Case.Name + ".txt";
        EXPECT_EQ(RunAsGame("StartUpGame.DISABLED_ShowsItsNoticesOnThePanel",
                            {std::string(kNoticeArgumentsVariable) + "=" + Case.Arguments}, Output),
                  0);
        const std::string Text = ReadFile(Output);
        const std::string Line = std::string(Case.Headline) + ": ";
        const std::size_t First = Text.find(Line);
        EXPECT_NE(First, std::string::npos) << Text;
        EXPECT_EQ(First, Text.rfind(Line)) << "told more than once: " << Text;
        EXPECT_NE(Text.find(Case.Words), std::string::npos) << Text;
        EXPECT_NE(Text.find(std::string("panel: ") + Case.Headline + " "), std::string::npos) << Text;
        if (Case.bSettingsAFile)
        {
            EXPECT_EQ(ReadFile(Settings), "not a folder");
        }
    }
}

namespace
{
const char* const kFirstGameVariable = "TAVOLIN_FIRST_GAME";
const char* const kFirstGamesPlayer = "Player Of The First Game";
} // namespace

// Runs only when the test below starts this program as the first game on a user folder: it makes a player and saves
// the records as the player window does, writes the caches the start-up left, says so and plays on until stopped.
TEST(StartUpGame, DISABLED_PlaysOnWithANewPlayer)
{
    if (!std::getenv(kFirstGameVariable)) GTEST_SKIP() << "started only by the second-start test";
    char Name[] = "tavolin", Windowed[] = "/Windowed";
    char* Argv[] = {Name, Windowed, nullptr};
    ASSERT_TRUE(StartProgram(2, Argv));
    CPlayerStats* pPlayer = JNEW CPlayerStats;
    pPlayer->SetPropertiesToDefaults();
    pPlayer->m_Name = kFirstGamesPlayer;
    GetStats()->AddPlayer(pPlayer);
    ASSERT_TRUE(GetStats()->SaveStats());
    while (WriteNextDeferredCache())
    {
    }
    std::printf("first game: playing\n");
    std::fflush(nullptr);
    // A stop signal ends the loop through the quit sequence, which saves the records.
    for (;;)
        RunMainLoopTurn();
}

// A second start on the user folder a game runs on (a set opened from a file manager, or the game started again)
// installs the set it was given, says the game already runs, and ends by itself with status 0, having changed no file
// of the folder but the installed set (the running game's unfinished saves are not swept); the first game runs on,
// and its new player is in the records once it quits.
TEST_F(StartUp, ASecondStartOnTheFolderOfARunningGameInstallsItsSetSaysSoAndEndsWritingNothingElse)
{
    const std::string Folder = PathOf("home/.local/share/Tavolin");
    const std::string SetPath = PathOf("Downloads/Levels%20Two.TavolinUV");
    {
        CRoundSetUserMade Set;
        Set.m_RoundArray.Add(JNEW CBrickLayout);
        ASSERT_TRUE(Set.SaveToFile(SetPath.c_str(), CFile::modeCreateFolders | CFile::modeAbsolutePath));
    }
    const pid_t First =
        StartThisTestAlone("StartUpGame.DISABLED_PlaysOnWithANewPlayer",
                           {"HOME=" + PathOf("home"), "XDG_DATA_HOME=" + PathOf("home/.local/share"),
                            "SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null", std::string(kFirstGameVariable) + "=1"},
                           {.Output = PathOf("first.txt")});
    ASSERT_GT(First, 0);
    // However the test ends, the first game does not outlive it.
    struct SStopped
    {
        pid_t Pid;
        ~SStopped()
        {
            if (Pid > 0) WaitForChild(Pid, 0);
        }
    } Stopped{First};
    std::string FirstSaid;
    for (int i = 0; i < 6000 && FirstSaid.find("first game: playing") == std::string::npos; ++i)
    {
        int Status = 0;
        if (waitpid(First, &Status, WNOHANG) == First) break;
        usleep(50000);
        FirstSaid = ReadFile("first.txt");
    }
    ASSERT_NE(FirstSaid.find("first game: playing"), std::string::npos)
        << "the first game did not reach its loop within five minutes: " << FirstSaid;
    // Unfinished saves of the running game, an install and a keep, stamped an hour back: older than any start, they
    // are what a sweep takes. The second start must know the game runs before it sweeps.
    const std::string Leftovers[] = {
        "home/.local/share/Tavolin/Rounds/Levels One.TavolinUV.tmpABC123",
        "home/.local/share/Tavolin/Unsaved Rounds/Levels One unsaved 2024-05-01 10-00-00.TavolinUV.tmpABC123"};
    for (const std::string& Leftover : Leftovers)
    {
        WriteFile(Leftover, "half a set");
        const timespec HourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, PathOf(Leftover).c_str(), HourAgo, 0), 0);
    }

    const struct
    {
        const char* Name;
        std::string Set; // empty: none given
        const char* Said;
        const char* Ends; // how the alert ends: the running game lists the set in its round set list
    } Cases[] = {{"with a set", SetPath,
                  "The round set \"Levels Two\" has been installed. The game is already running for this user",
                  ": what was installed is in its round set list.\n"},
                 {"without a set", "", "The game is already running for this user",
                  ": only one game at a time keeps its records there, so this start ends.\n"}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::vector<std::string> Before = ListFolder(Folder);
        std::vector<std::string> Argv = {TAVOLIN_PROGRAM_PATH, "/Windowed"};
        if (!Case.Set.empty()) Argv.push_back(Case.Set);
        // From a file manager: no terminal, and no window to ask in but the answer the environment gives.
        const pid_t Second = StartChild(Argv,
                                        {"HOME=" + PathOf("home"), "XDG_DATA_HOME=" + PathOf("home/.local/share"),
                                         "SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null", "TAVOLIN_ALERT_ANSWER=yes"},
                                        {.Output = PathOf("second.txt"), .Input = "/dev/null"});
        ASSERT_GT(Second, 0);
        const int Status = WaitForChild(Second, 120);
        const std::string Said = ReadFile("second.txt");
        EXPECT_EQ(Status, 0) << "the second start did not end by itself within two minutes: " << Said;
        EXPECT_NE(Said.find(Case.Said), std::string::npos) << Said;
        EXPECT_NE(Said.find(Case.Ends), std::string::npos) << Said;
        // Told once, with the running game.
        EXPECT_EQ(Said.find("has been installed"), Said.rfind("has been installed")) << Said;
        if (!Case.Set.empty())
        {
            EXPECT_EQ(ReadFile("home/.local/share/Tavolin/Rounds/Levels Two.TavolinUV"),
                      ReadFile("Downloads/Levels%20Two.TavolinUV"));
        }
        // What changed, but the installed set and the folder it went into.
        std::vector<std::string> After = ListFolder(Folder), Changed;
        std::set_symmetric_difference(Before.begin(), Before.end(), After.begin(), After.end(),
                                      std::back_inserter(Changed));
        std::erase_if(Changed, [&](const std::string& Line) {
            return !Case.Set.empty() && (Line.rfind(Folder + "/Rounds ", 0) == 0 ||
                                         Line.rfind(Folder + "/Rounds/Levels Two.TavolinUV ", 0) == 0);
        });
        EXPECT_EQ(Changed, std::vector<std::string>());
        for (const std::string& Leftover : Leftovers)
            EXPECT_EQ(ReadFile(Leftover), "half a set") << Leftover << " was swept from under the running game";
        int FirstStatus = 0;
        ASSERT_EQ(waitpid(First, &FirstStatus, WNOHANG), 0) << "the first game ended: " << ReadFile("first.txt");
    }

    kill(First, SIGTERM);
    Stopped.Pid = -1;
    EXPECT_EQ(WaitForChild(First, 60), 0) << ReadFile("first.txt");
    // The records as written (the statistics are compressed text).
    CFile Records;
    ASSERT_TRUE(Records.Open((Folder + "/Stats.dat").c_str(),
                             CFile::modeRead | CFile::modeCompressed | CFile::modeAbsolutePath));
    std::string Text(static_cast<std::size_t>(std::max(Records.GetLength(), 0)), '\0');
    ASSERT_EQ(Records.Read(Text.data(), static_cast<int>(Text.size())), static_cast<int>(Text.size()));
    EXPECT_NE(Text.find(kFirstGamesPlayer), std::string::npos) << "the first game's player is not in its records";
}
