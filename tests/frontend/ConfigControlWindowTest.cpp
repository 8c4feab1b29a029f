// The control configuration dialog over a two-control set: OK without changes, capture through the dialog with the
// windows' input held back, CANCEL's question, Delete with capture off, and the controller list.
#include "frontend/ConfigControlWindow.h"

#include "files/HalFolders.h"
#include "foundation/VirtualArray.h"
#include "game/ConfigControl.h"
#include "platform/HalSettings.h"
#include "shell/KeyboardState.h"
#include "shell/WindowTreeFixture.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/JTabControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
constexpr int kSpace = 0x39;
constexpr int kA = 0x1E;

class ConfigControlDialog : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!UseFont(12.0f)) GTEST_SKIP() << "the dialog's layout needs the default face";
        KeyboardState::Instance().Reset(true);
        // Room for the whole dialog, so its buttons are drawn (a capture runs from the button's drawing).
        m_Frame.Create(800, 600, 16);
        m_pScreen->SetFrame(&m_Frame);
        m_pSet = std::make_unique<CConfigControl>(1, 0, -1, 2);
        m_pSet->SetControl(0, "General", "Shoot", CONTROL_ONE_SHOT, 0, 0, 0);
        m_pSet->SetControl(1, "General", "Timeout", CONTROL_ONE_SHOT, 0, 0, 0);
        m_pSet->SetBinding(0, kSpace, 0, 0, 0);
    }
    void TearDown() override
    {
        KeyboardState::Instance().Reset(true);
        WindowTree::TearDown();
    }
    CConfigControlWindow* Open(int CaptureAllowed)
    {
        auto* pDialog = JNEW CConfigControlWindow(nullptr, m_pSet.get(), CaptureAllowed);
        m_pScreen->AddChild(pDialog, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        return pDialog;
    }
    bool IsOpen(CJWindow* pWindow)
    {
        for (CJWindow* p = m_pScreen->GetFrontChild(); p; p = p->GetNextSibling())
            if (p == pWindow) return true;
        return false;
    }
    CConfirmCancelWindow* Question() { return dynamic_cast<CConfirmCancelWindow*>(m_pScreen->GetFrontChild()); }
    // The binding of the named control in the saved set ("" when none is saved).
    std::string Stored(const char* Name)
    {
        char Value[512] = "";
        HalReadIniString(GetOptionsFile().GetFile(), "NO JOYSTICK Control Configuration", "Bindings", Value,
                         sizeof(Value));
        const std::string Set = std::string("\n") + Value, Line = std::string("\n") + Name + "=";
        const std::size_t At = Set.find(Line);
        if (At == std::string::npos) return std::string();
        const std::size_t Start = At + Line.size();
        return Set.substr(Start, Set.find('\n', Start) - Start);
    }
    // A click on the button, and the first drawing that starts the capture.
    void StartCapture(CConfigControlButton* pButton)
    {
        pButton->Click();
        m_pScreen->Draw(&m_Frame);
    }
    // Presses and releases the key, drawing the screen after each so the capture sees it.
    void Tap(unsigned Key)
    {
        KeyboardState::Instance().OnKeyDown(Key);
        Step();
        m_pScreen->Draw(&m_Frame);
        KeyboardState::Instance().OnKeyUp(Key);
        Step();
        m_pScreen->Draw(&m_Frame);
    }

    std::unique_ptr<CConfigControl> m_pSet;
};
} // namespace

TEST_F(ConfigControlDialog, OkWithoutAChangeWritesNothing)
{
    CConfigControlWindow* pDialog = Open(1);
    ASSERT_EQ(pDialog->GetNumButtons(), 2u);
    EXPECT_STREQ(pDialog->GetButton(0)->GetText().GetpChars(), m_pSet->GetDisplayName(0).GetpChars());
    pDialog->GetOkButton()->Click();
    Step();
    EXPECT_FALSE(IsOpen(pDialog));
    EXPECT_EQ(Stored("General Shoot"), "");
}

TEST_F(ConfigControlDialog, ACaptureHoldsInputBackAndOkStoresIt)
{
    CConfigControlWindow* pDialog = Open(1);
    CConfigControlButton* pShoot = pDialog->GetButton(0);
    StartCapture(pShoot);
    EXPECT_TRUE(pShoot->IsCapturing());
    EXPECT_TRUE(m_pScreen->IsWindowInputSuspended());
    Tap('a');
    EXPECT_FALSE(pShoot->IsCapturing());
    EXPECT_FALSE(m_pScreen->IsWindowInputSuspended());
    EXPECT_EQ(m_pSet->GetBinding(0).Key, kA);
    CJString Text;
    m_pSet->GetBindingText(0, Text);
    EXPECT_STREQ(pShoot->GetLabel()->GetText().GetpChars(), Text.GetpChars());
    EXPECT_TRUE(IsOpen(pDialog)) << "the key reached only the capture";
    pDialog->GetOkButton()->Click();
    Step();
    EXPECT_FALSE(IsOpen(pDialog));
    EXPECT_EQ(Stored("General Shoot"), "30,0,0,0");
}

