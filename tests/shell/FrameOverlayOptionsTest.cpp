// Tests of overlay options read from their files: overlays of other classes are dropped, and a file cannot hold
// more than the cap; a window overlay's window stays within its picture; the browser item's preview.
#include "shell/FrameOverlayOptions.h"

#include "blit/BlitType.h"
#include "editors/FrameOverlayBrowserItem.h"
#include "frames/Color.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/FreeTypeFontFace.h"
#include "shell/windows/JWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>

namespace
{
// Tests using this fixture share the global options list: they write files under a data root, let
// Read load them into the list and look at what came back.
class FrameOverlayOptionsFiles : public DataRootTest
{
protected:
    void TearDown() override
    {
        // The list is global and outlives the test, so it is emptied here before the base
        // fixture's own teardown; otherwise items would carry over into the next test.
        g_FrameOverlayOptionsList.RemoveAll();
        DataRootTest::TearDown();
    }
    // Answers null when no item of that name was loaded, which is how a refused file shows.
    // Callers do not delete the result, as it stays in the list until TearDown.
    CFrameOverlayOptions* Read(const char* Name)
    {
        // Every call initialises the list anew, so files must be written before Read is called.
        g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
        const int Index = g_FrameOverlayOptionsList.Find(Name, -1);
        return Index >= 0 ? g_FrameOverlayOptionsList.GetItem(Index) : nullptr;
    }
};

// Count is written as given and not compared with Items, so the caller keeps the two in step.
// Items brings its own indentation and must be empty or end with a line break, because the closing
// brace follows directly.
std::string OptionsText(const std::string& Items, int Count)
{
    return "CFrameOverlayOptions\n{\n\tText Overlays=Array\n\t{\n\t\tArray Count=" + std::to_string(Count) + "\n" +
           Items + "\t}\n}\n";
}

// The overlay of another class stands between two good ones, so a null result shows that the whole
// file is refused, not merely the one item.
TEST_F(FrameOverlayOptionsFiles, AFileWithAnOverlayOfAnotherClassIsRefusedWhole)
{
    const std::string Text = "\t\tArray Item=CFrameOverlayTextOverlay\n\t\t{\n\t\t\tText String=Kept\n\t\t}\n";
    const std::string Frame = "\t\tArray Item=CFrameOverlayFrameOverlay\n\t\t{\n\t\t\tPosition=3, 4\n\t\t}\n";
    WriteFile("Data/Resources/Good.FOO", OptionsText(Text + Frame, 2));
    // Each file is named after the class it tries, so the loop at the end can look it up by the
    // same string.
    for (const char* Other : {"CFrameOverlayOptions", "CNoSuchOverlay", "CFrameOverlayOverlay"})
        WriteFile(std::string("Data/Resources/") + Other + ".FOO",
                  OptionsText(Text + "\t\tArray Item=" + Other + "\n\t\t{\n\t\t}\n" + Frame, 3));
    CFrameOverlayOptions* pGood = Read("Good");
    // An ASSERT, since the lines below use the pointer and a null would crash the run instead of
    // failing the test.
    ASSERT_NE(pGood, nullptr);
    ASSERT_EQ(pGood->m_ListOfOverlays.GetNumItems(), 2u);
    EXPECT_TRUE(pGood->m_ListOfOverlays[0]->IsA(CFrameOverlayTextOverlay::SGetClassInfo()));
    EXPECT_TRUE(pGood->m_ListOfOverlays[1]->IsA(CFrameOverlayFrameOverlay::SGetClassInfo()));
    // The 4 comes from "3, 4" in the text, so the item's properties were read and not just its
    // class.
    EXPECT_EQ(static_cast<CFrameOverlayFrameOverlay*>(pGood->m_ListOfOverlays[1])->m_Position.y, 4);
    for (const char* Other : {"CFrameOverlayOptions", "CNoSuchOverlay", "CFrameOverlayOverlay"})
        EXPECT_EQ(Read(Other), nullptr) << Other;
}

// Too many overlays do not refuse the file: it loads and the 20 beyond the cap are left out. The
// stated count matches the items, so the limit comes from the reader and not from the file.
TEST_F(FrameOverlayOptionsFiles, AtMostTheCapOfOverlaysIsKept)
{
    std::string Items;
    const int Count = static_cast<int>(CFrameOverlayOptions::kMaxOverlays) + 20;
    for (int i = 0; i < Count; ++i)
        Items += "\t\tArray Item=CFrameOverlayTextOverlay\n\t\t{\n\t\t}\n";
    WriteFile("Data/Resources/Many.FOO", OptionsText(Items, Count));
    CFrameOverlayOptions* pOptions = Read("Many");
    ASSERT_NE(pOptions, nullptr);
    EXPECT_EQ(pOptions->m_ListOfOverlays.GetNumItems(), CFrameOverlayOptions::kMaxOverlays);
}
} // namespace

namespace
{
// Counts the pixels that are not 0 on one side of the border of Inside. Right and bottom are
// exclusive: (10, 20, 70, 70) takes x 10 to 69 and y 20 to 69, 3000 pixels. The picture must first
// be filled with a colour that reads as 0.
int CountLitPixels(CFrame& Picture, const CRect& Inside, bool bInside)
{
    int Lit = 0;
    for (int y = 0; y < static_cast<int>(Picture.GetHeight()); ++y)
        for (int x = 0; x < static_cast<int>(Picture.GetWidth()); ++x)
        {
            const bool bIn = x >= Inside.left && x < Inside.right && y >= Inside.top && y < Inside.bottom;
            if (bIn == bInside && Picture.GetPixel(x, y) != 0) ++Lit;
        }
    return Lit;
}
} // namespace

