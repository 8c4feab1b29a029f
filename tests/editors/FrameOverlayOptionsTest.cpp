// Tests of overlay options read from their files: overlays of other classes are dropped, and a file cannot hold
// more than the cap.
#include "frames/FrameOverlayOptions.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Writes option files into the test's data root, then reads them back through the global
// g_FrameOverlayOptionsList. Tests write their files first and then call Read, which runs Init on
// the list and looks the name up.
class FrameOverlayOptionsFiles : public DataRootTest
{
protected:
    void TearDown() override
    {
        // The list is global and outlives the test, so its items go before the data root is torn
        // down.
        g_FrameOverlayOptionsList.RemoveAll();
        DataRootTest::TearDown();
    }
    // Null can mean an unknown name or an item that GetItem did not deliver; the refusal test
    // accepts either.
    CFrameOverlayOptions* Read(const char* Name)
    {
        g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
        const int Index = g_FrameOverlayOptionsList.Find(Name, -1);
        return Index >= 0 ? g_FrameOverlayOptionsList.GetItem(Index) : nullptr;
    }
};

// Count is written as given and not checked against Items, so the caller keeps the two in step.
std::string OptionsText(const std::string& Items, int Count)
{
    return "CFrameOverlayOptions\n{\n\tText Overlays=Array\n\t{\n\t\tArray Count=" + std::to_string(Count) + "\n" +
           Items + "\t}\n}\n";
}

TEST_F(FrameOverlayOptionsFiles, AFileWithAnOverlayOfAnotherClassIsRefusedWhole)
{
    const std::string Text = "\t\tArray Item=CFrameOverlayTextOverlay\n\t\t{\n\t\t\tText String=Kept\n\t\t}\n";
    const std::string Frame = "\t\tArray Item=CFrameOverlayFrameOverlay\n\t\t{\n\t\t\tPosition=3, 4\n\t\t}\n";
    WriteFile("Data/Resources/Good.FOO", OptionsText(Text + Frame, 2));
    // The odd item stands between two good ones. A reader that merely skipped it would return an
    // object with two overlays, not null.
    for (const char* Other : {"CFrameOverlayOptions", "CNoSuchOverlay", "CFrameOverlayOverlay"})
        WriteFile(std::string("Data/Resources/") + Other + ".FOO",
                  OptionsText(Text + "\t\tArray Item=" + Other + "\n\t\t{\n\t\t}\n" + Frame, 3));
    CFrameOverlayOptions* pGood = Read("Good");
    ASSERT_NE(pGood, nullptr);
    ASSERT_EQ(pGood->m_ListOfOverlays.GetNumItems(), 2u);
    EXPECT_TRUE(pGood->m_ListOfOverlays[0]->IsA(CFrameOverlayTextOverlay::SGetClassInfo()));
    EXPECT_TRUE(pGood->m_ListOfOverlays[1]->IsA(CFrameOverlayFrameOverlay::SGetClassInfo()));
    EXPECT_EQ(static_cast<CFrameOverlayFrameOverlay*>(pGood->m_ListOfOverlays[1])->m_Position.y, 4);
    for (const char* Other : {"CFrameOverlayOptions", "CNoSuchOverlay", "CFrameOverlayOverlay"})
        EXPECT_EQ(Read(Other), nullptr) << Other;
}

TEST_F(FrameOverlayOptionsFiles, AtMostTheCapOfOverlaysIsKept)
{
    std::string Items;
    // The count in the file is true, so the cap alone shortens the list, and the file still loads.
    const int Count = static_cast<int>(CFrameOverlayOptions::kMaxOverlays) + 20;
    for (int i = 0; i < Count; ++i)
        Items += "\t\tArray Item=CFrameOverlayTextOverlay\n\t\t{\n\t\t}\n";
    WriteFile("Data/Resources/Many.FOO", OptionsText(Items, Count));
    CFrameOverlayOptions* pOptions = Read("Many");
    ASSERT_NE(pOptions, nullptr);
    EXPECT_EQ(pOptions->m_ListOfOverlays.GetNumItems(), CFrameOverlayOptions::kMaxOverlays);
}
} // namespace
