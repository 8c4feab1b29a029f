// The sound settings and the sound options dialog.
#include "editors/SoundOptions.h"

#include "files/LocalizedText.h"
#include "platform/HalSettings.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JSlider.h"
#include "shell/windows/JStatic.h"
#include "sound/Jukebox.h"
#include "sound/SoundDevice.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Carries the sound settings between the options file, the dialog's controls and the sound device
// and jukebox. LoadSoundOptions reads the stored values and hands them to the device and jukebox;
// the dialog reads the same keys to set up its controls, and OnChildNotify stores each change and
// calls Apply to make it heard. Both paths share the key names and the conversions between slider
// positions and volumes, so a change to one has to be made in the other. The indices 0, 1 and 2
// pick master, effects and music in the parallel arrays.
const CLocalizedString s_TitleText("Sound Options");
const CLocalizedString s_MasterText("Master Volume");
const CLocalizedString s_MuteText("Mute");
const CLocalizedString s_EffectsText("Sfx Volume", "sound effects volume");
const CLocalizedString s_MusicText("Music Volume");
const CLocalizedString s_DoneText("DONE");
// Words of the choices the dialog may offer again (voiceovers, stereo, mixing quality).
const CLocalizedString s_VoiceoversText("Voiceovers", "should the voiceovers play during gameplay");
const CLocalizedString s_OnText("On");
const CLocalizedString s_OffText("Off");
const CLocalizedString s_StereoText("Stereo", "stereo/monophonic selection");
const CLocalizedString s_StereophonicText("Stereo", "Stereophonic");
const CLocalizedString s_MonoText("Mono", "monophonic");
const CLocalizedString s_SoundMixingText("Sound Mixing", "Sound mixing quality selection");
const CLocalizedString s_BestText("Best", "more accurate, but more sluggish");
const CLocalizedString s_FasterText("Faster", "less accurate, but less sluggish");

// Sliders run from 0 to 3333. Master and music volumes are the position minus 3333, so full volume
// is 0 and the lowest position is -3333.
constexpr int kSliderMax = 3333;
// Lies far below the -3333 of the lowest slider position, while the muted music volume equals that
// position.
constexpr int kMasterMuted = -10000;
constexpr int kMusicMuted = -3333;
// Half the factor range spread over the slider: 0.5 / 3333. Position 0 gives 0.5 and 3333 gives
// 1.0.
constexpr float kEffectsStep = 0.000150015f;
// In the order of kMaster, kEffects and kMusic, because the dialog indexes these keys with them.
const char* const kMuteNames[3] = {"Master Mute", "SFx Mute", "Music Mute"};

// A stored number minus an offset without leaving int, however far out the stored number is.
int OffsetClamped(int Value, int Offset)
{
    // The sum is made in long long because INT_MIN - 3333 would overflow an int; here it ends as
    // INT_MIN.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(Value) + Offset, INT_MIN, INT_MAX));
}

float ReadFloat(const char* Name, float Default)
{
    const COptionsFile& Options = GetOptionsFile();
    return HalReadIniFloat(Options.GetFile(), Options.GetSection(), Name, Default);
}

void WriteFloat(const char* Name, float Value)
{
    const COptionsFile& Options = GetOptionsFile();
    HalWriteIniFloat(Options.GetFile(), Options.GetSection(), Name, Value);
}

// The lowest position still gives half volume; only the mute box brings the effects to 0.
float EffectsFactorOfPosition(int Position)
{
    return static_cast<float>(Position) * kEffectsStep + 0.5f;
}