// A window overlay draws a frame window at its place and size; a size beyond the picture is cut to the picture.
TEST_F(FrameOverlayOptionsFiles, AWindowOverlayDrawsItsWindowWithinThePicture)
{
    const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The font comes from the system, so a machine without it skips the test instead of failing
    // it.
    if (!std::filesystem::exists(kFace)) GTEST_SKIP() << kFace << " is missing";
    // The folder has to exist first, because copy_file does not create missing parent folders.
    std::filesystem::create_directories(PathOf("Data/Resources"));
    std::filesystem::copy_file(kFace, PathOf("Data/Resources/!default.ttf"));
    InitBlitters();
    SetGameBitDepth(16);
    // Runs after the copy above, so that the font file is already in the data root when the faces
    // are loaded.
    LoadFontFaceList();
    CFont Font;
    Font.SetPointSize(12.0f);
    // The window class keeps this pointer to a local font, so it is reset at the end of the test
    // before Font goes away.
    CJWindow::SetDefaultFont(&Font);
    CFrame Picture;
    Picture.Create(160, 120, 16);
    CFrameOverlayJWindowOverlay Window;
    Window.SetPropertiesToDefaults();
    CFrameOverlayDrawInfo Info;
    Info.m_pFrame = &Picture;
    // Covered is position plus size, cut to the picture: 10 + 60 and 20 + 50 give the corner (70,
    // 70), while 100000 is cut to 160 and 120. In the second case no pixel lies outside.
    const struct
    {
        CPoint Position, Size;
        CRect Covered;
    } kCases[] = {
        {CPoint(10, 20), CPoint(60, 50), CRect(10, 20, 70, 70)},
        {CPoint(0, 0), CPoint(100000, 100000), CRect(0, 0, 160, 120)},
    };
    for (const auto& Case : kCases)
    {
        // Without this fill the first window's pixels would still be there and satisfy the inside
        // count of the second case.
        Picture.FillRect(CRect(0, 0, 160, 120), CColor(0, 0, 0, 255));
        Window.m_Position = Case.Position;
        Window.m_Size = Case.Size;
        Window.Draw(Info);
        EXPECT_GT(CountLitPixels(Picture, Case.Covered, true), 0) << Case.Size.x;
        EXPECT_EQ(CountLitPixels(Picture, Case.Covered, false), 0) << Case.Size.x;
    }
    CJWindow::SetDefaultFont(nullptr);
}

namespace
{
// Adds frames of three different sizes, so the size of a preview alone tells which frame it was
// built on.
class FrameOverlayItem : public FrameOverlayOptionsFiles
{
protected:
    void SetUp() override
    {
        FrameOverlayOptionsFiles::SetUp();
        InitBlitters();
        SetGameBitDepth(16);
        for (const auto& [Name, Width, Height] :
             {std::tuple<const char*, int, int>{"First", 5, 5}, {"Other", 10, 10}, {"Good", 30, 20}})
        {
            // The list takes over the frame; nothing here deletes it, and TearDown empties the
            // list.
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(Width, Height, 16);
            g_FrameList.AddItem(pFrame, Name);
        }
    }
    void TearDown() override
    {
        g_FrameList.RemoveAll();
        FrameOverlayOptionsFiles::TearDown();
    }
};
} // namespace

TEST_F(FrameOverlayItem, PreviewsOnTheFrameOfItsNameOrTheChosenOneAndRebuildsEveryThirdOfASecond)
{
    WriteFile("Data/Resources/Good.FOO", OptionsText("", 0));
    CFrameOverlayOptions* pOptions = Read("Good");
    ASSERT_NE(pOptions, nullptr);
    // The index that Find gives in the list is also used as the node in this tree.
    CDirectoryTree* pTree = g_FrameOverlayOptionsList.GetDirectoryTree();
    const int Node = g_FrameOverlayOptionsList.Find("Good", -1);
    auto Size = [](CFrameOverlayBrowserItem& Item) {
        CRect Rect;
        Item.GetRect(&Rect);
        return std::make_pair(Rect.Width(), Rect.Height());
    };
    {
        CFrameOverlayBrowserItem Item(pTree, Node);
        EXPECT_EQ(Size(Item), std::make_pair(30, 20)) << "the frame named as the options";
        EXPECT_EQ(Item.m_NumBuilds, 1);
        // 0.2 s is short of a third of a second, so the first build stands; the next call brings
        // the sum to 0.4 s and causes the second.
        Item.Update(0.2f);
        EXPECT_EQ(Item.m_NumBuilds, 1);
        Item.Update(0.2f);
        EXPECT_EQ(Item.m_NumBuilds, 2);
    }
    // Index 0 means no choice: the frame is then found by name.
    pOptions->m_FrameToPreviewOn = g_FrameList.Find("Other", -1);
    // With 0 the item would fall back to the frame named "Good" and measure 30 by 20, so the check
    // below would not test the choice.
    ASSERT_GT(pOptions->m_FrameToPreviewOn, 0);
    {
        CFrameOverlayBrowserItem Item(pTree, Node);
        EXPECT_EQ(Size(Item), std::make_pair(10, 10)) << "the chosen frame";
    }
    // A node outside the list shows nothing.
    CFrameOverlayBrowserItem Outside(pTree, Node + 5);
    EXPECT_EQ(Size(Outside), std::make_pair(0, 0));
}
