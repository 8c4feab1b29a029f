// Tests of the packed content: the built Data.ZIP mounted as the program mounts it, and every asset the game's
// start-up insists on found and loaded through the engine's own lists (music, sounds, frames and their overlay
// options, sequences, fonts, the skin theme), looking as drawn.
#include "blit/BlitType.h"
#include "bricks/BrickLayerGantry.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "shell/FrameOverlayOptions.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/Sequence.h"
#include "object/ObjectArray.h"
#include "program/Tavolin.h"
#include "shell/windows/AlphaSkinData.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JWindowAlphaTheme.h"
#include "shell/windows/SkinBorder.h"
#include "sound/Jukebox.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sound/SoundReader.h"
#include "support/HeadlessVideo.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The cursors the game registers by name at start-up.
const char* const kCursors[] = {
    "MouseCursor",           "Text Cursor",
    "Set X Cursor",          "Set Y Cursor",
    "Set XY Cursor",         "Can Move Cursor",
    "Moving Cursor",         "Can Move X Cursor",
    "Moving X Cursor",       "Can Move Y Cursor",
    "Moving Y Cursor",       "Can Resize Cursor",
    "Resizing Cursor",       "Can Resize Other Cursor",
    "Resizing Other Cursor", "Page Up Cursor",
    "Page Down Cursor",      "Page Left Cursor",
    "Page Right Cursor",
};

// Only the font faces are loaded for every test. Each test initialises the lists it reads, and
// TearDown empties all five lists whether or not the test filled them.
class PackedContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        LoadFontFaceList();
    }
    void TearDown() override
    {
        GetSkinThemeList()->RemoveAll();
        g_SequenceList.RemoveAll();
        g_FrameOverlayOptionsList.RemoveAll();
        g_FrameList.RemoveAll();
        g_FontList.RemoveAll();
        MountedContent::TearDown();
    }
    static void InitFrameAndFontLists()
    {
        g_FontList.Init("Fonts", "Resources|Fonts", 0);
        g_FrameList.Init("Frames", "Resources", 0);
    }
    // The whole PCM data of a sound file, 16-bit samples, with its format.
    static std::vector<short> Decode(const char* Path, CSoundFormat* pFormat)
    {
        // Without a reader the result is empty and *pFormat stays as the caller passed it.
        std::unique_ptr<CSoundReader> pReader(CreateSoundReader(Path, 0));
        std::vector<short> Samples;
        if (!pReader) return Samples;
        *pFormat = pReader->GetFormat();
        // The size is in bytes and a sample takes two, so 176400 bytes make room for 88200
        // samples. The buffer gets its full size first because the reads below write straight into
        // it.
        Samples.resize(static_cast<std::size_t>(pReader->GetDataSize()) / 2);
        const int Bytes = static_cast<int>(Samples.size() * 2);
        int Done = 0;
        // One read may deliver less than was asked for, so the loop carries on from Done until the
        // buffer is full or a read returns nothing or an error.
        while (Done < Bytes)
        {
            const int Read = pReader->Read(reinterpret_cast<char*>(Samples.data()) + Done, Bytes - Done);
            if (Read <= 0) break;
            Done += Read;
        }
        // Cuts off the part that was not filled; its zeros would otherwise lengthen the result of
        // Seconds. An odd last byte is dropped: 1001 bytes read leave 500 samples.
        Samples.resize(static_cast<std::size_t>(Done) / 2);
        return Samples;
    }
};

// The samples of the channels are interleaved, so the count is divided by the channels as well as
// the rate: 2646000 samples in stereo at 44100 Hz last 30 seconds. Both values must be non-zero,
// so Format has to come from a successful Decode.
double Seconds(const std::vector<short>& Samples, const CSoundFormat& Format)
{
    return static_cast<double>(Samples.size()) / Format.Channels / Format.SamplesPerSecond;
}

// An empty vector gives 0, so a lower bound on the peak also catches a file that yielded no
// samples.
short Peak(const std::vector<short>& Samples)
{
    short Max = 0;
    for (short s : Samples)
        Max = std::max<short>(Max, static_cast<short>(std::abs(s)));
    return Max;
}
} // namespace

