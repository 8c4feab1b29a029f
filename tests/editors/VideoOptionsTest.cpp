// Tests of the screen settings applied at start-up and of the video options dialog.
#include "editors/VideoOptions.h"

#include "EditorTestClasses.h"
#include "platform/HalSettings.h"
#include "platform/CommandLine.h"
#include "shell/GameBase.h"
#include "foundation/Message.h"
#include "shell/ScreenFrame.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JSlider.h"
#include "shell/windows/JStatic.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace
{
// A game object that keeps the brightness of every gamma message it is handed.
class CGammaRecorder : public CGameBase
{
public:
    // The type is compared before the cast, because the static_cast checks nothing itself. Any
    // other message is answered with false and leaves the record untouched.
    bool HandleMessage(CMessage* pMessage) override
    {
        if (pMessage->GetType() != CChangedGammaMessage::s_Type) return false;
        m_Gammas.push_back(static_cast<CChangedGammaMessage*>(pMessage)->m_Gamma);
        return true;
    }
    // Kept in order of arrival, so the size also tells how many announcements were made.
    std::vector<float> m_Gammas;
};

// Reads the value as raw text, so a test can check the exact form written to the file, such as
// "1.500000", and not just the number it stands for.
std::string StoredText(const char* Name)
{
    char Buffer[64] = "(missing)";
    HalReadIniString(GetOptionsFile().GetFile(), "Options", Name, Buffer, sizeof(Buffer));
    return Buffer;
}

class VideoOptionsTest : public SheetTest
{
protected:
    // The windowed mode is stored after the base set-up, so that ApplyScreenSettings finds it when
    // a test calls it.
    void SetUp() override
    {
        SheetTest::SetUp();
        GetOptionsFile().WriteInt("Full Screen", 0);
    }
    // Command line, gamma and bit depth belong to the whole program, not to the fixture, so they
    // are put back here before the next test runs.
    void TearDown() override
    {
        SetCommandLineText("");
        GetScreenFrame()->SetGamma(1.0f);
        SetGameBitDepth(16);
        SheetTest::TearDown();
    }
    // Shows a surface of that layout as the screen while the dialog is built.
    CVideoOptions* BuildOver(int Bits, Uint32 Green)
    {
        // The green mask picks the 16-bit layout. 0x03E0 is five bits wide, so red sits right
        // above it at 0x7C00 (555); 0x07E0 is six bits wide and pushes red up to 0xF800 (565).
        const Uint32 Red = Bits == 16 ? (Green == 0x03E0 ? 0x7C00u : 0xF800u) : 0xFF0000u;
        const Uint32 Blue = Bits == 16 ? 0x001Fu : 0x0000FFu;
        SDL_Surface* pSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, Bits, Red, Green, Blue, 0);
        EXPECT_NE(pSurface, nullptr);
        SDL_Surface* pOld = GetScreenFrame()->GetSurface();
        // The surface is attached just while the constructor runs, which is when the dialog takes
        // its texts from it. The old surface must be back before this one is freed, or the frame
        // would keep a dangling pointer.
        GetScreenFrame()->AttachSurface(pSurface);
        CVideoOptions* pDialog = JNEW CVideoOptions(m_pScreen);
        GetScreenFrame()->AttachSurface(pOld);
        SDL_FreeSurface(pSurface);
        m_pScreen->AddChild(pDialog, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        return pDialog;
    }
};
} // namespace

// The slider spans brightness 1.0 to 1.5 in 100 steps, so 1.25 shows as 50. Stored values outside
// that span still reach the screen unchanged (0.8 and 2.0); it is the slider that stops at its
// ends. An infinite value falls back to 1.0.
TEST_F(VideoOptionsTest, SliderShowsTheStoredBrightnessWithinItsRange)
{
    if (!m_bHasFont) GTEST_SKIP() << "no font";
    const struct
    {
        const char* Stored;
        float Screen;
        int Shown;
    } Cases[] = {{"1.25", 1.25f, 50}, {"0.8", 0.8f, 0}, {"2.0", 2.0f, 100}, {"inf", 1.0f, 0}, {"1.5", 1.5f, 100}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Stored);
        // Written as text, since a case like "inf" has to get into the file exactly as spelled.
        HalWriteIniString(GetOptionsFile().GetFile(), "Options", "Screen Brightness", Case.Stored);
        ASSERT_TRUE(ApplyScreenSettings(1));
        EXPECT_FLOAT_EQ(GetScreenFrame()->GetGamma(), Case.Screen);
        CVideoOptions* pDialog = BuildOver(16, 0x07E0);
        EXPECT_EQ(pDialog->GetBrightnessSlider()->GetValue(), Case.Shown);
        pDialog->Destroy();
    }
}

