// CMainMenuOptions: the main menu's layout, captions, power-up hot spots and the distribution's channel picture;
// CMainMenuPowerupButton: one hot spot.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "foundation/Point.h"
#include "object/Object.h"

class CFrame;
class CFrameInterface;

// A spot of the backdrop art that applies a power-up to the backdrop's ship when clicked.
class CMainMenuPowerupButton : public CObject
{
    DECLARE_CLASS_INFO(CMainMenuPowerupButton)
    static void DeclareProperties();

public:
    CMainMenuPowerupButton();
    ~CMainMenuPowerupButton() override;

    CPoint m_Position; // top-left in menu pixels
    CPoint m_Size;     // width and height
    int m_PowerUp = 0; // index into the power-up type list
};

// The general object "Main Menu Options". Only the layout numbers and captions of the menu come from here, so a
// distribution can restyle the menu without code.
class CMainMenuOptions : public CObject
{
    DECLARE_CLASS_INFO(CMainMenuOptions)
    static void DeclareProperties();

public:
    CMainMenuOptions();
    ~CMainMenuOptions() override;

    // Draws the channel picture at "Channel Logo Position", composing it on first use.
    void DrawChannelLogo(CFrameInterface* pDest);
    // The composed picture: "ChannelM.jpg" of the program's folder centred on the filler's size (or the filler
    // itself without one), the overlay on top. Null when there is no filler frame.
    void BuildChannelLogo();
    CFrame* GetChannelLogo() const { return m_pChannelLogo; }

    int m_SkinTheme = 0; // index into the skin-theme list
    CPoint m_FirstButtonPosition;
    int m_SpaceBetweenButtons = 0;
    CEnglishAndLocalizedString m_PlayGame;
    CEnglishAndLocalizedString m_OtherGames;
    CEnglishAndLocalizedString m_HighScores;
    CEnglishAndLocalizedString m_Options;
    CEnglishAndLocalizedString m_Exit;
    int m_bStretchAllButtons = 0;
    CArrayPOD<CMainMenuPowerupButton*> m_PowerupButtons; // owned
    CPoint m_ChannelLogoPosition;
    int m_ChannelLogoFiller = 0;  // index into the frame list
    int m_ChannelLogoOverlay = 0; // index into the frame list

private:
    CFrame* m_pChannelLogo = nullptr; // composed on first use; owned
    bool m_bChannelLogoTried = false;
};

// The object named "Main Menu Options". A missing object, or one of another class, ends the program with the
// missing-content report: the menu cannot be laid out without it.
CMainMenuOptions* GetMainMenuOptions();
