// CTavolin's game-wide keys, the one pause menu over play and the switch to the level editor.
#include "program/Tavolin.h"

#include "files/FileSystem.h"
#include "files/LocalizedText.h"
#include "frames/DirtyRectFrame.h"
#include "frames/LevelEditorState.h"
#include "frontend/ConfigControlWindow.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/TavolinPauseMenu.h"
#include "game/DemoRecorder.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "leveleditor/LevelEditor.h"
#include "object/Command.h"
#include "program/Commercial.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "shell/KeyboardState.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "sound/SoundList.h"

namespace
{
// The engine's key codes of the keys the game answers.
enum
{
    kKeyF1 = 19,
    kKeyF7 = 21,
    kKeyF10 = 25,
    kKeyF11 = 26,
    kKeyF6 = 28,
    kKeyF9 = 29,
    kKeyEscape = 27,
    kKeyTilde = 126,
    kKeyExclamation = 33,
    kKeyAt = 64,
    kKeyNumberSign = 35,
};

CLocalizedString g_EndGameTitle("End Game Confirmation");
// The stored key keeps its spelling: translations are looked up by it.
CLocalizedString g_EndGameText("Do you really want to swith to edit mode? This will end the game in progress.");
CLocalizedString g_ContinuePlayingText("&Continue Playing");
CLocalizedString g_EditText("&Edit");

class COpenLevelEditorCommand : public CCommand
{
public:
    void Execute() override { OpenLevelEditor(); }
};

bool IsPauseMenuOpen(CScreenWindow* pScreen)
{
    for (CJWindow* pWindow = pScreen->GetFrontChild(); pWindow; pWindow = pWindow->GetNextSibling())
        if (dynamic_cast<CTavolinPauseMenu*>(pWindow) && !pWindow->IsCloseRequested()) return true;
    return false;
}
} // namespace

void CTavolin::AddPauseMenu()
{
    if (CScreenWindow* pScreen = GetScreenWindow()) AddWindow(JNEW CTavolinPauseMenu(pScreen), false);
}

bool CTavolin::OpenPauseMenu()
{
    // Escape is both the typed key and player 0's "Timeout" control: whichever comes first in an update opens the
    // menu, the other finds it open.
    CScreenWindow* pScreen = GetScreenWindow();
    if (!pScreen || IsPauseMenuOpen(pScreen)) return false;
    g_SoundList.PlaySound("Timeout.wav");
    AddWindow(JNEW CTavolinPauseMenu(pScreen), false);
    // The press that opened the menu may still wait as a typed Escape, which the menu would take as "Continue".
    KeyboardState::Instance().ClearTypedQueue(true);
    return true;
}

int CTavolin::OnKey(int Key)
{
    GetPowerUpTypeArray()->OnKey(Key);
    if (m_pPlayfield && m_pPlayfield->OnKey(Key)) return 1;
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    if (Recorder.GetState() == CSpriteDemoRecorder::STATE_PLAYING_BACK || m_bLeavingDemo)
    {
        // "Press any key to exit": whatever the key, it only ends the playback.
        StopDemoPlayback();
        KeyboardState::Instance().Reset(true);
        return 1;
    }
    switch (Key)
    {
    case kKeyF9:
        // Without a round on the playfield there is nothing to capture.
        if (CBrickLayout* pLayout = m_pPlayfield ? m_pPlayfield->GetCurrentLayout() : nullptr)
        {
            pLayout->CaptureThumbnail(true);
            g_SoundList.PlaySound("Score.wav");
        }
        break;
    case kKeyF10:
        SaveScreenshot("Tavolin Screen Shot %02d.TGA", nullptr);
        g_SoundList.PlaySound("Score.wav");
        break;
    case kKeyF11:
        SaveScreenshot("Tavolin Screen Shot %02d.jpg", nullptr);
        g_SoundList.PlaySound("Score.wav");
        break;
    case kKeyTilde:
        // The frame-rate line for this run only; the developer word "viewTPX" is the one that stores it.
        m_DisplayFPS = !m_DisplayFPS;
        ResetFrameTimers();
        break;
    case kKeyEscape:
        if (m_GameState != kGameStateMainMenu) OpenPauseMenu();
        break;
    case kKeyF1:
        // In play the dialog stands on its own over the screen and captures keys; only a menu makes it a sub-menu.
        OpenConfigControlWindow(nullptr);
        break;
    case kKeyExclamation:
        if (Recorder.GetState() == CSpriteDemoRecorder::STATE_RECORDING)
            StopRecordingDemo();
        else
            StartRecordingDemo();
        break;
    case kKeyAt:
        PlayDemoFile();
        break;
    case kKeyNumberSign: {
        // The last commercial of the list; an empty list has none to play.
        CCommercialList& List = GetCommercialList();
        if (List.GetNumItems() > 0) PlayCommercial(List.GetItem(static_cast<int>(List.GetNumItems()) - 1));
        break;
    }
    case kKeyF6:
    case kKeyF7:
        if (SwitchToEditor()) return 1;
        break;
    default:
        break;
    }
    return 0;
}

int CTavolin::SwitchToEditor()
{
    CScreenWindow* pScreen = GetScreenWindow();
    // Another window in front (a dialog, a menu over play) keeps the game where it is; the main menu is closed
    // below, and the level editor's own window lets its key through.
    // A menu that asked to close (the one whose button led here) no longer counts.
    CJWindow* pTop = pScreen ? pScreen->GetFrontChild() : nullptr;
    while (pTop && pTop->IsCloseRequested())
        pTop = pTop->GetNextSibling();
    if (pTop && !dynamic_cast<CTavolinMainMenu*>(pTop) && !IsLevelEditorOpen()) return 0;
    if (m_GameState == kGameStatePlaying)
    {
        if (m_pPlayfield->m_bStartedFromEditor || m_pPlayfield->GetScore() == 0)
        {
            OpenLevelEditor();
            return 1;
        }
        if (pScreen)
        {
            CJMessageBox* pBox = JNEW CJMessageBox(pScreen, g_EndGameTitle, g_EndGameText, nullptr,
                                                   g_ContinuePlayingText.GetpChars(), nullptr, true);
            pBox->AddButton(g_EditText.GetpChars(), JNEW COpenLevelEditorCommand);
            AddWindow(pBox, true);
        }
        return 1;
    }
    CloseMainMenu();
    SuspendFileOpenCallback();
    m_GameState = kGameStatePlaying;
    InvalidateAll();
    // The editor's window starts the game on its round once it is open: a round started before it would be built
    // twice and greet the designer with the round-start fanfare.
    OpenLevelEditor();
    ResumeFileOpenCallback();
    return 0;
}