// Each step of the slider adds 0.005 to 1.0: 100 gives 1.5 and 40 gives 1.2.
TEST_F(VideoOptionsTest, MovingTheSliderStoresAppliesAndAnnouncesTheBrightness)
{
    if (!m_bHasFont) GTEST_SKIP() << "no font";
    // Nothing registers this object by hand; it has to exist before the slider moves to be handed
    // the messages.
    CGammaRecorder Game;
    CVideoOptions* pDialog = BuildOver(16, 0x07E0);
    pDialog->GetBrightnessSlider()->SetValue(100, 0);
    EXPECT_EQ(StoredText("Screen Brightness"), "1.500000");
    EXPECT_FLOAT_EQ(GetScreenFrame()->GetGamma(), 1.5f);
    // One move must give exactly one message, so the size is checked before the element is read.
    ASSERT_EQ(Game.m_Gammas.size(), 1u);
    EXPECT_FLOAT_EQ(Game.m_Gammas[0], 1.5f);
    pDialog->GetBrightnessSlider()->SetValue(40, 0);
    ASSERT_EQ(Game.m_Gammas.size(), 2u);
    EXPECT_FLOAT_EQ(Game.m_Gammas[1], 1.2f);
    pDialog->GetDoneButton()->Click();
    EXPECT_TRUE(pDialog->IsCloseRequested());
}

TEST_F(VideoOptionsTest, InfoPageTellsThePixelLayoutOnlyInSixteenBitModes)
{
    if (!m_bHasFont) GTEST_SKIP() << "no font";
    CVideoOptions* p565 = BuildOver(16, 0x07E0);
    ASSERT_NE(p565->GetPixelFormatText(), nullptr);
    EXPECT_STREQ(p565->GetPixelFormatText()->GetTextChars(), "565");
    EXPECT_STREQ(p565->GetBackBufferText()->GetTextChars(), "0 In System memory");
    // The option is read when a dialog is built, so it must be stored before the 555 one. It stays
    // on for the 32-bit dialog, which has no pixel format text all the same.
    GetOptionsFile().WriteInt("Use Legacy Color Mode", 1);
    CVideoOptions* p555 = BuildOver(16, 0x03E0);
    ASSERT_NE(p555->GetPixelFormatText(), nullptr);
    EXPECT_STREQ(p555->GetPixelFormatText()->GetTextChars(), "555 Legacy Mode");
    CVideoOptions* p32 = BuildOver(32, 0x00FF00);
    EXPECT_EQ(p32->GetPixelFormatText(), nullptr);
    EXPECT_STREQ(p32->GetBackBufferText()->GetTextChars(), "0 In System memory");
}

// An unknown depth on the command line, such as 17, leaves the stored 32 in force, while 24 is
// recognised but refused and gives 16 even over a stored 32.
TEST_F(VideoOptionsTest, StartUpWritesTheSizeBackAndRemembersOnlyTheDepthsItDraws)
{
    const struct
    {
        int StoredDepth; // 0: none stored
        const char* CommandLine;
        int Remembered;
    } Cases[] = {{0, "", 16},
                 {32, "", 32},
                 {12, "", 16},
                 {0, "/ScreenBitDepth 32", 32},
                 {32, "/ScreenBitDepth 17", 32},
                 {0, "/ScreenBitDepth many", 16},
                 // The depths whose pictures the game cannot draw are refused: 16 bits stand in.
                 {24, "", 16},
                 {32, "/ScreenBitDepth 24", 16},
                 {0, "/ScreenWidth 1024 /ScreenHeight 768 /ScreenBitDepth 8", 16}};
    int Number = 0;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.CommandLine);
        // A new file for each case keeps the depth and size written by one case out of the next.
        // The windowed mode must be stored again, as the one from SetUp is in another file.
        GetOptionsFile().SetFile(("./Video" + std::to_string(++Number) + ".CFG").c_str(), "Options");
        GetOptionsFile().WriteInt("Full Screen", 0);
        if (Case.StoredDepth) GetOptionsFile().WriteInt("Screen Bit Depth", Case.StoredDepth);
        SetCommandLineText(Case.CommandLine);
        ASSERT_TRUE(ApplyScreenSettings(1));
        EXPECT_EQ(GetRememberedScreenDepth(), Case.Remembered);
        // The remembered depth and the drawing depth are separate: the game draws in 16 bits even
        // where 32 is remembered.
        EXPECT_EQ(GetGameBitDepth(), 16);
        EXPECT_EQ(GetScreenFrame()->GetWidth(), 800u);
        EXPECT_EQ(GetScreenFrame()->GetHeight(), 600u);
        EXPECT_FALSE(GetScreenFrame()->IsFullScreen());
        // The new file held no size, so reading 800 instead of the default -1 proves that start-up
        // wrote it.
        EXPECT_EQ(GetOptionsFile().ReadInt("Screen Width", -1), 800);
        EXPECT_EQ(GetOptionsFile().ReadInt("Screen Height", -1), 600);
    }
    GetOptionsFile().SetFile(HalGetDefaultOptionsFileName().GetpChars(), "Options");
}
