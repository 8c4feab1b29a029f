// The screenshot writer: numbering, patterns, refusals reported; the completed-game screen's win picture.
#include "program/Tavolin.h"

#include "GameTestSupport.h"
#include "files/HalFolders.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/TGAFileIO.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "rounds/BrickLayout.h"
#include "shell/KeyboardState.h"
#include "shell/ScreenFrame.h"
#include "support/HeadlessVideo.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Gives each test a small 16-bit picture to save and the path of the user data folder, in which
// names are taken and results looked up. SaveScreenshot reports through the panel, so the static
// helpers read the panel's lines back as plain strings.
class TavolinScreenshot : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A skipped base set-up returns here with m_Folder still empty, and TearDown, which runs
        // after a skip too, takes that as the sign that no folder needs its rights back.
        if (IsSkipped()) return;
        m_Picture.Create(8, 8, 16);
        m_Picture.FillWithByte(0x5A);
        m_Folder = HalGetUserDataFolder().GetpChars();
    }
    void TearDown() override
    {
        // Gives the owner full access again after the read-only test, before the base class's
        // tear-down runs.
        if (!m_Folder.empty()) chmod(m_Folder.c_str(), 0700);
        GameObjectTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next line runs. Its content is no picture: the name alone takes the number.
    void Touch(const std::string& Name) const { std::ofstream(m_Folder + "/" + Name) << "taken"; }
    bool Exists(const std::string& Name) const { return fs::exists(m_Folder + "/" + Name); }
    static std::string PanelLine(u32 Index)
    {
        // An index past the last line gives an empty string, so a missing line shows as a failed
        // comparison and not as a read out of range.
        return Index < GetMegOVision()->GetNumLines() ? GetMegOVision()->GetLine(Index).GetpChars() : "";
    }

    // The panel's lines joined by blanks: the failure text wraps.
    static std::string PanelText()
    {
        std::string Text;
        for (u32 i = 0; i < GetMegOVision()->GetNumLines(); ++i)
            Text += (i ? " " : "") + PanelLine(i);
        return Text;
    }
    // rfind with position 0 tries a match at the start alone, which makes it a prefix test. The
    // joined text is needed because the panel may break the line inside this phrase.
    static bool ReportsFailure() { return PanelText().rfind("Screenshot could not be saved ", 0) == 0; }

    CFrame m_Picture;
    std::string m_Folder;
};
} // namespace

TEST_F(TavolinScreenshot, TheLowestFreeNumberIsWrittenAndReportedWithItsName)
{
    // Taking 00 and 02 leaves a gap at 01. Counting the files would give 02 and going on from the
    // highest would give 03, so 01 shows that the lowest free number is sought.
    Touch("Tavolin Win Screen 00.jpg");
    Touch("Tavolin Win Screen 02.jpg");
    ASSERT_TRUE(m_pGame->SaveScreenshot("Tavolin Win Screen %02d.jpg", &m_Picture));
    const std::string Written = m_Folder + "/Tavolin Win Screen 01.jpg";
    ASSERT_TRUE(fs::exists(Written));
    std::ifstream File(Written, std::ios::binary);
    EXPECT_EQ(File.get(), 0xFF); // a JPEG
    EXPECT_EQ(File.get(), 0xD8);
    EXPECT_EQ(PanelLine(0), "Screenshot saved");
    // The file's name follows, word-wrapped to the panel.
    std::string Shown;
    for (u32 i = 1; i < GetMegOVision()->GetNumLines(); ++i)
        Shown += (i > 1 ? " " : "") + PanelLine(i);
    EXPECT_EQ(Shown, "Tavolin Win Screen 01.jpg");

    // Another pattern has its own numbering: none of its names is taken, so it starts at 00. A TGA
    // header is 18 bytes long, so a larger file holds more than the header.
    ASSERT_TRUE(m_pGame->SaveScreenshot("Tavolin Screen Shot %02d.TGA", &m_Picture));
    EXPECT_GT(fs::file_size(m_Folder + "/Tavolin Screen Shot 00.TGA"), 18u);
}

