// The pieces around play as the build packed them: the start-up picture and its overlay text, the splash's overlay
// text, the score board's picture, the changed-value effect and the fonts the game asks for by name.
#include "blit/BlitNormal.h"
#include "foundation/TextSubstitutionList.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "shell/FrameOverlayOptions.h"
#include "frames/Sequence.h"
#include "game/UILayout.h"
#include "object/ObjectArray.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Checks by name the packed pictures, sequences, fonts and overlay texts shown around play. The
// fixture loads four global lists on top of the mounted content, and the tests read through those
// globals. One test draws overlays on a copy of a picture and compares it with an untouched copy,
// another looks up single pieces. The last turns the layout's positions and the fonts' metrics
// into rectangles and tests those against the board and against each other.
class FrontEnd2Content : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here before anything is loaded.
        if (HasFatalFailure()) return;
        g_FrameList.Init("Frames", "Resources", 0);
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_FontList.Init("Fonts", "Resources|Fonts", 0);
        g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
    }
    void TearDown() override
    {
        // Emptied in the reverse order of SetUp and before the content is taken down. The lists
        // are globals, so what stayed in them would reach the next test. GoogleTest runs this even
        // when SetUp failed.
        g_FrameOverlayOptionsList.RemoveAll();
        g_FontList.RemoveAll();
        g_SequenceList.RemoveAll();
        g_FrameList.RemoveAll();
        MountedContent::TearDown();
    }
};

// Returns the number of rows that differ, from 0 to A's height: memcmp looks at a row as a whole,
// so ten changed pixels in one row add 1 and one changed pixel in each of three rows adds 3. The
// factor 2 is the bytes of a 16-bit pixel, so both frames must be 16 bits deep. A's size drives
// the loop, so B must be at least as large.
int CountChangedPixels(CFrame& A, CFrame& B)
{
    int Changed = 0;
    for (int y = 0; y < static_cast<int>(A.GetHeight()); ++y)
        Changed += std::memcmp(A.GetBufferForRead() + A.GetRowTable()[y] * 2,
                               B.GetBufferForRead() + B.GetRowTable()[y] * 2, A.GetWidth() * 2) != 0;
    return Changed;
}
} // namespace

TEST_F(FrontEnd2Content, StartUpPicturesCarryTheirOverlayTexts)
{
    for (const char* Name : {"CompanyLogo", "Splash"})
    {
        SCOPED_TRACE(Name);
        CFrame* pPicture = g_FrameList.GetItem(g_FrameList.FindNoFail(Name, -1));
        ASSERT_NE(pPicture, nullptr);
        CFrameOverlayOptions* pOptions = g_FrameOverlayOptionsList.GetItem(g_FrameOverlayOptionsList.Find(Name, -1));
        ASSERT_NE(pOptions, nullptr);
        ASSERT_EQ(pOptions->m_ListOfOverlays.GetNumItems(), 1u);
        // The overlays are drawn on a copy, which leaves the picture in the shared list as it was
        // loaded. The depth of 16 is what CountChangedPixels reads.
        CFrame Copy;
        Copy.Create(static_cast<int>(pPicture->GetWidth()), static_cast<int>(pPicture->GetHeight()), 16);
        Copy.BlitClipped(pPicture, 0, 0, &GetBlitNormal());
        // Taken from Copy and not from the picture, so that whatever the first blit did to the
        // pixels is in both frames and only the overlays can make a difference.
        CFrame Before;
        Before.Create(static_cast<int>(Copy.GetWidth()), static_cast<int>(Copy.GetHeight()), 16);
        Before.BlitClipped(&Copy, 0, 0, &GetBlitNormal());
        CTextSubstitutionList Substitutions;
        Substitutions.Add("%s[version]", "1.0");
        pOptions->DrawOverlays(&Copy, &Substitutions);
        // At least six rows must differ, so a stray mark on a few rows does not pass for a drawn
        // text.
        EXPECT_GT(CountChangedPixels(Before, Copy), 5);
    }
}

