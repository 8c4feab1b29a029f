// Tests of the sound settings applied at start-up and of the sound options dialog.
#include "editors/SoundOptions.h"

#include "EditorTestClasses.h"
#include "platform/HalSettings.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JSlider.h"
#include "sound/Jukebox.h"
#include "sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void WriteFloatText(const char* Name, const char* Text)
{
    HalWriteIniString(GetOptionsFile().GetFile(), "Options", Name, Text);
}

std::string StoredText(const char* Name)
{
    char Buffer[64] = "(missing)";
    HalReadIniString(GetOptionsFile().GetFile(), "Options", Name, Buffer, sizeof(Buffer));
    return Buffer;
}

struct SSoundCase
{
    const char* Name = nullptr; // a setting to store first, or null
    int IntValue = 0;           // stored as an integer when Text is null
    const char* Text = nullptr; // stored as this text
    // What the device and the jukebox then hold; a case names only what differs from nothing stored.
    int Master = 0;
    float Effects = 1.0f;
    int Channels = 32;
    bool Stereo = true;
    int Music = -1112;
    const char* Rewritten = nullptr; // the text "SFx Voume" holds afterwards, or null when it must stay unwritten
};

const SSoundCase kSoundCases[] = {
    {},
    {.Name = "SFx Voume", .Text = "0.2", .Effects = 0.5f, .Rewritten = "0.500000"},
    {.Name = "SFx Voume", .Text = "1.7", .Rewritten = "1.000000"},
    {.Name = "SFx Voume", .Text = "nan", .Rewritten = "1.000000"},
    {.Name = "SFx Voume", .Text = "0.75", .Effects = 0.75f, .Rewritten = "0.75"},
    {.Name = "Sounds Mixing Channels", .IntValue = 16},
    {.Name = "Sounds Mixing Channels", .IntValue = 5, .Channels = 5},
    {.Name = "Master Mute", .IntValue = 1, .Master = -10000},
    {.Name = "Master Volume", .Master = -3333},
    {.Name = "SFx Mute", .IntValue = 1, .Effects = 0.0f},
    {.Name = "Stereo Sounds", .Stereo = false},
    {.Name = "Music Mute", .IntValue = 1, .Music = -3333},
    {.Name = "Music Volume", .IntValue = -2000, .Music = -2000},
};

// What an earlier case left in the device and the jukebox does not count.
void ScrambleSoundState()
{
    CSoundDevice* pDevice = CSoundDevice::GetHardwareDevice();
    pDevice->SetMasterVolume(12345);
    pDevice->SetSoundEffectsVolume(0.25f);
    pDevice->SetMaxSounds(7);
    pDevice->SetStereo(false);
    CJukeBox::Instance()->SetBaseVolume(1);
}

class SoundSettingsTest : public TempDirTest
{
protected:
    void TearDown() override
    {
        GetOptionsFile().SetFile(HalGetDefaultOptionsFileName().GetpChars(), "Options");
        TempDirTest::TearDown();
    }
};

class SoundOptionsTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        ScrambleSoundState();
    }
};
} // namespace