// A 32-bit screen keeps drawing bookkeeping in its alpha byte (0 over much of it); its picture is opaque all the same,
// in the screen's colours.
TEST_F(TavolinScreenshot, A32BitScreenGivesAnOpaqueTgaInTheScreensColours)
{
    CFrame Screen;
    ASSERT_TRUE(Screen.Create(37, 23, 32));
    auto PixelOf = [](CFrame& Frame, u32 x, u32 y) {
        // The row table counts in pixels, so x is added before the multiplication by the pixel
        // size. Taking the size from the frame lets the same lambda serve 24-bit and 32-bit
        // frames.
        return Frame.m_pBuffer + (static_cast<std::size_t>(Frame.m_pRowTable[y]) + x) * Frame.GetBytesPerPixel();
    };
    const u8 kAlphas[] = {0, 1, 128, 255};
    for (u32 y = 0; y < Screen.GetHeight(); ++y)
        for (u32 x = 0; x < Screen.GetWidth(); ++x)
        {
            u8* p = PixelOf(Screen, x, y);
            // Each channel follows x and y differently, so swapped channels or shifted rows change
            // the bytes. The first two stay below 256 (36 * 7 = 252, 22 * 11 = 242); the third
            // wraps at the far corner, 58 * 5 = 290 becoming 34.
            p[0] = static_cast<u8>(x * 7), p[1] = static_cast<u8>(y * 11), p[2] = static_cast<u8>((x + y) * 5);
            p[3] = kAlphas[(x + y) % 4];
        }
    ASSERT_TRUE(m_pGame->SaveScreenshot("Tavolin Screen Shot %02d.TGA", &Screen));

    std::ifstream In(m_Folder + "/Tavolin Screen Shot 00.TGA", std::ios::binary);
    const std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    ASSERT_GT(File.size(), 18u);
    // In a TGA header byte 16 is the pixel depth and the low four bits of byte 17 are the alpha
    // depth. A 24-bit file without alpha bits is opaque by its format, so the alpha check below is
    // passed over for it.
    const int Depth = static_cast<u8>(File[16]), AlphaBits = File[17] & 0x0F;
    CTGAFileIO Reader;
    CFrame Alpha;
    if (Depth != 24 || AlphaBits != 0)
    {
        // With an alpha channel, every pixel's alpha is full.
        ASSERT_EQ(Depth, 32);
        ASSERT_EQ(Reader.ReadFrame(&Alpha, reinterpret_cast<const u8*>(File.data()), static_cast<u32>(File.size()),
                                   "Shot.TGA", 32),
                  37);
        int Transparent = 0;
        for (u32 y = 0; y < Alpha.GetHeight(); ++y)
            for (u32 x = 0; x < Alpha.GetWidth(); ++x)
                Transparent += PixelOf(Alpha, x, y)[3] != 255;
        EXPECT_EQ(Transparent, 0) << "pixels not opaque";
    }
    CFrame Colours;
    // Reads the same bytes again at depth 24, whatever the file's own depth, so that just the
    // three colour bytes are compared. The answer is checked against the width, 37.
    ASSERT_EQ(Reader.ReadFrame(&Colours, reinterpret_cast<const u8*>(File.data()), static_cast<u32>(File.size()),
                               "Shot.TGA", 24),
              37);
    ASSERT_EQ(Colours.GetHeight(), Screen.GetHeight());
    int Differing = 0;
    for (u32 y = 0; y < Screen.GetHeight(); ++y)
        for (u32 x = 0; x < Screen.GetWidth(); ++x)
            Differing += std::memcmp(PixelOf(Colours, x, y), PixelOf(Screen, x, y), 3) != 0;
    EXPECT_EQ(Differing, 0) << "pixels not in the screen's colours";
}

TEST_F(TavolinScreenshot, NoFreeNumberAnotherPatternOrAnUnusableFolderAnswerFailure)
{
    // Takes 00 to 99, every number that fits the two digits of %02d; the next one would be written
    // as 100, which must not appear.
    for (int i = 0; i < 100; ++i)
    {
        char Name[64];
        std::snprintf(Name, sizeof Name, "Tavolin Screen Shot %02d.jpg", i);
        Touch(Name);
    }
    EXPECT_FALSE(m_pGame->SaveScreenshot("Tavolin Screen Shot %02d.jpg", &m_Picture));
    EXPECT_FALSE(Exists("Tavolin Screen Shot 100.jpg"));
    EXPECT_TRUE(ReportsFailure()) << PanelText();

    // The first pattern climbs out of the folder, the second has a conversion for which the call
    // supplies no string. Both must be refused, and the check after them shows that nothing landed
    // in the parent folder.
    EXPECT_FALSE(m_pGame->SaveScreenshot("../Tavolin Win Screen %02d.jpg", &m_Picture));
    EXPECT_FALSE(m_pGame->SaveScreenshot("%s %02d.jpg", &m_Picture));
    EXPECT_FALSE(fs::exists(PathOf("home/.local/share/Tavolin Win Screen 00.jpg")));

    // The user data folder cannot exist: its parent is a file.
    std::ofstream(PathOf("NotAFolder")) << "x";
    // A folder cannot be made beneath a regular file, whoever the user is. The remembered folder
    // has to be forgotten after the variable changes, so that the next save works from the new
    // path.
    setenv("XDG_DATA_HOME", PathOf("NotAFolder").c_str(), 1);
    HalForgetUserDataFolder();
    EXPECT_FALSE(m_pGame->SaveScreenshot("Tavolin Win Screen %02d.jpg", &m_Picture));
    EXPECT_TRUE(ReportsFailure()) << PanelText();
}