TEST_F(FrontEnd2Content, ScoreBoardPiecesAreThere)
{
    CFrame* pPanel = g_FrameList.GetItem(g_FrameList.FindNoFail("Advertisement", -1));
    ASSERT_NE(pPanel, nullptr);
    // The layout test below builds the picture panel's box from the same 144 by 146, so the two
    // places have to change together.
    EXPECT_EQ(pPanel->GetWidth(), 144u);
    EXPECT_EQ(pPanel->GetHeight(), 146u);
    CSequence* pEffect = g_SequenceList.GetItem(g_SequenceList.FindNoFail("Number Changed", -1));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_GE(pEffect->GetTotalFrames(), 3u);
    // Find gives back the -1 passed to it when the name is unknown. EXPECT lets the loop go on, so
    // one run reports both fonts.
    for (const char* Font : {"Big White", "Highlighted Numbers"})
        EXPECT_GE(g_FontList.Find(Font, -1), 0) << Font;
}

namespace
{
// An area of the board, with a name that serves only the failure messages.
struct SBoardItem
{
    std::string Name;
    CRect Rect;
};

// The rectangle of Text drawn right-aligned at At in Font.
CRect RightAlignedText(CFont* pFont, const CPoint& At, const char* Text)
{
    // At is the top right corner: a text 60 wide and 20 high at (790, 40) gives (730, 40)-(790,
    // 60).
    return CRect(At.x - pFont->GetTextWidth(Text), At.y, At.x, At.y + pFont->GetHeight());
}

// Here At is the top left corner, unlike in RightAlignedText.
CRect Box(const CPoint& At, const CPoint& Size)
{
    return CRect(At.x, At.y, At.x + Size.x, At.y + Size.y);
}
} // namespace

