// The message panel with the fonts and the size the build packed: the messages the game raises never end a line
// inside a word.
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/FrameList.h"
#include "game/MegOVision.h"
#include "game/UILayout.h"
#include "object/ObjectArray.h"
#include "records/Stats.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
class MegOVisionContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        g_FrameList.Init("Frames", "Resources", 0);
        g_FontList.Init("Fonts", "Resources|Fonts", 0);
        CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
    }
    void TearDown() override
    {
        CGeneralObjectArray::Instance()->RemoveAll();
        g_FontList.RemoveAll();
        g_FrameList.RemoveAll();
        MountedContent::TearDown();
    }
};

struct SPart
{
    int Style;
    std::string Text;
};
} // namespace

TEST_F(MegOVisionContent, NoMessageTheGameRaisesEndsALineInsideAWord)
{
    // The panel as the game makes it: its three fonts by name and the layout's place and size.
    CFont* pFonts[3] = {g_FontList.GetItemByName("Small Blue"), g_FontList.GetItemByName("Megovision"),
                        g_FontList.GetItemByName("OCR Monospaced Numbers")};
    for (CFont* pFont : pFonts)
        ASSERT_NE(pFont, nullptr);
    const CMegOVisionLayout* pLayout = GetMegOVisionLayout();
    ASSERT_NE(pLayout, nullptr);
    const int Width = pLayout->m_Size.x;
    std::unique_ptr<CMegOVision> pPanel(JNEW CMegOVision(pFonts[0], pFonts[1], pFonts[2], pLayout->m_Position.x,
                                                         pLayout->m_Position.y, Width, pLayout->m_Size.y));

    // Each message as the game passes it: the first part replaces the content, the others are added below it.
    const std::vector<std::vector<SPart>> kMessages = {
        {{1, "Screenshot saved"}, {0, "Tavolin Screen Shot 00.TGA"}},
        {{1, "Screenshot saved"}, {0, "Tavolin Win Screen 99.jpg"}},
        {{1, "Screenshot could not be saved"}, {0, "Tavolin Screen Shot %02d.jpg"}},
        {{1, "Round 1"}, {0, "First Light"}, {1, "Begin"}},
        {{1, "Round 12"}, {0, "Tavolin Umbervale Standard"}},
        {{1, "Out of bounds penalty"}},
        {{1, "Game Over"}},
        {{1, "Round Complete"}, {1, "No Ship Bonus"}, {0, "1,000 Points"}, {0, "25,000 Points"}},
        {{1, "Bonus Points"}, {0, "1,234,567 Points"}},
        {{1, "You are cheating"}},
        {{1, "Converter Ball"}, {0, "Power Up"}},
        {{1, "Safety Bumper"}, {0, "Power Up"}},
        {{1, "Splitter Gun"}, {0, "Power Up"}},
        {{1, "Shrink Paddle"}, {0, "Power Up"}},
        {{1, "No Power-Up"}, {0, "Power Up"}},
        {{1, "Demo not saved"}},
        {{1, "Recording Demo"}},
        {{1, "Demo Mode"}, {0, "Press any key to exit"}},
        {{1, "Timeout"}, {0, "Your historic best ring count for this round is 125 rings."}},
        {{1, "All Rings Collected"}, {0, "5 bonus rings awarded"}},
        {{1, "Ion Sphere"}, {0, "25 Rings Redeemed for Additional Ion Sphere"}},
        {{0, "Thumbnail Updated"}, {0, "12345 bytes"}},
        {{1, "Controls reversed"}},
        {{1, "Crazy points display"}},
        {{1, "Ball speed display activated"}},
        {{1, "Direct rect display enabled. Press F3 show show"}},
        {{1, "All Checkpoints Unlocked"}},
        {{1, "Last Checkpoints Unlocked"}},
        {{1, "All but 2 ring collected"}},
    };
    // The lines read the message's words in order, each ending at a blank, after a '/' or at the end, and each
    // is as wide as the panel at most in the font it is drawn in.
    auto ExpectWholeWords = [&](const std::string& Text) {
        std::size_t At = 0;
        for (u32 i = 0; i < pPanel->GetNumLines(); ++i)
        {
            const std::string Line = pPanel->GetLine(i).GetpChars();
            while (At < Text.size() && Text[At] == ' ')
                ++At;
            ASSERT_EQ(Text.compare(At, Line.size(), Line), 0) << Text << ": line " << i << " '" << Line << "'";
            At += Line.size();
            EXPECT_TRUE(Line.back() == '/' || At == Text.size() || Text[At] == ' ')
                << Text << ": line " << i << " '" << Line << "' ends inside a word";
            EXPECT_LE(pPanel->GetLineFont(i)->GetTextWidth(pPanel->GetLine(i)), Width)
                << Text << ": line " << i << " '" << Line << "'";
        }
        EXPECT_EQ(At, Text.size()) << Text << ": every word is shown";
    };
    for (const auto& Message : kMessages)
    {
        pPanel->SetMessage(CJString(Message[0].Text.c_str()), Message[0].Style, 4.0f, false);
        std::string Text = Message[0].Text;
        for (std::size_t i = 1; i < Message.size(); ++i)
        {
            pPanel->AddText(CJString(Message[i].Text.c_str()), Message[i].Style);
            Text += " " + Message[i].Text;
        }
        ExpectWholeWords(Text);
    }

    // The notice of a damaged statistics file, raised by the statistics themselves, names where the file was kept:
    // in Backup/, or where it was when Backup/ cannot be made (a file has its name), the longer notice.
    SetMegOVision(pPanel.get());
    // A player name far past any real one is damage; the file is read in the user data folder, the current one.
    const std::string Damaged =
        "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tPlayer=CPlayerStats\r\n"
        "\t\t{\r\n\t\t\tName=" +
        std::string(3 << 20, 'n') + "\r\n\t\t}\r\n\t}\r\n}\r\n";
    const struct
    {
        bool bBackupAFile;
        const char* Told;
    } kNotices[] = {
        {false, "The player statistics could not be read: they were kept as \"Backup/Stats.dat.BAK\" and play starts "
                "afresh."},
        {true, "The player statistics could not be read nor moved to Backup: they stay in \"Stats.dat\" and are not "
               "written over; play starts afresh and is not saved."},
    };
    for (const auto& Notice : kNotices)
    {
        std::filesystem::remove_all("Backup");
        if (Notice.bBackupAFile) std::ofstream("Backup") << "not a folder";
        std::ofstream("Stats.dat", std::ios::binary) << Damaged;
        CStats Loaded;
        testing::internal::CaptureStderr();
        const bool bLoaded = LoadStats(&Loaded);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(bLoaded);
        ExpectWholeWords(Notice.Told);
    }
    SetMegOVision(nullptr);
}