// The theme is decoded once, and its length, level and join are judged from the same samples. The
// other pieces are opened only to compare their formats.
TEST_F(PackedContent, TheThemeIsAnAudibleLoopOfTwentyToFortySecondsThatJoinsWithoutAClickAtTheRateOfAllMusic)
{
    // Set before Init, so that the choice of driver is in place when the device starts.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
    CJukeBox::Instance();
    CSoundFileList* pMusic = CJukeBox::GetpPlayList();
    const int Theme = pMusic->Find("Theme.ogg", -1);
    ASSERT_GE(Theme, 0);
    ASSERT_NE(pMusic->GetPlayableFilePath(Theme), nullptr);
    CSoundFormat Format;
    const std::vector<short> Samples = Decode(pMusic->GetPlayableFilePath(Theme), &Format);
    // An ASSERT because the join check below relies on stereo: it steps two samples at a time and
    // reads exactly two channels.
    ASSERT_EQ(Format.Channels, 2);
    // Every piece of music has the theme's rate and layout: the music mixer cross-fades only between such pieces.
    for (int i = 0; i < static_cast<int>(pMusic->GetNumItems()); ++i)
    {
        // The loop covers the whole play list, so the start jingle Intro.wav must have the theme's
        // rate and layout too.
        std::unique_ptr<CSoundReader> pPiece(CreateSoundReader(pMusic->GetPlayableFilePath(i), 0));
        ASSERT_NE(pPiece, nullptr) << pMusic->GetItemName(i);
        EXPECT_EQ(pPiece->GetFormat().SamplesPerSecond, Format.SamplesPerSecond) << pMusic->GetItemName(i);
        EXPECT_EQ(pPiece->GetFormat().Channels, Format.Channels) << pMusic->GetItemName(i);
    }
    EXPECT_GE(Seconds(Samples, Format), 20.0);
    EXPECT_LE(Seconds(Samples, Format), 40.0);
    // Music is a bed under the effects: clearly audible, yet well below them.
    EXPECT_GT(Peak(Samples), 8000) << "mastered loud enough";
    // 16384 is half of the 16-bit full scale, about 6 dB below it. With the line above, the peak
    // has to lie between 8001 and 16383.
    EXPECT_LT(Peak(Samples), 16384) << "mastered to sit under the effects";

    // The step from the last sample to the first is no larger than the steps the music takes anyway.
    std::vector<int> Steps;
    // In interleaved stereo the sample two places back is the same channel's previous one. As i
    // stays even, the steps come from the first channel alone, and they serve as the yardstick for
    // both.
    for (std::size_t i = 2; i < Samples.size(); i += 2)
        Steps.push_back(std::abs(Samples[i] - Samples[i - 2]));
    std::sort(Steps.begin(), Steps.end());
    // Takes the 99th percentile instead of the maximum, so a few rare leaps in the music can't
    // loosen the limit. Of 1000 sorted steps this is index 990, with nine steps after it.
    const int Typical = Steps[Steps.size() * 99 / 100];
    // Compares the first and last sample of each channel. With 1000 samples, channel 0 compares
    // samples 0 and 998, and channel 1 compares 1 and 999.
    for (int c = 0; c < 2; ++c)
        EXPECT_LE(std::abs(Samples[static_cast<std::size_t>(c)] - Samples[Samples.size() - 2 + c]), Typical)
            << "channel " << c;
}