TEST_F(ConfigControlDialog, OkThatCannotSaveSaysSoAndKeepsTheDialogAndItsChanges)
{
    CConfigControlWindow* pDialog = Open(1);
    StartCapture(pDialog->GetButton(0));
    Tap('a');
    // A file where the settings folder should be: nothing can be written below it, whoever runs the test.
    HalEnsureUserDataFolder();
    const std::string Settings = std::string(HalGetUserDataFolder().GetpChars()) + "/INI";
    std::filesystem::remove_all(Settings);
    std::ofstream(Settings) << "x";
    pDialog->GetOkButton()->Click();
    Step();
    EXPECT_TRUE(IsOpen(pDialog));
    EXPECT_TRUE(m_pSet->HasUnsavedChanges());
    CJMessageBox* pBox = nullptr;
    for (CJWindow* p = m_pScreen->GetFrontChild(); p && !pBox; p = p->GetNextSibling())
        pBox = dynamic_cast<CJMessageBox*>(p);
    ASSERT_NE(pBox, nullptr) << "the player is told";
    EXPECT_STREQ(pBox->GetTextChars(), "Error");
    pBox->Close();

    std::filesystem::remove(Settings);
    pDialog->GetOkButton()->Click();
    Step();
    EXPECT_FALSE(IsOpen(pDialog));
    EXPECT_EQ(Stored("General Shoot"), "30,0,0,0");
}

TEST_F(ConfigControlDialog, EscapeEndsACaptureWithoutAChangeAndKeepsTheDialog)
{
    CConfigControlWindow* pDialog = Open(1);
    StartCapture(pDialog->GetButton(0));
    Tap(27);
    Step();
    EXPECT_TRUE(IsOpen(pDialog));
    EXPECT_EQ(m_pSet->GetBinding(0).Key, kSpace);
    EXPECT_FALSE(m_pSet->HasUnsavedChanges());
}

// A dialog that goes in the middle of a capture (the program ends, another screen replaces it) ends the capture with
// the old binding: the set reads its keys again and the windows get their input back.
TEST_F(ConfigControlDialog, ADialogThatGoesDuringACaptureEndsItWithTheOldBinding)
{
    CConfigControlWindow* pDialog = Open(1);
    StartCapture(pDialog->GetButton(0));
    ASSERT_TRUE(m_pSet->IsCapturing());
    pDialog->Destroy();
    EXPECT_FALSE(m_pSet->IsCapturing());
    EXPECT_EQ(m_pSet->GetBinding(0).Key, kSpace);
    EXPECT_FALSE(m_pScreen->IsWindowInputSuspended());
}

TEST_F(ConfigControlDialog, CancelAfterAChangeAsksFirst)
{
    CConfigControlWindow* pDialog = Open(1);
    StartCapture(pDialog->GetButton(0));
    Tap('a');
    // " No " keeps the dialog with the new binding.
    pDialog->GetCancelButtonWindow()->Click();
    Step();
    ASSERT_NE(Question(), nullptr);
    ASSERT_TRUE(IsOpen(pDialog));
    Question()->GetNoButton()->Click();
    Step();
    EXPECT_EQ(Question(), nullptr);
    EXPECT_TRUE(IsOpen(pDialog));
    EXPECT_EQ(m_pSet->GetBinding(0).Key, kA);
    // " Yes " restores the bindings of the moment the dialog opened and closes it.
    pDialog->GetCancelButtonWindow()->Click();
    Step();
    ASSERT_NE(Question(), nullptr);
    Question()->GetYesButton()->Click();
    Step();
    Step();
    EXPECT_EQ(Question(), nullptr);
    EXPECT_FALSE(IsOpen(pDialog));
    EXPECT_EQ(m_pSet->GetBinding(0).Key, kSpace);
    EXPECT_EQ(Stored("General Shoot"), "");
}

// With capture off (the options menu's dialog) a line says where bindings are changed, inside the dialog between the
// controls and the controller: F1 once this window is closed (while it is open, F1 only brings it to the front); the
// dialog that captures has no such line.
TEST_F(ConfigControlDialog, WithCaptureOffTheDialogSaysWhereBindingsAreChanged)
{
    EXPECT_EQ(Open(1)->GetCaptureElsewhereLabel(), nullptr);
    CConfigControlWindow* pDialog = Open(0);
    CJStatic* pLine = pDialog->GetCaptureElsewhereLabel();
    ASSERT_NE(pLine, nullptr);
    const std::string Said = pLine->GetTextChars();
    ASSERT_NE(Said.find("F1"), std::string::npos) << Said;
    EXPECT_LT(Said.find("close this window"), Said.find("F1")) << Said;
    const CRect& Line = pLine->GetAbsoluteRect();
    EXPECT_GE(Line.top, pDialog->GetTabControl()->GetAbsoluteRect().bottom);
    EXPECT_LE(Line.bottom, pDialog->GetControllerMenu()->GetAbsoluteRect().top);
    EXPECT_LE(Line.right, pDialog->GetAbsoluteRect().right);
}

TEST_F(ConfigControlDialog, WithCaptureOffAClickDoesNothingButDeleteClears)
{
    CConfigControlWindow* pDialog = Open(0);
    CConfigControlButton* pShoot = pDialog->GetButton(0);
    pShoot->Click();
    EXPECT_FALSE(pShoot->IsCapturing());
    EXPECT_FALSE(m_pScreen->IsWindowInputSuspended());
    EXPECT_EQ(pShoot->OnKeyDown(17), 1);
    EXPECT_TRUE(m_pSet->GetBinding(0).IsEmpty());
    EXPECT_STREQ(pShoot->GetLabel()->GetText().GetpChars(), "");
}

TEST_F(ConfigControlDialog, ResetRestoresTheDefaultsAndTheControllerListStartsWithTheMouse)
{
    m_pSet->StoreDefaults();
    m_pSet->SetBinding(0, kA, 0, 0, 0);
    CConfigControlWindow* pDialog = Open(1);
    pDialog->GetResetButton()->Click();
    EXPECT_EQ(m_pSet->GetBinding(0).Key, kSpace);
    EXPECT_TRUE(m_pSet->HasUnsavedChanges());
    ASSERT_GE(pDialog->GetControllerNames()->GetNumItems(), 1u);
    EXPECT_STREQ(pDialog->GetControllerNames()->GetItemName(0), "Mouse");
}