TEST_F(TavolinScreenshot, AReadOnlyUserDataFolderAnswersFailure)
{
    // Mode 0500 leaves reading and searching but takes writing away. Root may write all the same,
    // so access() decides whether the test can say anything.
    chmod(m_Folder.c_str(), 0500);
    if (access(m_Folder.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions are not enforced for this user (root)";
    EXPECT_FALSE(m_pGame->SaveScreenshot("Tavolin Win Screen %02d.jpg", &m_Picture));
    EXPECT_TRUE(ReportsFailure()) << PanelText();
}

// The screen of a completed round set waits for a key; only a set that awards a trophy keeps a picture of it.
TEST_F(TavolinScreenshot, TheCompletedGameScreenKeepsAWinPictureOnlyForATrophyAndAKeyEndsIt)
{
    ASSERT_TRUE(StartHeadlessVideo());
    GetScreenFrame()->SetFullScreenFlag(false);
    int Width = 800, Height = 600, Depth = 16;
    ASSERT_TRUE(SetScreenMode(Width, Height, Depth, 16));
    g_FrameList.Init("Frames", "Resources", 0);
    CFrame* pPicture = JNEW CFrame;
    pPicture->Create(64, 48, 16);
    pPicture->FillWithByte(0x33);
    g_FrameList.AddItem(pPicture, "Completed Game");
    CFrame* pSplash = JNEW CFrame;
    pSplash->Create(64, 48, 16);
    g_FrameList.AddItem(pSplash, "Splash");

    // Should the key not end a wait, a click does every 20 s, and the time taken shows it.
    std::atomic<bool> bDone{false};
    std::thread Watchdog([&bDone] {
        // 2000 rounds of 10 ms make the 20 s between clicks, while the short sleep lets the thread
        // notice bDone soon after it is set.
        for (int i = 1; !bDone; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (i % 2000 != 0) continue;
            SDL_Event Click;
            SDL_memset(&Click, 0, sizeof Click);
            Click.type = Click.button.type = SDL_MOUSEBUTTONDOWN;
            Click.button.button = SDL_BUTTON_LEFT;
            Click.button.state = SDL_PRESSED;
            SDL_PushEvent(&Click);
        }
    });
    // The round without a trophy must come first: the picture kept for the trophy stays in the
    // folder and would make the other check fail.
    for (const bool bTrophy : {false, true})
    {
        SCOPED_TRACE(bTrophy ? "trophy" : "no trophy");
        GetCurrentRoundSet()->m_bAwardTrophy = bTrophy;
        SDL_Event Key;
        SDL_memset(&Key, 0, sizeof Key);
        Key.type = Key.key.type = SDL_KEYDOWN;
        Key.key.state = SDL_PRESSED;
        Key.key.keysym.sym = SDLK_SPACE;
        Key.key.keysym.unicode = ' ';
        // The key is queued beforehand because ShowCompletedGame holds this thread until the wait
        // ends.
        ASSERT_EQ(SDL_PushEvent(&Key), 0);
        const auto Begin = std::chrono::steady_clock::now();
        GetWorld()->ShowCompletedGame();
        // A wait ended by the watchdog's click would last about 20 s, well past this limit.
        EXPECT_LT(std::chrono::steady_clock::now() - Begin, std::chrono::seconds(10));
        EXPECT_EQ(Exists("Tavolin Win Screen 00.jpg"), bTrophy);
    }
    // Has to be set before the join, since the loop in the thread ends on nothing else.
    bDone = true;
    Watchdog.join();
    GetCurrentRoundSet()->m_bAwardTrophy = false;
    g_FrameList.RemoveAll();
    // The test pushes key-downs without key-ups, so the shared keyboard state is reset for
    // whatever runs next.
    KeyboardState::Instance().Reset(true);
}
