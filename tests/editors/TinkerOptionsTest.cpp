// Tests of the developer tweak options and their storage.
#include "editors/TinkerOptions.h"

#include "object/Command.h"
#include "platform/HalSettings.h"
#include "shell/WindowTreeFixture.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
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
        // The list can hold other kinds of option, such as action buttons. For those the cast
        // gives null and they are passed over; the first check box with the label wins.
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
    // Reads the file directly, so the check does not depend on the option's own loading.
    EXPECT_EQ(HalReadIniInt(Options.GetFile(), "Options", "Enable Loading Messages", 0), 1);
    // The value in memory is set back to 0 first; otherwise a load that did nothing would pass
    // unnoticed.
    pBox->SetValue(0);
    LoadTinkerOptions(GetTinkerOptionList());
    EXPECT_EQ(pBox->GetValue(), 1);
    // The box outlives this test, so its value is put back for the tests that follow.
    pBox->SetValue(0);
}

TEST_F(TinkerOptionsTest, OptionsKeepDeclarationOrderAndLeaveTheListWhenDestroyed)
{
    // The shared list already holds options registered elsewhere, so positions and counts are
    // taken relative to this number.
    const u32 Before = GetTinkerOptionList().GetNumItems();
    {
        // The inner scope makes both options end before the count is checked again, which shows
        // that their destructors take them off the list.
        CTinkerCheckBox First("First", nullptr, "Group", 0);
        CTinkerCheckBox Second("Second", nullptr, 1);
        CTinkerOptionList& List = GetTinkerOptionList();
        ASSERT_EQ(List.GetNumItems(), Before + 2);
        EXPECT_EQ(List[Before], &First);
        EXPECT_EQ(List[Before + 1], &Second);
        EXPECT_STREQ(Second.GetCategory().GetpChars(), "Default");
        // Without a key the value lives in memory only.
        First.SetValue(1);
        // With no key, saving and loading must leave the 1 alone; a load that fell back to the
        // initial value would give 0.
        First.SaveValue();
        First.LoadValue();
        EXPECT_EQ(First.GetValue(), 1);
    }
    EXPECT_EQ(GetTinkerOptionList().GetNumItems(), Before);
}

namespace
{
class TinkerWindowTest : public WindowTree
{
};

int g_ActionRuns = 0;
class CCountingCommand : public CCommand
{
public:
    void Execute() override { ++g_ActionRuns; }
};
} // namespace

TEST_F(TinkerWindowTest, ControlsStackInListOrderAndTheirNotificationsReachTheirOption)
{
    CTinkerCheckBox Stored("Stored Box", "Tinker Stored Box", "Debug", 0);
    CTinkerCheckBox Memory("Memory Box", nullptr, 0);
    CCountingCommand Action;
    CTinkerActionButton Button("Run", &Action);
    // Options also enter the shared list when they are made. A list of its own keeps the window
    // down to these three, in a known order.
    CTinkerOptionList List;
    AddTinkerOption(List, &Stored);
    AddTinkerOption(List, &Memory);
    AddTinkerOption(List, &Button);

    CJWindow* pParent = new (__FILE__, __LINE__) CJWindow(m_pScreen);
    m_pScreen->AddChild(pParent, 1, nullptr, 0, 0, 0);
    CreateTinkerControls(List, pParent);
    ASSERT_NE(Stored.GetCheckBox(), nullptr);
    ASSERT_NE(Memory.GetCheckBox(), nullptr);
    ASSERT_NE(Button.GetButton(), nullptr);
    EXPECT_LT(Stored.GetCheckBox()->GetRect().top, Memory.GetCheckBox()->GetRect().top);
    EXPECT_LT(Memory.GetCheckBox()->GetRect().top, Button.GetButton()->GetRect().top);

    Stored.GetCheckBox()->SetState(1);
    // The notification is passed on by hand. The list finds the option that made the control,
    // which takes over the box's state and, as it has a key, writes it to the file without a call
    // to SaveValue.
    EXPECT_TRUE(DispatchTinkerNotify(List, Stored.GetCheckBox(), 0));
    EXPECT_EQ(Stored.GetValue(), 1);
    EXPECT_EQ(HalReadIniInt(GetOptionsFile().GetFile(), "Options", "Tinker Stored Box", 0), 1);

    Memory.GetCheckBox()->SetState(1);
    EXPECT_TRUE(DispatchTinkerNotify(List, Memory.GetCheckBox(), 0));
    EXPECT_EQ(Memory.GetValue(), 1);

    g_ActionRuns = 0;
    EXPECT_TRUE(DispatchTinkerNotify(List, Button.GetButton(), 0));
    EXPECT_EQ(g_ActionRuns, 1);
    EXPECT_FALSE(DispatchTinkerNotify(List, pParent, 0)) << "no option made the parent";
    // The control belongs to an option here, so the refusal comes from the notification code: both
    // have to match.
    EXPECT_FALSE(DispatchTinkerNotify(List, Stored.GetCheckBox(), 5));
    // The controls go with their parent while the options that point to them still exist.
    pParent->Destroy();
}
