// The tutorial as the player sees it: the shared display options and the page window, which opens for ShowTutorial
// (game/TutorialPages.h holds the pages, their list and each player's history).
#pragma once

#include "files/LocalizedText.h"
#include "game/TutorialPages.h"
#include "object/Object.h"
#include "shell/windows/JFrameWindow.h"

class CJStatic;
class CWindowedBrowsableImage;

// How every page is presented: the general object "Tutorial Display Options".
class CTutorialDisplayOptions : public CObject
{
    DECLARE_CLASS_INFO(CTutorialDisplayOptions)
    static void DeclareProperties();

public:
    CTutorialDisplayOptions();
    ~CTutorialDisplayOptions() override;

    s32 m_SkinTheme = 0;
    CEnglishAndLocalizedString m_ContinueText;
    float m_ContinueDelay = 1.0f;
    u32 m_MaximumTextWidth = 500;
    u32 m_HorizontalCenter = 300;
    u32 m_VerticalCenter = 300;
    float m_FadeInTime = 0.3f;
    s32 m_OpenSound = 0;
    float m_FadeOutTime = 0.3f;
    s32 m_CloseSound = 0;
};

// The object among the general objects; missing, or of another class, ends the program naming it.
CTutorialDisplayOptions* GetTutorialDisplayOptions();

// The modal page window: it fades in, accepts a key or click once "Continue Delay" has run out, then fades out and
// closes, putting the pointer back where it was. Every key and click reaches it while it is open.
class CTutorialWindow : public CJFrameWindow
{
public:
    CTutorialWindow(CJWindow* pParent, CTutorial* pPage);
    ~CTutorialWindow() override;

    void Update(float Seconds) override;
    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnKeyDown(int Key) override;

    CWindowedBrowsableImage* m_pArtWindow = nullptr;
    CJStatic* m_pTextLabel = nullptr;
    CJStatic* m_pContinueLabel = nullptr;
    float m_ContinueDelayLeft = 0.0f;
    s32 m_SavedMouseX = 0;
    s32 m_SavedMouseY = 0;
    s32 m_IsClosing = 0;

private:
    void Dismiss();
};
