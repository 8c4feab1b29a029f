// Tests of the developer tweak options and their storage.
#include "editors/TinkerOptions.h"

#include "platform/HalSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class TinkerOptionsTest : public TempDirTest
{
};

CTinkerCheckBox* FindCheckBox(const char* Label)
{
    CTinkerOptionList& List = GetTinkerOptionList();
    for (u32 i = 0; i < List.GetNumItems(); ++i)
    {
        CTinkerCheckBox* pBox = dynamic_cast<CTinkerCheckBox*>(List[i]);
        if (pBox && strcmp(pBox->GetLabel(), Label) == 0) return pBox;
    }
    return nullptr;
}
} // namespace

TEST_F(TinkerOptionsTest, ThePlatformRegistersTheLoadingMessagesBox)
{
    CTinkerCheckBox* pBox = FindCheckBox("Enable Loading Messages");
    ASSERT_NE(pBox, nullptr);
    EXPECT_STREQ(pBox->GetCategory().GetpChars(), "Debug");
    EXPECT_EQ(pBox->GetValue(), 0);
    pBox->SetValue(1);
    pBox->SaveValue();
    const COptionsFile& Options = GetOptionsFile();
    EXPECT_EQ(HalReadIniInt(Options.GetFile(), "Options", "Enable Loading Messages", 0), 1);
    pBox->SetValue(0);
    LoadTinkerOptions(GetTinkerOptionList());
    EXPECT_EQ(pBox->GetValue(), 1);
    pBox->SetValue(0);
}

TEST_F(TinkerOptionsTest, OptionsKeepDeclarationOrderAndLeaveTheListWhenDestroyed)
{
    const u32 Before = GetTinkerOptionList().GetNumItems();
    {
        CTinkerCheckBox First("First", nullptr, "Group", 0);
        CTinkerCheckBox Second("Second", nullptr, 1);
        CTinkerOptionList& List = GetTinkerOptionList();
        ASSERT_EQ(List.GetNumItems(), Before + 2);
        EXPECT_EQ(List[Before], &First);
        EXPECT_EQ(List[Before + 1], &Second);
        EXPECT_STREQ(Second.GetCategory().GetpChars(), "Default");
        // Without a key the value lives in memory only.
        First.SetValue(1);
        First.SaveValue();
        First.LoadValue();
        EXPECT_EQ(First.GetValue(), 1);
    }
    EXPECT_EQ(GetTinkerOptionList().GetNumItems(), Before);
}