// Every label, the widest value each field shows, the picture panel, the round ticker and the message panel keep
// apart from each other and stay on the board right of the play area.
TEST_F(FrontEnd2Content, ScoreBoardLayoutKeepsEveryItemApartOnTheBoard)
{
    CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
    const CScoreBoardLayout* pBoard = GetScoreBoardLayout();
    ASSERT_NE(pBoard, nullptr);
    auto FontAt = [](s32 Index) { return g_FontList.GetItem(Index); };
    // Comparing names and not indexes makes a failure print which item the layout points at.
    EXPECT_STREQ(g_FontList.GetItemName(pBoard->m_LabelFont),
                 g_FontList.GetItemName(g_FontList.Find("Small Blue", -1)));
    EXPECT_STREQ(g_FontList.GetItemName(pBoard->m_HighlightedNumbersFont),
                 g_FontList.GetItemName(g_FontList.Find("Highlighted Numbers", -1)));
    EXPECT_STREQ(g_SequenceList.GetItemName(pBoard->m_NumberChangedEffect),
                 g_SequenceList.GetItemName(g_SequenceList.Find("Number Changed", -1)));
    CFont* pLabels = FontAt(pBoard->m_LabelFont);
    CFont* pNumbers = FontAt(pBoard->m_NumbersFont);
    CFont* pTicker = FontAt(pBoard->m_LevelNameFont);
    // The fonts are dereferenced for every width and height below, so a missing one must end the
    // test here.
    ASSERT_TRUE(pLabels && pNumbers && pTicker);

    std::vector<SBoardItem> Items;
    // The members are references into the layout, which must therefore stay loaded while the table
    // is used. Widest sets the room a field is given: a field that comes to show longer text needs
    // a longer entry here.
    const struct
    {
        const char* Name;
        const CEnglishAndLocalizedString& Label;
        const CPoint &LabelAt, &ValueAt;
        const char* Widest;
    } Fields[] = {
        {.Name = "time",
         .Label = pBoard->m_TimeLabel,
         .LabelAt = pBoard->m_TimeLabelPosition,
         .ValueAt = pBoard->m_TimePosition,
         .Widest = "59:59:99"},
        {.Name = "score",
         .Label = pBoard->m_ScoreLabel,
         .LabelAt = pBoard->m_ScoreLabelPosition,
         .ValueAt = pBoard->m_ScorePosition,
         .Widest = "99,999,999"},
        {.Name = "speed",
         .Label = pBoard->m_SpeedLabel,
         .LabelAt = pBoard->m_SpeedLabelPosition,
         .ValueAt = pBoard->m_SpeedPosition,
         .Widest = "999"},
        {.Name = "balls",
         .Label = pBoard->m_BallsLabel,
         .LabelAt = pBoard->m_BallsLabelPosition,
         .ValueAt = pBoard->m_BallsPosition,
         .Widest = "99"},
        {.Name = "rings",
         .Label = pBoard->m_CoinsLabel,
         .LabelAt = pBoard->m_CoinsLabelPosition,
         .ValueAt = pBoard->m_CoinsPosition,
         .Widest = "9,999"},
        {.Name = "round rings",
         .Label = pBoard->m_CoinsOnLevelLabel,
         .LabelAt = pBoard->m_CoinsOnLevelLabelPosition,
         .ValueAt = pBoard->m_CoinsOnLevelPosition,
         .Widest = "5/5"},
    };
    for (const auto& Field : Fields)
    {
        // An empty label gets no rectangle, since even one without width would count as
        // overlapping when it lies inside another item.
        if (Field.Label.GetLocalized().IsNotEmpty())
            Items.push_back({std::string(Field.Name) + " label",
                             RightAlignedText(pLabels, Field.LabelAt, Field.Label.GetLocalized().GetpChars())});
        Items.push_back({std::string(Field.Name) + " value", RightAlignedText(pNumbers, Field.ValueAt, Field.Widest)});
    }
    const CRect TickerBox = Box(pBoard->m_RoundNameBoxPosition, pBoard->m_RoundNameBoxSize);
    Items.push_back({"round ticker", TickerBox});
    Items.push_back({"picture panel", Box(GetAdvertisementLayout()->m_Position, CPoint(144, 146))});
    Items.push_back({"message panel", Box(GetMegOVisionLayout()->m_Position, GetMegOVisionLayout()->m_Size)});

    // The ticker's line lies inside its clip box.
    EXPECT_GE(pBoard->m_RoundNamePrintPosition.y, TickerBox.top);
    // The print position is taken as the top of the line, and the font's height gives its bottom.
    // Only the vertical extent is checked.
    EXPECT_LE(pBoard->m_RoundNamePrintPosition.y + pTicker->GetHeight(), TickerBox.bottom);
    // The strip right of x = 626, 174 wide and as high as the 800 by 600 screen.
    const CRect Board(626, 0, 800, 600);
    for (std::size_t i = 0; i < Items.size(); ++i)
    {
        const CRect& A = Items[i].Rect;
        EXPECT_TRUE(A.left >= Board.left && A.top >= Board.top && A.right <= Board.right && A.bottom <= Board.bottom)
            << Items[i].Name << " (" << A.left << "," << A.top << ")-(" << A.right << "," << A.bottom << ")";
        // Starting at i + 1 tests each pair once and never an item against itself.
        for (std::size_t j = i + 1; j < Items.size(); ++j)
        {
            const CRect& B = Items[j].Rect;
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Touching is allowed: (630, 10)-(700, 30) and (700, 10)-(790, 30) pass because
            // 700 <= 700.
            const bool bApart = A.right <= B.left || B.right <= A.left || A.bottom <= B.top || B.bottom <= A.top;
            EXPECT_TRUE(bApart) << Items[i].Name << " overlaps " << Items[j].Name;
        }
    }
    CGeneralObjectArray::Instance()->RemoveAll();
}
