// The sound settings of the options file: applying them at start-up, and the dialog that changes them.
#pragma once

#include "shell/windows/MenuWindow.h"

class CJButton;
class CJCheckBox;
class CJSlider;
class CJStatic;

// Applies "Master Volume", "SFx Voume", "Sounds Mixing Channels", "Stereo Sounds", "Music Volume" and their mute
// switches to the sound device and the jukebox. A sound-effects factor outside 0.5..1.0 (or not a number) and a
// channel count other than 32 or 5 are repaired and written back.
void LoadSoundOptions();

// Three volume sliders (0..3333) with a "Mute" box each; every change is applied and stored at once.
class CSoundOptions : public CMenuWindow
{
public:
    explicit CSoundOptions(CJWindow* pParent);
    ~CSoundOptions() override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    enum
    {
        kMaster = 0,
        kEffects = 1,
        kMusic = 2,
    };
    CJStatic* GetLabel(int Which) const { return m_pLabels[Which]; }
    CJSlider* GetSlider(int Which) const { return m_pSliders[Which]; }
    CJCheckBox* GetMuteBox(int Which) const { return m_pMuteBoxes[Which]; }
    CJButton* GetDoneButton() const { return m_pDone; }

private:
    void Apply(int Which, bool bMuted);

    CJStatic* m_pLabels[3] = {};
    CJCheckBox* m_pMuteBoxes[3] = {};
    CJSlider* m_pSliders[3] = {};
    CJButton* m_pDone = nullptr;
};