TEST_F(SoundSettingsTest, LoadingAppliesTheStoredSettingsAndRepairsOutOfRangeOnes)
{
    int CaseNumber = 0;
    for (const SSoundCase& Case : kSoundCases)
    {
        SCOPED_TRACE(Case.Name ? std::string(Case.Name) + " " + (Case.Text ? Case.Text : std::to_string(Case.IntValue))
                               : std::string("empty"));
        // Each case has an options file of its own.
        GetOptionsFile().SetFile(("./Case" + std::to_string(++CaseNumber) + ".CFG").c_str(), "Options");
        ScrambleSoundState();
        if (Case.Name && Case.Text)
            WriteFloatText(Case.Name, Case.Text);
        else if (Case.Name)
            GetOptionsFile().WriteInt(Case.Name, Case.IntValue);
        LoadSoundOptions();
        CSoundDevice* pDevice = CSoundDevice::GetHardwareDevice();
        EXPECT_EQ(pDevice->GetMasterVolume(), Case.Master);
        EXPECT_FLOAT_EQ(pDevice->GetSoundEffectsVolume(), Case.Effects);
        EXPECT_EQ(pDevice->GetMaxSounds(), Case.Channels);
        EXPECT_EQ(pDevice->GetStereo(), Case.Stereo);
        EXPECT_EQ(CJukeBox::Instance()->GetBaseVolume(), Case.Music);
        EXPECT_EQ(StoredText("SFx Voume"), Case.Rewritten ? Case.Rewritten : "(missing)");
        // A repaired channel count is written back; a good one is left alone.
        const bool bChannelCase = Case.Name && std::strcmp(Case.Name, "Sounds Mixing Channels") == 0;
        EXPECT_EQ(GetOptionsFile().ReadInt("Sounds Mixing Channels", -1), bChannelCase ? Case.Channels : -1);
    }
}