// The positions the sliders show for the stored values, kept inside the slider's range.
int StoredPosition(int Which)
{
    const COptionsFile& Options = GetOptionsFile();
    long long Position = 0;
    if (Which == CSoundOptions::kMaster)
        Position = Options.ReadInt("Master Volume", kSliderMax);
    else if (Which == CSoundOptions::kMusic)
        Position = static_cast<long long>(Options.ReadInt("Music Volume", CJukeBox::kDefaultMusicVolume)) + kSliderMax;
    else
    {
        float Factor = ReadFloat("SFx Voume", 1.0f);
        // std::clamp lets a NaN through, and converting one to unsigned is undefined, so this test
        // has to come first.
        if (!std::isfinite(Factor)) Factor = 1.0f;
        Factor = std::clamp(Factor, 0.5f, 1.0f);
        // The inverse of EffectsFactorOfPosition, with the fraction cut off: 0.75 gives 0.25 *
        // 6666 = 1666.5, so position 1666.
        Position = static_cast<long long>(static_cast<unsigned>((Factor - 0.5f) * 6666.0f));
    }
    return static_cast<int>(std::clamp<long long>(Position, 0, kSliderMax));
}
} // namespace

void LoadSoundOptions()
{
    const COptionsFile& Options = GetOptionsFile();
    CSoundDevice* pDevice = CSoundDevice::GetHardwareDevice();

    // The mute switch wins over the volume, which stays in the file for when the mute is lifted. A
    // stored 2000 becomes -1333.
    pDevice->SetMasterVolume(Options.ReadInt("Master Mute", 0)
                                 ? kMasterMuted
                                 : OffsetClamped(Options.ReadInt("Master Volume", kSliderMax), -kSliderMax));

    // The device takes only 0..1, so a factor that is not a number counts as full and is repaired like one out of
    // range.
    const float Stored = ReadFloat("SFx Voume", 1.0f);
    const float Factor = std::isfinite(Stored) ? std::clamp(Stored, 0.5f, 1.0f) : 1.0f;
    // A NaN compares unequal to everything, so it is written back as 1.0 too. A missing key reads
    // as 1.0 and causes no write.
    if (Factor != Stored) WriteFloat("SFx Voume", Factor);
    pDevice->SetSoundEffectsVolume(Options.ReadInt("SFx Mute", 0) ? 0.0f : Factor);

    int Channels = Options.ReadInt("Sounds Mixing Channels", 32);
    if (Channels != 32 && Channels != 5)
    {
        Channels = 32;
        Options.WriteInt("Sounds Mixing Channels", Channels);
    }
    pDevice->SetMaxSounds(Channels);
    pDevice->SetStereo(Options.ReadInt("Stereo Sounds", 1) != 0);

    // Unlike the master volume, the music volume is stored with the 3333 already subtracted, so it
    // is passed on as it is.
    CJukeBox::Instance()->SetBaseVolume(Options.ReadInt("Music Mute", 0)
                                            ? kMusicMuted
                                            : Options.ReadInt("Music Volume", CJukeBox::kDefaultMusicVolume));
}