TEST_F(PackedContent, TheStartJingleIsInThePlayListAndThePauseChimeInTheSoundList)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
    CJukeBox::Instance();
    CSoundFileList* pMusic = CJukeBox::GetpPlayList();
    const int Intro = pMusic->Find("Intro.wav", -1);
    ASSERT_GE(Intro, 0) << "the start sound is looked up in the jukebox's play list";
    CSoundFormat Format;
    const std::vector<short> Jingle = Decode(pMusic->GetPlayableFilePath(Intro), &Format);
    EXPECT_GE(Seconds(Jingle, Format), 1.5);
    EXPECT_LE(Seconds(Jingle, Format), 5.0);
    EXPECT_GT(Peak(Jingle), 8000);
    EXPECT_LT(Peak(Jingle), 16384) << "at the level of the music";

    // The chime is looked up in the sound list, which is separate from the jukebox's play list and
    // has to be loaded on its own.
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    const int Timeout = g_SoundList.Find("Timeout.wav", -1);
    ASSERT_GE(Timeout, 0);
    // This checks loading through the list itself, by its loaded flag and data size. The Decode
    // further down opens the file again with a reader of its own to measure it.
    g_SoundList.PreloadByName("Timeout.wav");
    EXPECT_TRUE(g_SoundList.IsItemLoaded(Timeout));
    EXPECT_GT(g_SoundList.GetItemDataSize(Timeout), 0);
    CJString Path;
    g_SoundList.GetItemFullPath(Timeout, &Path);
    // Decode overwrites Format, so the length below is worked out with the chime's own rate and
    // channels, not the jingle's.
    const std::vector<short> Chime = Decode(Path.GetpChars(), &Format);
    EXPECT_LE(Seconds(Chime, Format), 2.0);
    // The chime has to peak above 20000 while the jingle has to stay below 16384, so the chime is
    // the louder of the two.
    EXPECT_GT(Peak(Chime), 20000);
}

TEST_F(PackedContent, TheSplashFrameIsTheWholeScreenWithItsOverlayOptionsAndABlackFootForTheSpinner)
{
    InitFrameAndFontLists();
    g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
    EXPECT_EQ(g_FrameList.Find("!None", -1), 0) << "skins take the first frame for none";
    const int Splash = g_FrameList.Find("Splash", -1);
    ASSERT_GE(Splash, 0);
    CFrame* pSplash = g_FrameList.GetItem(Splash);
    ASSERT_NE(pSplash, nullptr);
    EXPECT_EQ(pSplash->GetWidth(), 800u);
    EXPECT_EQ(pSplash->GetHeight(), 600u);
    EXPECT_EQ(pSplash->GetXOffset(), 0);
    EXPECT_EQ(pSplash->GetYOffset(), 0);
    // Probes the middle column ten rows above the bottom edge, where pixel value 0 is black. The
    // next probe, higher up at row 100, must not be black, so a picture that is blank throughout
    // fails.
    EXPECT_EQ(pSplash->GetPixel(400, 590), 0u) << "the foot is black";
    EXPECT_NE(pSplash->GetPixel(400, 100), 0u);
    // A frame and its overlay options are tied together by having the same name in two separate
    // lists, so renaming one means renaming the other.
    const int Options = g_FrameOverlayOptionsList.Find("Splash", -1);
    ASSERT_GE(Options, 0);
    EXPECT_NE(g_FrameOverlayOptionsList.GetItem(Options), nullptr);
}