TEST_F(SoundOptionsTest, SlidersShowStoredValuesInsideTheirRange)
{
    if (!m_bHasFont) GTEST_SKIP() << "no font";
    GetOptionsFile().WriteInt("Master Volume", 5000);
    GetOptionsFile().WriteInt("Music Volume", -9000);
    WriteFloatText("SFx Voume", "0.75");
    GetOptionsFile().WriteInt("SFx Mute", 1);
    CSoundOptions* pDialog = JNEW CSoundOptions(m_pScreen);
    m_pScreen->AddChild(pDialog, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    EXPECT_EQ(pDialog->GetSlider(CSoundOptions::kMaster)->GetValue(), 3333);
    EXPECT_EQ(pDialog->GetSlider(CSoundOptions::kMusic)->GetValue(), 0);
    EXPECT_EQ(pDialog->GetSlider(CSoundOptions::kEffects)->GetValue(), 1666);
    EXPECT_EQ(pDialog->GetMuteBox(CSoundOptions::kEffects)->GetState(), 1);
    EXPECT_EQ(pDialog->GetSlider(CSoundOptions::kEffects)->IsGreyed(), 1);
    EXPECT_EQ(pDialog->GetSlider(CSoundOptions::kMaster)->IsGreyed(), 0);
}

TEST_F(SoundOptionsTest, MovingASliderAppliesStoresAndUnmutes)
{
    if (!m_bHasFont) GTEST_SKIP() << "no font";
    GetOptionsFile().WriteInt("Master Mute", 1);
    CSoundOptions* pDialog = JNEW CSoundOptions(m_pScreen);
    m_pScreen->AddChild(pDialog, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    CSoundDevice* pDevice = CSoundDevice::GetHardwareDevice();

    pDialog->GetSlider(CSoundOptions::kMaster)->SetValue(0, 0);
    EXPECT_EQ(pDevice->GetMasterVolume(), -3333);
    EXPECT_EQ(GetOptionsFile().ReadInt("Master Volume", -1), 0);
    EXPECT_EQ(GetOptionsFile().ReadInt("Master Mute", -1), 0);
    EXPECT_EQ(pDialog->GetMuteBox(CSoundOptions::kMaster)->GetState(), 0);
    EXPECT_EQ(pDialog->GetSlider(CSoundOptions::kMaster)->IsGreyed(), 0);

    pDialog->GetSlider(CSoundOptions::kEffects)->SetValue(0, 0);
    EXPECT_FLOAT_EQ(pDevice->GetSoundEffectsVolume(), 0.5f);
    EXPECT_EQ(StoredText("SFx Voume"), "0.500000");
    pDialog->GetSlider(CSoundOptions::kMusic)->SetValue(2000, 0);
    EXPECT_EQ(CJukeBox::Instance()->GetBaseVolume(), -1333);
    EXPECT_EQ(GetOptionsFile().ReadInt("Music Volume", 0), -1333);
}

TEST_F(SoundOptionsTest, MuteBoxesSilenceAndRestoreTheSliderVolume)
{
    if (!m_bHasFont) GTEST_SKIP() << "no font";
    CSoundOptions* pDialog = JNEW CSoundOptions(m_pScreen);
    m_pScreen->AddChild(pDialog, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    CJCheckBox* pMusicMute = pDialog->GetMuteBox(CSoundOptions::kMusic);
    pMusicMute->Click();
    EXPECT_EQ(CJukeBox::Instance()->GetBaseVolume(), -3333);
    EXPECT_EQ(GetOptionsFile().ReadInt("Music Mute", 0), 1);
    EXPECT_EQ(pDialog->GetSlider(CSoundOptions::kMusic)->IsGreyed(), 1);
    pMusicMute->Click();
    EXPECT_EQ(CJukeBox::Instance()->GetBaseVolume(), -1112);
    EXPECT_EQ(GetOptionsFile().ReadInt("Music Mute", 1), 0);

    pDialog->GetMuteBox(CSoundOptions::kMaster)->Click();
    EXPECT_EQ(CSoundDevice::GetHardwareDevice()->GetMasterVolume(), -10000);
    pDialog->GetMuteBox(CSoundOptions::kEffects)->Click();
    EXPECT_EQ(CSoundDevice::GetHardwareDevice()->GetSoundEffectsVolume(), 0.0f);

    // DONE asks to close; the window goes at its next update.
    pDialog->GetDoneButton()->Click();
    EXPECT_TRUE(pDialog->IsCloseRequested());
}

// Each row reads as one line: the "Mute" caption stands on the same baseline as the row's label, its capital as high.
TEST_F(SoundOptionsTest, EachMuteCaptionStandsOnItsRowsBaseline)
{
    if (!m_bHasFont) GTEST_SKIP() << "no font";
    // As the game's skin sets it at start-up: windows keep their text two units from their edges.
    const struct SInset
    {
        SInset() { CJWindow(nullptr).SetDefaultTextInset(2); }
        ~SInset()
        {
            // The other tests start from none.
            CJWindow Fontless(nullptr);
            Fontless.SetFont(nullptr);
            Fontless.SetDefaultTextInset(0);
        }
    } Inset;
    CSoundOptions* pDialog = JNEW CSoundOptions(m_pScreen);
    m_pScreen->AddChild(pDialog, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    ASSERT_GT(pDialog->GetLabel(0)->GetTextInset(), 0);
    for (int i = 0; i < 60; ++i)
        Step();
    m_pScreen->Draw(&m_Frame);
    // The highest row in Rect with a pixel unlike Rect's top-left one (the background): the top of the capitals each
    // word starts with (the access letter's underline lies below the baseline).
    auto HighestInk = [this](const CRect& Rect) {
        const u32 Background = m_Frame.GetPixel(Rect.left, Rect.top);
        for (int y = Rect.top; y < Rect.bottom; ++y)
            for (int x = Rect.left; x < Rect.right; ++x)
                if (m_Frame.GetPixel(x, y) != Background) return y;
        return -1;
    };
    for (int Row = 0; Row < 3; ++Row)
    {
        CJCheckBox* pMute = pDialog->GetMuteBox(Row);
        CRect Caption = pMute->GetAbsoluteRect();
        // Right of the box, which is as wide as it is high.
        Caption.left += Caption.Height() + 2;
        CJWindow* pLabel = pDialog->GetLabel(Row);
        const int LabelTop = HighestInk(pLabel->GetAbsoluteRect()), MuteTop = HighestInk(Caption);
        ASSERT_GE(LabelTop, 0) << "row " << Row;
        EXPECT_LE(std::abs(MuteTop - LabelTop), 1)
            << "row " << Row << ": Mute at " << MuteTop << ", the label at " << LabelTop;
    }
}