// Builds one row each for master, effects and music. Each label hangs below the label before it,
// the mute box stands right of the label and the slider right of the box, so a row's controls have
// to be added in that order.
CSoundOptions::CSoundOptions(CJWindow* pParent) : CMenuWindow(pParent, s_TitleText.GetString())
{
    const COptionsFile& Options = GetOptionsFile();
    const CLocalizedString* const Labels[3] = {&s_MasterText, &s_EffectsText, &s_MusicText};
    for (int i = 0; i < 3; ++i)
    {
        m_pLabels[i] = JNEW CJStatic(this, Labels[i]->GetString());
        m_pLabels[i]->SetJustification(2);
        if (i == 0)
            AddChild(m_pLabels[i], kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
        else
            AddChild(m_pLabels[i], kPlaceBelowReferenceRightAligned, m_pLabels[i - 1], kDefault, kDefault, 0);
        m_pMuteBoxes[i] = JNEW CJCheckBox(this, s_MuteText.GetString(), nullptr);
        m_pMuteBoxes[i]->SetState(Options.ReadInt(kMuteNames[i], 0) != 0);
        AddChild(m_pMuteBoxes[i], kPlaceRightOfReference, m_pLabels[i], kDefault, kDefault, 0);
        // A box draws its caption at its top, a label its text below its inset: lowered by the label's inset, "Mute"
        // stands on the label's baseline.
        m_pMuteBoxes[i]->SetY(m_pMuteBoxes[i]->GetRect().top + m_pLabels[i]->GetTextInset());
        // 3334 positions, so that the highest one is 3333.
        m_pSliders[i] = JNEW CJSlider(this, kSliderMax + 1, 0);
        m_pSliders[i]->SetWidth(125);
        m_pSliders[i]->SetValue(StoredPosition(i), 1);
        m_pSliders[i]->m_Greyed = m_pMuteBoxes[i]->GetState() ? 1 : 0;
        AddChild(m_pSliders[i], kPlaceRightOfReference, m_pMuteBoxes[i], kDefault, kDefault, 0);
    }
    m_pDone = JNEW CJButton(this, s_DoneText.GetString(), nullptr);
    AddChild(m_pDone, kPlaceCentredBelowPrevious, nullptr, kDefault, 8, 0);
    // The same button serves as default and cancel: changes are stored as they are made, so
    // closing has nothing to confirm or undo.
    SetDefaultButton(m_pDone);
    SetCancelButton(m_pDone);
    AssignShortcutKeys();
}

CSoundOptions::~CSoundOptions() = default;

// Makes a setting heard without touching the options file; storing it is left to OnChildNotify.
// The position is read from the slider, so unmuting brings back the volume the slider shows.
void CSoundOptions::Apply(int Which, bool bMuted)
{
    const int Position = std::clamp(m_pSliders[Which]->GetValue(), 0, kSliderMax);
    if (Which == kMaster)
        CSoundDevice::GetHardwareDevice()->SetMasterVolume(bMuted ? kMasterMuted : Position - kSliderMax);
    else if (Which == kEffects)
        CSoundDevice::GetHardwareDevice()->SetSoundEffectsVolume(bMuted ? 0.0f : EffectsFactorOfPosition(Position));
    else
    {
        // The playing piece changes at once; the jukebox keeps the volume for what it plays next.
        CJukeBox* pJukeBox = CJukeBox::Instance();
        const int Volume = bMuted ? kMusicMuted : Position - kSliderMax;
        pJukeBox->SetBaseVolume(Volume);
        pJukeBox->SetVolume(Volume);
        pJukeBox->Apply();
    }
}

// Handles code 0 from the button and the mute boxes and code 1 from the sliders. The Done button
// returns early; other notifications also go on to CMenuWindow.
void CSoundOptions::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (pFrom == m_pDone)
    {
        if (Code == 0) RequestClose();
        return;
    }
    const COptionsFile& Options = GetOptionsFile();
    for (int i = 0; i < 3; ++i)
    {
        if (Code == 0 && pFrom == m_pMuteBoxes[i])
        {
            const bool bMuted = m_pMuteBoxes[i]->GetState() != 0;
            // Only the switch is stored, so the volume key keeps its value through a mute.
            Options.WriteInt(kMuteNames[i], bMuted ? 1 : 0);
            Apply(i, bMuted);
            m_pSliders[i]->m_Greyed = bMuted ? 1 : 0;
        }
        else if (Code == 1 && pFrom == m_pSliders[i])
        {
            const int Position = std::clamp(m_pSliders[i]->GetValue(), 0, kSliderMax);
            // Each volume has its own stored form: position 2000 is written as 2000 for master,
            // about 0.8 for effects and -1333 for music.
            if (i == kMaster)
                Options.WriteInt("Master Volume", Position);
            else if (i == kEffects)
                WriteFloat("SFx Voume", EffectsFactorOfPosition(Position));
            else
                Options.WriteInt("Music Volume", Position - kSliderMax);
            // Moving a slider lifts its mute. The key, the box and the greying change together; a
            // switch left set in the file would silence the new volume at the next start.
            Options.WriteInt(kMuteNames[i], 0);
            m_pMuteBoxes[i]->SetState(0);
            m_pSliders[i]->m_Greyed = 0;
            Apply(i, false);
        }
    }
    CMenuWindow::OnChildNotify(pFrom, Code);
}