// While the game loads, the spinner turns over the splash's foot beside its loading words: on the black, covering none
// of the words' pixels.
TEST_F(PackedContent, TheLoadingSpinnerStandsBesideTheSplashsWordsOnItsBlackFoot)
{
    InitFrameAndFontLists();
    g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
    g_SequenceList.Init("Sequences", "Resources", 0);
    CGeneralObjectArray* pObjects = CGeneralObjectArray::Instance();
    pObjects->Init("General Objects", "Resources", 0);
    // The object array holds objects of different classes. The dynamic_cast gives null for one of
    // another class, so a wrong type stops at the assert below instead of having its fields
    // misread.
    auto* pFeedback = dynamic_cast<CLoadingFeedbackDisplayOptions*>(
        pObjects->GetItem(pObjects->Find("Loading Feedback Display Options", -1)));
    ASSERT_NE(pFeedback, nullptr);
    ASSERT_GE(pFeedback->m_Sequence, 0);
    CSequence* pSpinner = g_SequenceList.GetItem(pFeedback->m_Sequence);
    ASSERT_NE(pSpinner, nullptr);
    CFrame* pSpinnerFrame = pSpinner->GetFrame(0);
    ASSERT_NE(pSpinnerFrame, nullptr);
    // Frame 0 stands for the whole loop, since the spinner's own test requires 32 x 32 pixels and
    // no offset of every frame. The right and bottom edges are exclusive: a spinner at x 100
    // covers columns 100 to 131.
    const CRect Spinner(pFeedback->m_X, pFeedback->m_Y, pFeedback->m_X + static_cast<int>(pSpinnerFrame->GetWidth()),
                        pFeedback->m_Y + static_cast<int>(pSpinnerFrame->GetHeight()));

    // The splash as its slide shows it: the picture with its overlays drawn over it.
    CFrame Splash;
    // Works on a copy because DrawOverlays paints into the frame it is given, and the splash held
    // by the list should stay without the words.
    Splash.CopyFrom(g_FrameList.GetItem(g_FrameList.Find("Splash", -1)));
    ASSERT_EQ(Splash.GetWidth(), 800u);
    // The foot runs from row 548 to row 599. Its top row is checked before the overlays are drawn;
    // after that, a pixel in the foot that isn't black is taken to belong to the words.
    const u32 FootTop = 548;
    for (u32 x = 0; x < Splash.GetWidth(); ++x)
        ASSERT_EQ(Splash.GetPixel(static_cast<int>(x), static_cast<int>(FootTop)), 0u) << "the foot is black at " << x;
    g_FrameOverlayOptionsList.GetItem(g_FrameOverlayOptionsList.Find("Splash", -1))->DrawOverlays(&Splash, nullptr);
    // The rectangle starts inside out, with left at 800 and right at 0, so the first pixel found
    // sets all four edges. If the foot has no words, left stays greater than right and the assert
    // after the loops fails.
    CRect Words(800, 600, 0, 0);
    int Covered = 0;
    for (int y = static_cast<int>(FootTop); y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (Splash.GetPixel(x, y) != 0)
            {
                // One is added on the right and at the bottom to keep those edges exclusive: a
                // lone pixel at (300, 560) gives left 300, right 301, top 560 and bottom 561.
                Words = CRect(std::min<int>(Words.left, x), std::min<int>(Words.top, y),
                              std::max<int>(Words.right, x + 1), std::max<int>(Words.bottom, y + 1));
                // Adds one for each pixel of the words inside the spinner's square. The full
                // square counts, not just its lit dots, because the spinner's frames are opaque
                // and their black would hide the words as well.
                Covered += x >= Spinner.left && x < Spinner.right && y >= Spinner.top && y < Spinner.bottom;
            }
    ASSERT_LT(Words.left, Words.right) << "no words on the foot";
    EXPECT_EQ(Covered, 0) << "the spinner covers " << Covered << " of the words' pixels";
    EXPECT_GE(Spinner.top, static_cast<int>(FootTop)) << "the spinner's black square stands over the picture";
    EXPECT_LE(Spinner.bottom, 600);
    // Beside the words: on their line, a little apart.
    EXPECT_LT(Spinner.top, Words.top);
    // Together with the line above, the spinner has to reach beyond the words at both top and
    // bottom, so the words lie within its height.
    EXPECT_GT(Spinner.bottom, Words.bottom);
    // The spinner may stand on either side, so the smaller of the two gaps counts. With the
    // spinner ending at 332 and the words starting at 340 the gap is 8, which is under the limit
    // of 16.
    EXPECT_LT(std::min(std::abs(Spinner.right - Words.left), std::abs(Words.right - Spinner.left)), 16);
    // The fixture's TearDown does not empty the object array, so a test that fills it also clears
    // it.
    pObjects->RemoveAll();
}

// Goes through the lists by index, so items that no other test names are covered too. Failures are
// collected with EXPECT, except for a null sequence, which would be dereferenced on the next line.
TEST_F(PackedContent, EveryItemOfTheListsAPackagedInstallPreloadsBuilds)
{
    InitFrameAndFontLists();
    g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
    g_SequenceList.Init("Sequences", "Resources", 0);
    for (int i = 0; i < static_cast<int>(g_FontList.GetNumItems()); ++i)
        EXPECT_NE(g_FontList.GetItem(i), nullptr) << g_FontList.GetItemName(i);
    for (int i = 0; i < static_cast<int>(g_FrameList.GetNumItems()); ++i)
        EXPECT_NE(g_FrameList.GetItem(i), nullptr) << g_FrameList.GetItemName(i);
    for (int i = 0; i < static_cast<int>(g_FrameOverlayOptionsList.GetNumItems()); ++i)
        EXPECT_NE(g_FrameOverlayOptionsList.GetItem(i), nullptr) << g_FrameOverlayOptionsList.GetItemName(i);
    for (int i = 0; i < static_cast<int>(g_SequenceList.GetNumItems()); ++i)
    {
        CSequence* pSequence = g_SequenceList.GetItem(i);
        ASSERT_NE(pSequence, nullptr) << g_SequenceList.GetItemName(i);
        EXPECT_GE(pSequence->GetTotalFrames(), 1u) << g_SequenceList.GetItemName(i);
    }
    // The 19 cursors and the loading spinner make at least 20 sequences. The bound also keeps an
    // empty sequence list from passing, since the loop above would then check nothing.
    EXPECT_GE(g_SequenceList.GetNumItems(), std::size(kCursors) + 1);
}

TEST_F(PackedContent, EveryCursorIsASequenceWithAFrameAndThePointersHotSpotIsItsTip)
{
    g_SequenceList.Init("Sequences", "Resources", 0);
    for (const char* Name : kCursors)
    {
        const int Index = g_SequenceList.Find(Name, -1);
        ASSERT_GE(Index, 0) << Name;
        CSequence* pSequence = g_SequenceList.GetItem(Index);
        ASSERT_NE(pSequence, nullptr) << Name;
        ASSERT_GE(pSequence->GetTotalFrames(), 1u) << Name;
        CFrame* pFrame = pSequence->GetFrame(0);
        ASSERT_NE(pFrame, nullptr) << Name;
        CRect Rect;
        // The rectangle is relative to the drawing position and includes the frame's offset, so it
        // shows where the hot spot lies. A cursor 24 pixels wide and centred on the mouse runs
        // from -12 to 12.
        pFrame->GetRect(&Rect);
        EXPECT_GE(Rect.Width(), 8) << Name;
        EXPECT_LE(Rect.Width(), 32) << Name;
        // The name is wrapped in a std::string so that the text is compared; == on two const char
        // pointers would compare addresses.
        if (std::string(Name) == "MouseCursor")
        {
            // Drawn at the mouse position, the tip is the pixel under it.
            EXPECT_GE(Rect.left, 0);
            EXPECT_LE(Rect.left, 1);
            EXPECT_GE(Rect.top, 0);
            EXPECT_LE(Rect.top, 1);
        }
        else
        {
            // The others are centred on the mouse position.
            EXPECT_LT(Rect.left, -4) << Name;
            EXPECT_GT(Rect.right, 4) << Name;
            EXPECT_LT(Rect.top, -4) << Name;
            EXPECT_GT(Rect.bottom, 4) << Name;
        }
    }
}

TEST_F(PackedContent, TheLoadingSpinnerIsAnOpaqueUncompressedLoopDrawnFromItsTopLeftCorner)
{
    g_SequenceList.Init("Sequences", "Resources", 0);
    const int Index = g_SequenceList.Find("Loading Spinner", -1);
    ASSERT_GE(Index, 0);
    // Checks the exact spelling, upper and lower case included, whatever rule Find uses to match
    // names.
    EXPECT_STREQ(g_SequenceList.GetItemName(Index), "Loading Spinner");
    CSequence* pSpinner = g_SequenceList.GetItem(Index);
    ASSERT_NE(pSpinner, nullptr);
    ASSERT_EQ(pSpinner->GetTotalFrames(), 12u);
    // Twelve frames at 15 a second make one turn last 0.8 seconds, so changing either number alone
    // changes the speed of the turn.
    EXPECT_FLOAT_EQ(pSpinner->GetFramesPerSecond(), 15.f);
    std::vector<u32> Heads;
    for (u32 i = 0; i < pSpinner->GetTotalFrames(); ++i)
    {
        CFrame* pFrame = pSpinner->GetFrame(i);
        ASSERT_NE(pFrame, nullptr);
        EXPECT_EQ(pFrame->GetWidth(), 32u);
        EXPECT_EQ(pFrame->GetHeight(), 32u);
        EXPECT_EQ(pFrame->GetXOffset(), 0);
        EXPECT_EQ(pFrame->GetYOffset(), 0);
        // Drawn straight onto the screen with a copy: no run-length form.
        EXPECT_EQ(pFrame->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS, 0u);
        EXPECT_EQ(pFrame->GetPixel(0, 0), 0u) << "the corners are the splash's black";
        // Takes the same pixel near the top centre from each frame. The value from frame 0 must
        // then occur exactly once among the twelve; a spinner that stands still would give a count
        // of 12 and fail.
        Heads.push_back(pFrame->GetPixel(16, 5));
    }
    // The bright head passes the top dot once a turn.
    EXPECT_EQ(std::count(Heads.begin(), Heads.end(), Heads[0]), 1);
}

TEST_F(PackedContent, TheFontsRenderTheirLettersOverTheDefaultFace)
{
    InitFrameAndFontLists();
    struct SExpected
    {
        const char* Name;
        int PointSize;
    };
    for (const SExpected& Font :
         {SExpected{"Small Blue", 10}, SExpected{"Megovision", 22}, SExpected{"OCR Monospaced Numbers", 13}})
    {
        const int Index = g_FontList.Find(Font.Name, -1);
        // Index 0 is refused here, unlike in the other look-ups, so a font moved to the front of
        // the list fails even though it is found.
        ASSERT_GT(Index, 0) << Font.Name << " (the first font stands for the window's own in skins)";
        CFont* pFont = g_FontList.GetItem(Index);
        ASSERT_NE(pFont, nullptr) << Font.Name;
        EXPECT_EQ(pFont->GetPointSize(), Font.PointSize) << Font.Name;
        EXPECT_GT(pFont->GetHeight(), 0) << Font.Name;
        // One letter and one digit are tried in each font. A glyph must be more than two pixels
        // wide, so an empty or sliver-thin one fails.
        for (char Letter : {'A', '8'})
        {
            CFrame* pLetter = pFont->GetLetter(Letter);
            ASSERT_NE(pLetter, nullptr) << Font.Name << " " << Letter;
            EXPECT_GT(pLetter->GetWidth(), 2u) << Font.Name << " " << Letter;
        }
    }
    // The digits of the score font share one width.
    CFont* pNumbers = g_FontList.GetItem(g_FontList.Find("OCR Monospaced Numbers", -1));
    // C++ guarantees that the characters '0' to '9' follow one another, so the loop meets each
    // digit once. With equal widths a number keeps its place on the screen while its digits
    // change.
    for (char Digit = '0'; Digit <= '9'; ++Digit)
        EXPECT_EQ(pNumbers->GetLetterWidth(static_cast<unsigned>(Digit)), pNumbers->GetLetterWidth('0')) << Digit;
}

// The first half checks what the theme refers to: font, texture, frames and borders. The second
// half draws a window with that theme into a frame in memory and reads single pixels back.
TEST_F(PackedContent, TheSkinThemeNamesItsPiecesAndPaintsARoundedLitPanel)
{
    InitFrameAndFontLists();
    CSkinThemeList* pThemes = GetSkinThemeList();
    pThemes->Init("Skin Themes", "Resources", 0);
    const int Index = pThemes->Find("Tavolin", -1);
    ASSERT_GE(Index, 0);
    CSkinTheme* pTheme = pThemes->GetItem(Index);
    // The class is checked before the static_cast below, which does no check itself; using an
    // object of another class through it would be undefined behaviour. The border is handled the
    // same way.
    ASSERT_TRUE(pTheme && pTheme->IsA(CJWindowAlphaTheme::SGetClassInfo()));
    CAlphaSkinData* pOptions = static_cast<CJWindowAlphaTheme*>(pTheme)->GetOptions();
    ASSERT_NE(pOptions, nullptr);
    // Compares pointers, so the theme must refer to the very font object the list holds, not to
    // another one that looks the same.
    EXPECT_EQ(pOptions->GetWindowHeadingFont(), g_FontList.GetItem(g_FontList.Find("Megovision", -1)));
    ASSERT_TRUE(pOptions->m_pWindowBorder && pOptions->m_pWindowBorder->IsA(CAlphaSkinBorder::SGetClassInfo()));
    auto* pBorder = static_cast<CAlphaSkinBorder*>(pOptions->m_pWindowBorder);
    EXPECT_NE(GetSkinTexture(pBorder->m_BackgroundTexture), nullptr) << "a texture the wrapping blit can tile";
    for (s32 Piece :
         {pBorder->m_TopLeftAlpha, pBorder->m_TopRightAlpha, pBorder->m_BottomLeftAlpha, pBorder->m_BottomRightAlpha,
          pBorder->m_TopLeftHighlight, pBorder->m_TopCenterHighlight, pBorder->m_TopRightHighlight,
          pBorder->m_CenterLeftHighlight, pBorder->m_CenterRightHighlight, pBorder->m_BottomLeftHighlight,
          pBorder->m_BottomCenterHighlight, pBorder->m_BottomRightHighlight})
        EXPECT_NE(GetSkinFrame(Piece), nullptr) << "piece " << Piece;
    for (s32 Piece : {pBorder->m_SpecialTopRightHighlight, pBorder->m_TopCenterDecal, pBorder->m_BottomCenterDecal,
                      pBorder->m_LeftCenterDecal, pBorder->m_RightCenterDecal})
        EXPECT_EQ(GetSkinFrame(Piece), nullptr) << "left out: none";
    EXPECT_NE(pOptions->m_pHoverButtonBorder, nullptr);
    EXPECT_NE(pOptions->m_pPressedButtonBorder, nullptr);

    // A frame window at (20, 20), 200 x 120, over a grey screen.
    ASSERT_TRUE(StartHeadlessVideo());
    CFrame Screen;
    // The frame leaves a margin of 20 pixels on each side of the window, whose corner pixels are
    // therefore (20, 20) and (219, 139).
    Screen.Create(240, 160, 16);
    const CColor Grey(100, 100, 100, 255);
    Screen.Fill(Grey);
    CJWindow::SetDefaultFont(g_FontList.GetItem(g_FontList.Find("OCR Monospaced Numbers", -1)));
    auto* pScreen = new (__FILE__, __LINE__) CScreenWindow(&Screen, nullptr);
    pScreen->SetSkinTheme(pTheme);
    auto* pWindow = new (__FILE__, __LINE__) CJFrameWindow(pScreen, CJString(""));
    pScreen->AddChild(pWindow, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    pWindow->SetPositionAndSize(20, 20, 200, 120);
    pScreen->Draw(&Screen);
    struct SRgb
    {
        int Red, Green, Blue;
    };
    // A 16-bit pixel holds five bits of red, six of green and five of blue. Each is scaled to 0 to
    // 255, so the channels can be compared: a blue of 31 becomes 255. One step of blue is worth
    // about 8, so a margin of 40 spans roughly five steps.
    auto Colour = [&Screen](int x, int y) {
        const u32 p = Screen.GetPixel(x, y);
        return SRgb{static_cast<int>((p >> 11) & 31) * 255 / 31, static_cast<int>((p >> 5) & 63) * 255 / 63,
                    static_cast<int>(p & 31) * 255 / 31};
    };
    // Compared with the 16-bit form of the grey, because a channel value of 100 can't be stored
    // exactly in five or six bits.
    EXPECT_EQ(Screen.GetPixel(20, 20), Grey.m_Color16) << "the rounded corners leave the screen showing";
    EXPECT_EQ(Screen.GetPixel(219, 139), Grey.m_Color16);
    EXPECT_NE(Screen.GetPixel(25, 25), Grey.m_Color16);
    // (120, 80) is the centre of the window, 100 pixels right of and 60 below its top left corner.
    // Its colour is the reference for the four edges below.
    const SRgb Panel = Colour(120, 80);
    EXPECT_GT(Panel.Blue, Panel.Red + 30) << "a deep blue panel";
    // A rim two pixels wide.
    for (int i = 0; i < 2; ++i)
    {
        // i moves inwards from each edge: rows 20 and 21 at the top, columns 219 and 218 at the
        // right. The probes sit at the middle of each side, clear of the rounded corners.
        EXPECT_GT(Colour(120, 20 + i).Blue, Panel.Blue + 60) << "lit along the top";
        EXPECT_GT(Colour(20 + i, 80).Blue, Panel.Blue + 40) << "and the left";
        EXPECT_LT(Colour(219 - i, 80).Blue, Panel.Blue - 40) << "shaded along the right";
        EXPECT_LT(Colour(120, 139 - i).Blue, Panel.Blue - 40) << "and the bottom";
    }
    // Has to run while the local Screen still exists, because the screen window was created on it.
    pScreen->Destroy();
    // The default font came from g_FontList, which TearDown empties. Clearing it here keeps
    // CJWindow from holding on to a font that has been removed.
    CJWindow::SetDefaultFont(nullptr);
}

TEST_F(PackedContent, TheBrickLayerItsSequencesTheRoundSoundsAndTheEndScreensAreFound)
{
    InitFrameAndFontLists();
    g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
    g_SequenceList.Init("Sequences", "Resources", 0);
    for (const char* Name :
         {"Brick Layer/Left Gears", "Brick Layer/Right Gears", "Brick Layer/Bar", "Brick Layer/Carriage"})
    {
        CSequence* pSequence = g_SequenceList.GetItem(g_SequenceList.Find(Name, -1));
        ASSERT_NE(pSequence, nullptr) << Name;
        EXPECT_GT(pSequence->GetTotalFrames(), 0u) << Name;
        EXPECT_NE(pSequence->GetFrameAtFraction(0.5f), nullptr) << Name;
    }
    CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
    CObject* pObject =
        CGeneralObjectArray::Instance()->GetItem(CGeneralObjectArray::Instance()->Find("Brick Layer", -1));
    ASSERT_NE(pObject, nullptr);
    // The class check comes before the cast that reads the carriage step. Eight frames at 16 a
    // second last half a second, and the expected step works out at 1/30, so thirty steps add up
    // to 1.
    ASSERT_TRUE(pObject->IsA(CBrickLayerGantryPloter::SGetClassInfo()));
    // Setting a brick takes the carriage's eight frames at 16 a second.
    EXPECT_FLOAT_EQ(static_cast<CBrickLayerGantryPloter*>(pObject)->GetCarriageStep(), 16.0f / (8 * 60));
    CGeneralObjectArray::Instance()->RemoveAll();

    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    for (const char* Name : {"Lost Ball.WAV", "Game Over.WAV", "Start Round.wav", "Ball In Play.wav", "Score.wav",
                             "Level Ending Tune.WAV", "Brick Placed.WAV"})
    {
        // The brick layers' tick sits under the music: it is mastered well below the music's peak.
        const bool bTick = std::string(Name) == "Brick Placed.WAV";
        const int Index = g_SoundList.Find(Name, -1);
        ASSERT_GE(Index, 0) << Name;
        CJString Path;
        g_SoundList.GetItemFullPath(Index, &Path);
        CSoundFormat Format;
        const std::vector<short> Samples = Decode(Path.GetpChars(), &Format);
        EXPECT_LE(Seconds(Samples, Format), 3.0) << Name;
        // The tick has to stay below 3000 and the other sounds have to exceed 15000, so their
        // peaks differ by more than a factor of five, about 14 dB. A new sound in the list above
        // falls under the louder rule unless bTick is extended.
        if (bTick)
            EXPECT_LT(Peak(Samples), 3000) << Name;
        else
            EXPECT_GT(Peak(Samples), 15000) << Name;
    }

    // The sizes are upper limits. The width may fall short by up to 8 pixels, while the height has
    // no lower limit: "Game Over" may be 352 to 360 wide and at most 96 high.
    const struct
    {
        const char* Name;
        unsigned Width, Height;
    } Screens[] = {{"Game Over", 360, 96}, {"Completed Game", 800, 600}, {"Completed Generic", 800, 600}};
    for (const auto& Screen : Screens)
    {
        CFrame* pFrame = g_FrameList.GetItem(g_FrameList.Find(Screen.Name, -1));
        ASSERT_NE(pFrame, nullptr) << Screen.Name;
        EXPECT_LE(pFrame->GetWidth(), Screen.Width) << Screen.Name;
        EXPECT_GE(pFrame->GetWidth(), Screen.Width - 8) << Screen.Name;
        EXPECT_LE(pFrame->GetHeight(), Screen.Height) << Screen.Name;
        // As with the splash, the overlay options are found under the name of the frame. Only
        // their presence is checked here; the test that goes through the whole lists checks that
        // they load.
        EXPECT_GE(g_FrameOverlayOptionsList.Find(Screen.Name, -1), 0) << Screen.Name;
    }
}
