// CTavolin: start-up, states, update, draw, music, main-menu patterns; SetupGame and the game's engine hooks.
#include "program/Tavolin.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "editors/ObjectEditor.h"
#include "editors/SoundOptions.h"
#include "editors/VideoOptions.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/Debug.h"
#include "foundation/Message.h"
#include "frames/Color.h"
#include "frames/DirtyRectFrame.h"
#include "frames/FilterBitDepth.h"
#include "frames/Font.h"
#include "frames/FontBitmap.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "frames/FrameList.h"
#include "frames/JPEGFileIO.h"
#include "frames/LevelEditorState.h"
#include "frames/RetainedDrawingFrame.h"
#include "shell/Picture.h"
#include "frames/Sequence.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/TavolinPauseMenu.h"
#include "game/BrickInfo.h"
#include "game/BrickStyleSheet.h"
#include "game/ConfigControl.h"
#include "game/DemoRecorder.h"
#include "game/GameClock.h"
#include "game/GeneralObjects.h"
#include "game/MegOVision.h"
#include "game/OnScreenMessage.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "game/ScoreboardAdvertisement.h"
#include "game/TavolinControls.h"
#include "game/UILayout.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "math/Random.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "platform/HalRegistry.h"
#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "platform/SystemInfo.h"
#include "program/Commercial.h"
#include "program/DeveloperWords.h"
#include "program/PlayerNotices.h"
#include "properties/ChoiceProperty.h"
#include "properties/PropertyTypes.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "shell/EventPump.h"
#include "shell/FrameOverlayOptions.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "shell/SlideShow.h"
#include "shell/VersionText.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/SkinTheme.h"
#include "sound/Jukebox.h"
#include "sound/MusicMixer.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/Debris.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>

CSlideShow* g_pSlideShow = nullptr;
bool g_bGameFrameReady = false;
float g_TotalGameTime = 0.0f;

namespace
{
u32 g_NumBackBuffersSeen = 1;
int g_ForcedDevelopmentInstall = -1;

// The screen presents through SDL's own buffer: no back buffers of its own.
const u32 kScreenBackBuffers = 0;

CLocalizedString g_QuitWithoutStatsTitle("Quit Without Saving?");
CLocalizedString g_QuitWithoutStatsText("If the program ends now, the changes to the player statistics are lost.");
CLocalizedString g_CancelQuitText("Cancel");
CLocalizedString g_QuitAnywayText("Quit Anyway");
CLocalizedString g_RecordingDemoText("Recording Demo");
CLocalizedString g_DemoModeText("Demo Mode");
CLocalizedString g_PressAnyKeyText("Press any key to exit");

// The loading feedback's state.
u32 g_LastFeedbackTime = 0;
int g_LastFeedbackFrame = -1;

CFrameList g_UserInterfaceTextureList;

// The window toolkit's cursor shapes by id; the ids between the page cursors stay empty (they show entry 0).
const struct
{
    int Index;
    const char* Name;
} kCursors[] = {{0, "MouseCursor"},
                {1, "Text Cursor"},
                {2, "Set X Cursor"},
                {3, "Set Y Cursor"},
                {4, "Set XY Cursor"},
                {5, "Can Move Cursor"},
                {6, "Moving Cursor"},
                {7, "Can Move X Cursor"},
                {8, "Moving X Cursor"},
                {9, "Can Move Y Cursor"},
                {10, "Moving Y Cursor"},
                {11, "Can Resize Cursor"},
                {12, "Resizing Cursor"},
                {13, "Can Resize Other Cursor"},
                {14, "Resizing Other Cursor"},
                {16, "Page Up Cursor"},
                {18, "Page Down Cursor"},
                {20, "Page Left Cursor"},
                {22, "Page Right Cursor"}};

// ---- The quit ----

// Set by the box's "Quit Anyway": the player has heard that the statistics are lost and quits all the same.
bool g_bQuitWithoutStats = false;

// The box that asks whether to quit without the statistics, when it is up.
bool IsQuitWithoutStatsBoxUp(CScreenWindow* pScreen)
{
    for (CJWindow* pWindow = pScreen->GetFrontChild(); pWindow; pWindow = pWindow->GetNextSibling())
        if (dynamic_cast<CJMessageBox*>(pWindow) && !pWindow->IsCloseRequested() &&
            std::strcmp(pWindow->GetTextChars(), g_QuitWithoutStatsTitle.GetpChars()) == 0)
            return true;
    return false;
}

class CQuitWithoutStatsCommand : public CCommand
{
public:
    void Execute() override
    {
        g_bQuitWithoutStats = true;
        HalRequestQuit();
    }
};

// A quit the player asked for (Exit, the quit key, the window's close box): the level editor's edits are saved first
// (it refuses while they cannot be), then the statistics. When they cannot be written the player is asked in a box,
// with the reason, and the quit waits: "Quit Anyway", or asking to quit again while the box is up, ends the program
// without them. Without a screen to ask on, the quit goes on; the quit sequence tries once more and ends with status 1.
bool AskToQuit()
{
    if (!SaveLevelEditorBeforeQuit()) return false;
    if (g_bQuitWithoutStats || GetStats()->SaveStats()) return true;
    CGameBase* pGame = GetCurrentGame();
    CScreenWindow* pScreen = pGame ? pGame->GetScreenWindow() : nullptr;
    if (!pScreen || IsQuitWithoutStatsBoxUp(pScreen)) return true;
    CJString Text(g_QuitWithoutStatsText.GetString());
    Text += " ";
    Text += GetStats()->GetSaveFailureText();
    CJMessageBox* pBox = JNEW CJMessageBox(pScreen, g_QuitWithoutStatsTitle.GetString(), Text, nullptr,
                                           g_CancelQuitText.GetpChars(), nullptr, false);
    pBox->AddButton(g_QuitAnywayText.GetpChars(), JNEW CQuitWithoutStatsCommand);
    pScreen->AddChildInFront(pBox, CJWindow::kPlaceCentred, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    return false;
}

// The quit sequence's part: the level editor closes, saving or keeping aside its edits, and the records are saved.
// False when edits or statistics were lost (stderr has said which).
bool SaveWorkAtQuit()
{
    const bool bEditsKept = CloseLevelEditor();
    const bool bStatsSaved = SaveStatsAtExit();
    SaveRoundSetInfoCacheAtExit();
    return bEditsKept && bStatsSaved;
}

// The program's part of the video settings ("/Windowed"), run before the options file's are applied.
bool (*g_pProgramVideoSettings)() = nullptr;

bool ApplyGameVideoSettings()
{
    if (g_pProgramVideoSettings) g_pProgramVideoSettings();
    return ApplyScreenSettings(0);
}

bool ReadLoadingFeedbackOptions(CLoadingFeedbackDisplayOptions** ppOptions)
{
    static int s_Index = -2;
    CGeneralObjectArray* pList = CGeneralObjectArray::Instance();
    if (s_Index == -2) s_Index = pList->Find("Loading Feedback Display Options", -1);
    CObject* pObject = s_Index >= 0 ? pList->GetItem(s_Index) : nullptr;
    if (!pObject || !pObject->IsA(CLoadingFeedbackDisplayOptions::SGetClassInfo())) return false;
    *ppOptions = static_cast<CLoadingFeedbackDisplayOptions*>(pObject);
    return true;
}

void ClearScreenToBlack()
{
    if (!IsScreenFrameCreated()) return;
    CScreenFrame* pScreen = GetScreenFrame();
    pScreen->LockSurface();
    pScreen->Fill(CColor(0, 0, 0, 255));
    pScreen->UnlockSurface();
    AddDirtyRect(CRect(0, 0, static_cast<int>(pScreen->GetWidth()), static_cast<int>(pScreen->GetHeight())));
    pScreen->UpdateScreen();
}

// The menus' backdrop: the "Common" theme (the first definition when none is named so); none without definitions.
CBackgroundDefinition* FindDefaultBackground()
{
    CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
    if (pList->GetNumItems() == 0) return nullptr;
    return pList->GetItem(CBrickLayout::FindBackgroundTheme("Common"));
}

} // namespace

IMPLEMENT_CLASS_INFO(CLoadingFeedbackDisplayOptions, CObject, 1.0f)

void CLoadingFeedbackDisplayOptions::DeclareProperties()
{
    using C = CLoadingFeedbackDisplayOptions;
    ADD_PROPERTY(C, JNEW CListProperty("Sequence To Use", JMEMBER_OFFSET(C, m_Sequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("X Positon", JMEMBER_OFFSET(C, m_X), 4, 0, EDIT_MODE_EDITABLE, 400));
    ADD_PROPERTY(C, JNEW CIntProperty("Y Positon", JMEMBER_OFFSET(C, m_Y), 4, 0, EDIT_MODE_EDITABLE, 300));
}

CLoadingFeedbackDisplayOptions::CLoadingFeedbackDisplayOptions()
{
    InitializeProperties();
}

CLoadingFeedbackDisplayOptions::~CLoadingFeedbackDisplayOptions()
{
    DestroyProperties();
}

int ChooseMusicTrack(bool bWindowOpen, bool bShipHasAccessory, int NumBalls, float BallSpeed, bool bDemoPlayback)
{
    if (bDemoPlayback) return -1;
    if (bWindowOpen) return 2;
    const int ReadOut = static_cast<int>(BallSpeed * 0.2450980544f);
    if (bShipHasAccessory || NumBalls > 1 || ReadOut > 120) return 0;
    if (ReadOut >= 1 && ReadOut <= 69) return 2;
    return 1;
}

CTavolin::CTavolin(CSlideShow* pSlideShow)
    : CGameHost(1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 12.0f, pSlideShow, "Intro.wav", nullptr), m_bWithEngine(true),
      m_pSlideShow(pSlideShow)
{
    Construct();
}

CTavolin::CTavolin(SWithoutEngine) : m_bWithEngine(false)
{
    Construct();
}

void CTavolin::Construct()
{
    g_pGame = this;
    // The carets blink by the game's clock, as everything else timed on screen does.
    CJEdit::SetBlinkClock(GetGameMilliseconds);
    const int Rating = CSystemInfo::Instance().GetPerformanceRating();
    const int DefaultDetail = Rating >= 1 && Rating <= 5 ? 1 : 2;
    m_BackgroundDetailLevel = GetOptionsFile().ReadInt("Background Detail Level", DefaultDetail);
    m_GameState = kGameStateIdle;
    CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
    m_pStaticLayer = JNEW CFrame;
    m_pDirtyRectFrame = JNEW CDirtyRectFrame;
    m_pDirtyRectFrame->SetBackgroundFrame(m_pStaticLayer);
    m_pPlayfield = JNEW CPlayfield;
    SetPlayfield(m_pPlayfield);
    if (m_bWithEngine)
    {
        CMusicMixer* pMixer = CMusicMixer::Instance();
        pMixer->SetTrackSong(2, g_MusicPlayList.FindNoFail("Theme.ogg", -1));
        pMixer->SwitchToTrack(2);
        pMixer->Update(0.0f);
    }
    m_TickerWidth = m_TickerScroll = 0;
    m_NextMainMenuPattern = 0;
}

CTavolin::~CTavolin()
{
    // The process ends without this in the program; tests end their game objects.
    CloseLevelEditor();
    SetObjectReadHook(nullptr);
    for (CConfigControl*& pControls : m_pControls)
    {
        delete pControls;
        pControls = nullptr;
    }
    if (GetMegOVision() == m_pMegOVision) SetMegOVision(nullptr);
    delete m_pMegOVision;
    delete m_pPlayfield;
    delete m_pScoreBoardAdvertisement;
    delete m_pDirtyRectFrame;
    delete m_pStaticLayer;
    if (g_pGame == this) g_pGame = nullptr;
}

void CTavolin::ForceDevelopmentInstall(int Answer)
{
    g_ForcedDevelopmentInstall = Answer;
}

bool CTavolin::IsDevelopmentInstall()
{
    if (g_ForcedDevelopmentInstall >= 0) return g_ForcedDevelopmentInstall != 0;
    if (m_DevelopmentInstall < 0) m_DevelopmentInstall = CanOpenFile("Credits.txt", CFile::modeArchivesOnly) ? 0 : 1;
    return m_DevelopmentInstall != 0;
}

void CTavolin::CreateControls()
{
    for (int Slot = 0; Slot < 3; ++Slot)
        if (!m_pControls[Slot]) m_pControls[Slot] = CreateTavolinControls(Slot);
}

void CTavolin::CreateBackBuffer()
{
    CScreenFrame* pScreen = GetScreenFrame();
    const int Width = static_cast<int>(pScreen->GetWidth()), Height = static_cast<int>(pScreen->GetHeight());
    m_pDirtyRectFrame->Create(Width, Height, GetGameBitDepth());
    g_bGameFrameReady = true;
    m_pDirtyRectFrame->SetNumBuffers(kScreenBackBuffers + 1);
    g_NumBackBuffersSeen = kScreenBackBuffers + 1;
    m_pDirtyRectFrame->MarkAllDirty();
    m_pStaticLayer->Create(Width, Height, GetGameBitDepth());
    InvalidateAll();
}

void CTavolin::Init()
{
    CGameBase::Init();

    CFrameFilter Chain;
    Chain.AddFilter(GetGameBitDepth() == 8 ? FILTER_CHANGE_BIT_DEPTH : FILTER_CHANGE_BIT_DEPTH_DITHER);
    g_UserInterfaceTextureList.SetFrameFilters(Chain);
    g_UserInterfaceTextureList.Init("User Interface Textures", "Interface/Textures", 0);
    LoadCommercials();
    g_SoundList.PreloadAll();

    // The distribution's picture first, when the application folder has one that reads.
    CJString Channel;
    if (HalGetApplicationFolder(&Channel))
    {
        if (!Channel.IsEmpty() && Channel.GetAt(Channel.GetLen() - 1) != '/') Channel += "/";
        Channel += "Channel.jpg";
        CFrame* pChannel = JNEW CFrame;
        if (CanOpenFile(Channel.GetpChars(), CFile::modeAbsolutePath) &&
            LoadJPEGIntoFrame(pChannel, Channel.GetpChars(), CFile::modeAbsolutePath))
        {
            CFrameFilter Convert;
            Convert.AddFilter(FILTER_CHANGE_BIT_DEPTH);
            Convert.Apply(pChannel, nullptr);
            // The slide owns the picture: it is drawn again while it fades out.
            if (m_pSlideShow) m_pSlideShow->ShowSlide(JNEW CSlide(pChannel, true), nullptr, nullptr);
            pChannel = nullptr;
        }
        delete pChannel;
    }
    CFrame* pSplash = g_FrameList.GetItemByName("Splash");
    CFrameOverlayOptions* pSplashOptions =
        g_FrameOverlayOptionsList.GetItem(g_FrameOverlayOptionsList.FindNoFail("Splash", -1));
    if (m_pSlideShow) m_pSlideShow->ShowFrame(pSplash, pSplashOptions, nullptr);

    CPowerUpTypeArray::Instance()->InitTypes("PowerUp", "Resources/Power Ups");
    CBrickStyleSheetArray* pStyleSheets = CBrickStyleSheetArray::Instance();
    pStyleSheets->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    // Rounds saved before the speed changers were renamed still name them by their old names.
    pStyleSheets->AddRemap("Programmer/AcceleratorExample", "Ball Accelerator");
    pStyleSheets->AddRemap("Programmer/DeceleratorExample", "Ball Decelerator");
    g_SequenceList.Init("Sequences", "Resources", 0);
    AddShipSequenceRemaps();

    DrawLoadingFeedback();
    DrawLoadingFeedback();
    DrawLoadingFeedback();
    SetObjectReadHook(DrawLoadingFeedback);

    CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
    GetRoundList()->Init("Rounds", "Resources", 0);
    GetSkinThemeList()->Init("Skin Themes", "Resources", 0);
    g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
    CBrickInfoList::Instance()->Init("Brick Info", "Resources", 0);
    GetRoundSetList()->Init("Round Sets", "Resources", 0);

    if (!IsDevelopmentInstall())
    {
        g_FontList.LoadAllItems();
        g_SoundList.PreloadAll();
        g_SoundList.PreloadAll();
        g_ParticleGeneratorInfoList.LoadAllItems();
        g_FrameOverlayOptionsList.LoadAllItems();
        g_FrameList.LoadAllItems();
        g_SequenceList.LoadAllItems();
    }

    MouseState::Instance().SetCursorSequence(g_SequenceList.GetItemByName("MouseCursor"), 1, 0);
    for (const auto& Cursor : kCursors)
        CJWindow::SetCursorImage(Cursor.Index, Cursor.Name, &g_SequenceList);
    // Only a development install hears the developer words: they change records and scores.
    if (IsDevelopmentInstall()) RegisterDeveloperWords();

    CFont* pSmallBlue = g_FontList.GetItemByName("Small Blue");
    CFont* pMegovision = g_FontList.GetItemByName("Megovision");
    CFont* pNumbers = g_FontList.GetItemByName("OCR Monospaced Numbers");
    const CMegOVisionLayout* pPanel = GetMegOVisionLayout();
    m_pMegOVision = JNEW CMegOVision(pSmallBlue, pMegovision, pNumbers, pPanel->m_Position.x, pPanel->m_Position.y,
                                     pPanel->m_Size.x, pPanel->m_Size.y);
    SetMegOVision(m_pMegOVision);
    // The statistics read ship and round-set names against the loaded lists, and the panel can say when the file
    // had to be replaced. The quit path ends the process without exit handlers, so it saves them itself, and closes
    // the level editor first, which saves the round being edited.
    GetStats();
    InstallQuitHooks();

    CreateBackBuffer();
    // The windows' shared textures ("Window Texture", "Window Title Tile", "Inactive Window Title Tile") are frames of
    // the interface textures.
    CJWindow::SetWindowTextureSource(nullptr, &g_UserInterfaceTextureList);
    InitWindows(m_pDirtyRectFrame, pNumbers, pSmallBlue);
    // Window placements (the level editor's palette among them) live in the editor's settings file.
    CJWindow::SetWindowSettingsFile(g_EditorIniName);
    CreateControls();

    CJString Folder;
    if (HalGetApplicationFolder(&Folder))
    {
        if (Folder.GetLen() > 1 && Folder.GetAt(Folder.GetLen() - 1) == '/') Folder.SetChar(Folder.GetLen() - 1, 0);
        RegistryWriteString("SOFTWARE\\Quorvane Entertainment\\Tavolin Umbervale", "InstallPath", Folder.GetpChars());
    }
    m_pScoreBoardAdvertisement = JNEW CScoreboardAdvertisement;
    m_pScoreBoardAdvertisement->SetPosition(GetAdvertisementLayout()->m_Position);
    GetOnScreenMessage()->SetArea(m_pPlayfield->m_PlayArea);
    GetOnScreenMessage()->SetFont(g_FontList.GetItemByName("Big White"));

    CSkinTheme* pTheme = GetSkinThemeList()->GetItemByName("Tavolin");
    CJWindow::SetDefaultSkinTheme(pTheme);
    if (CScreenWindow* pScreen = GetScreenWindow()) pScreen->SetSkinTheme(pTheme);
    SetObjectReadHook(nullptr);

    if (m_pSlideShow) m_pSlideShow->EndSlide();
    if (m_pSlideShow == g_pSlideShow) g_pSlideShow = nullptr;
    delete m_pSlideShow;
    m_pSlideShow = nullptr;

    ClearScreenToBlack();
    if (IsScreenFrameCreated()) GetScreenFrame()->StartFadeUp(0.5f, 0);
    KeyboardState::Instance().Reset(true);
}

bool CTavolin::HandleMessage(CMessage* pMessage)
{
    if (pMessage->GetType() == CChangedGammaMessage::s_Type)
    {
        InvalidateAll();
        return true;
    }
    if (pMessage->IsMessageType("Start Playing Commercial"))
    {
        // A message of that name that carries no commercial has nothing to play.
        if (CCommercialMessage* pPlay = dynamic_cast<CCommercialMessage*>(pMessage))
            PlayCommercial(pPlay->m_pCommercial);
        return true;
    }
    if (pMessage->IsMessageType("Full Screen Window Open") || pMessage->IsMessageType("Full Screen Window Not Open"))
    {
        InvalidateAll();
        return true;
    }
    if (pMessage->IsMessageType("Activate MainMenu Without Commercial"))
    {
        ActivateMainMenu();
        return true;
    }
    if (pMessage->IsMessageType("Stats Window Closing"))
    {
        if (m_GameState == kGameStateIdle) ActivateMainMenu();
        return true;
    }
    return false;
}

void CTavolin::Update(float Dt)
{
    RestartUpdateTimers();
    // A developer's look at what the next picture presents (the screen blue under it).
    if (m_bShowDirtyRects && KeyboardState::Instance().ConsumeKeyPress(61)) m_bShowPresentedNext = true;
    CCommandQueue::Instance().Update(Dt);
    MouseState::Instance().AdvanceAnimation(Dt);
    if (m_pCurrentCommercial) m_pCurrentCommercial->Update(Dt);
    const bool bWindowsOpen = AreWindowsOpen(0);
    for (CConfigControl* pControls : m_pControls)
        if (pControls)
        {
            // The mouse belongs to the windows while one is open, and nothing fires under them.
            pControls->Update(0, bWindowsOpen);
            if (bWindowsOpen) pControls->m_State.Clear();
        }
    // The level editor's palette lies over the score board's picture panel and its round ticker: neither turns under
    // it (each turn would draw the panel again and the palette over it).
    const bool bEditing = IsLevelEditorOpen();
    if (m_pScoreBoardAdvertisement && !bEditing) m_pScoreBoardAdvertisement->Update(Dt);
    GetOnScreenMessage()->Update(Dt);
    if (m_pMegOVision) m_pMegOVision->Update(Dt);
    ShowPlayerNotices(m_pMegOVision, Dt);

    if (m_GameState == kGameStatePlaying)
    {
        ChooseMusic();
        if (!bEditing) ScrollTicker();
        if (!AreWindowsOpen(0))
            m_pPlayfield->Update(Dt);
        else
            m_pPlayfield->CheckForLongPause();
        CConfigControl* pPlayer = m_pControls[0];
        if (IsDemoPlayingBack() && pPlayer && (pPlayer->m_State.IsSet(1) || pPlayer->m_State.IsSet(0)))
        {
            KeyboardState::Instance().Reset(true);
            StopDemoPlayback();
        }
        // The press that ended a playback opens no pause menu over the demo's last frame.
        if (pPlayer && pPlayer->m_State.IsSet(1) && m_GameState != kGameStateMainMenu && !m_bLeavingDemo)
            OpenPauseMenu();
    }
    else if (m_GameState == kGameStateMainMenu)
    {
        m_pPlayfield->Update(Dt);
    }
    UpdateInputGrab();
    g_TotalGameTime += Dt;
    if (m_bWithEngine) CMusicMixer::Instance()->Update(Dt);
    CGameBase::Update(Dt);
}

bool CTavolin::IsSteeringShip()
{
    return m_GameState == kGameStatePlaying && !m_pPlayfield->m_bGameOver && !AreWindowsOpen(0) && IsInputActive() &&
           !IsDemoPlayingBack();
}

void CTavolin::UpdateInputGrab()
{
    // The pointer is held in the window only while it steers the ship: a menu, a dialog, the editor, the results and
    // other programs need a free pointer, and a grab with the cursor hidden reports motion relative to where the
    // grab began.
    MouseState& Mouse = MouseState::Instance();
    const bool bSteering = IsSteeringShip();
    if (bSteering == Mouse.IsInputGrabbed()) return;
    if (bSteering)
    {
        Mouse.StartInputGrab();
        return;
    }
    Mouse.ReleaseInputGrab();
    // The platform pointer comes back where the game last saw it, so that the cursor drawn over the windows is where
    // a click lands. Without focus the pointer is another program's and stays where it is.
    if (IsInputActive())
    {
        int X, Y;
        Mouse.GetPosition(X, Y);
        Mouse.SetPosition(X, Y);
    }
}

void CTavolin::SetScoreBoardAdvertisement(CScoreboardAdvertisement* pPanel)
{
    if (pPanel == m_pScoreBoardAdvertisement) return;
    delete m_pScoreBoardAdvertisement;
    m_pScoreBoardAdvertisement = pPanel;
}

void CTavolin::ChooseMusic()
{
    CSprite* pShip = m_pPlayfield->m_pShip->pHead;
    CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip);
    int NumBalls = 0;
    for (CSprite* pBall = m_pPlayfield->m_pBalls->pHead; pBall && NumBalls < 2; pBall = pBall->pNext)
        ++NumBalls;
    const int Track = ChooseMusicTrack(AreWindowsOpen(0), pPlayer && pPlayer->HasAccessory(), NumBalls,
                                       m_pPlayfield->m_BallSpeed, IsDemoPlayingBack());
    if (Track >= 0 && m_bWithEngine) CMusicMixer::Instance()->SwitchToTrack(Track);
}

int CTavolin::Draw()
{
    if (!g_bGameFrameReady) return CGameBase::Draw();
    if (kScreenBackBuffers + 1 != g_NumBackBuffersSeen)
    {
        g_NumBackBuffersSeen = kScreenBackBuffers + 1;
        m_pDirtyRectFrame->SetNumBuffers(g_NumBackBuffersSeen);
        m_pDirtyRectFrame->MarkAllDirty();
    }
    RenderStaticLayer();
    // The cursor shows only over windows; the ship follows the mouse otherwise.
    if (m_bWithEngine)
    {
        if (AreWindowsOpen(0))
            MouseState::Instance().ShowGameCursor();
        else
            MouseState::Instance().HideGameCursor();
    }
    // The play layer cannot stay in the back buffer while a demo draws the playfield straight from its stream, or
    // while the round's thumbnail is taken from the back buffer.
    const bool bPlayingBack = CDemoRecorder::Instance().GetState() == CSpriteDemoRecorder::STATE_PLAYING_BACK;
    SPictureLayers Layers;
    Layers.pBackBuffer = m_pDirtyRectFrame;
    Layers.pDrawPlay = [](void* pContext, CRetainedDrawingFrame* pPlay) {
        static_cast<CTavolin*>(pContext)->DrawPlayLayer(pPlay);
    };
    Layers.pContext = this;
    Layers.bRetainPlay = !bPlayingBack && !(m_pPlayfield->m_bThumbnailPending && m_pPlayfield->m_bShowScoreboard);
    Layers.bPointer = m_bWithEngine;
    Layers.bShowPresented = std::exchange(m_bShowPresentedNext, false);
    return DrawPicture(*this, Layers);
}

void CTavolin::DrawPlayLayer(CRetainedDrawingFrame* pPlay)
{
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    // During playback the recorded frame stands in for the playfield and the score board's values.
    Recorder.BeginFrame();
    if (Recorder.GetState() == CSpriteDemoRecorder::STATE_PLAYING_BACK)
    {
        if (m_pMegOVision) m_pMegOVision->Draw(pPlay);
    }
    else
    {
        m_pPlayfield->Draw(pPlay);
        if (m_pPlayfield->m_bShowScoreboard) DrawScoreBoardNumbers(pPlay);
        m_pPlayfield->DrawBallCountDown(pPlay);
    }
    GetOnScreenMessage()->Draw(pPlay);
    Recorder.EndFrame();
}

void CTavolin::OnScreenModeChanged()
{
    CreateBackBuffer();
}

bool CTavolin::SetInputActive(bool Active)
{
    if (Active && m_pPlayfield) m_pPlayfield->CheckForLongPause();
    const bool bChanged = CGameBase::SetInputActive(Active);
    if (bChanged && g_bGameFrameReady) m_pDirtyRectFrame->MarkAllDirty();
    return bChanged;
}

void CTavolin::InvalidateAll()
{
    if (!m_pStaticLayer) return;
    CRect Whole(0, 0, static_cast<int>(m_pStaticLayer->GetWidth()), static_cast<int>(m_pStaticLayer->GetHeight()));
    AddInvalidRect(Whole);
}

void CTavolin::AddInvalidRect(const CRect& Rect)
{
    m_InvalidRect.IncludeRect(Rect);
}

void CTavolin::RedrawEverything()
{
    InvalidateAll();
    if (g_pBrickLayoutEditorWindow && m_pDirtyRectFrame) m_pDirtyRectFrame->MarkAllDirty();
}

CConfigControl* CTavolin::GetControls(int PlayerSlot)
{
    return PlayerSlot >= 0 && PlayerSlot < 3 ? m_pControls[PlayerSlot] : nullptr;
}

bool CTavolin::OpenReadme()
{
    CJString Path;
    if (!HalGetApplicationFolder(&Path)) return false;
    if (!Path.IsEmpty() && Path.GetAt(Path.GetLen() - 1) != '/') Path += "/";
    Path += "readme.htm";
    return HalOpenDocument(Path.GetpChars()) == 0;
}

void CTavolin::SetBackgroundDetailLevel(int Level)
{
    m_BackgroundDetailLevel = Level;
    GetOptionsFile().WriteInt("Background Detail Level", Level);
    // The creatures of the background in use are made again for the new level.
    if (CBackgroundDefinition* pBackground = m_pPlayfield->m_pBackground)
    {
        m_pPlayfield->m_pBackgroundSprites->DeleteAllSprites();
        m_pPlayfield->m_pForegroundSprites->DeleteAllSprites();
        pBackground->SpawnCreatures(m_pPlayfield->m_pForegroundSprites, m_pPlayfield->m_pBackgroundSprites, Level);
        InvalidateAll();
    }
}

void CTavolin::ActivateMainMenu()
{
    if (m_GameState == kGameStateMainMenu) return;
    m_GameState = kGameStateMainMenu;
    // A commercial's late lines must not show over the menu, nor a message of play that stays until replaced ("Game
    // Over", "Timeout", the round): timed ones run out by themselves.
    m_pCurrentCommercial = nullptr;
    if (CMegOVision* pPanel = GetMegOVision(); pPanel && pPanel->GetTimeLeft() <= 0.0f) pPanel->Clear();
    InvalidateAll();
    if (GetScreenWindow()) AddWindow(CreateMainMenu(), true);
    m_pPlayfield->SetBackground(FindDefaultBackground());
    PlayMainMenuPattern(FindMainMenuStart());
}

int CTavolin::FindMainMenuStart()
{
    return GetRoundList()->Find("Main Menu Start", -1);
}

void CTavolin::StartNewGame(int Difficulty, int RoundIndex)
{
    SuspendFileOpenCallback();
    m_GameState = kGameStatePlaying;
    InvalidateAll();
    m_pPlayfield->SetBackground(FindDefaultBackground());
    m_pPlayfield->StartNewGame(RoundIndex, Difficulty, false, false, 0, false);
    ResumeFileOpenCallback();
}

void CTavolin::ContinueSuspendedGame()
{
    SuspendFileOpenCallback();
    m_GameState = kGameStatePlaying;
    InvalidateAll();
    m_pPlayfield->SetBackground(FindDefaultBackground());
    m_pPlayfield->ResumeSuspendedGame();
    ResumeFileOpenCallback();
}

void CTavolin::ReturnToMainMenuFromDemo()
{
    m_bLeavingDemo = false;
    ActivateMainMenu();
    if (m_pMegOVision) m_pMegOVision->Clear();
}

void CTavolin::StartRecordingDemo()
{
    if (m_pMegOVision) m_pMegOVision->SetMessage(g_RecordingDemoText, 1, 999.0f, true);
    CDemoRecorder::Instance().StartRecording();
    // The background goes first into the recording, so that a playback starts on the round's own backdrop.
    if (CBrickLayout* pLayout = m_pPlayfield->GetCurrentLayout())
        CBrickLayout::ApplyBackgroundTheme(pLayout->m_BackgroundType, true);
}

void CTavolin::StopRecordingDemo()
{
    if (m_pMegOVision) m_pMegOVision->Clear();
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    Recorder.StopRecording();
    Recorder.Save(GetDemoFilePath().GetpChars(), CFile::modeAbsolutePath);
}

void CTavolin::PlayDemoFile()
{
    if (m_GameState == kGameStateMainMenu) m_GameState = kGameStateIdle;
    CloseMainMenu();
    if (m_pMegOVision)
    {
        m_pMegOVision->SetMessage(g_DemoModeText, 1, 999.0f, true);
        m_pMegOVision->AddText(g_PressAnyKeyText, 0);
    }
    m_GameState = kGameStatePlaying;
    m_pPlayfield->DeleteAllSprites();
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    Recorder.SetEndCommand(JNEW CObjectFunctionCommand<CTavolin>(this, &CTavolin::ReturnToMainMenuFromDemo));
    // Without a demo to play (none recorded yet, or one refused) the demo mode ends at once.
    if (!Recorder.PlayFile(m_pDirtyRectFrame, GetDemoFilePath().GetpChars(), CFile::modeAbsolutePath))
        ReturnToMainMenuFromDemo();
}

void CTavolin::PlayCommercial(CCommercial* pCommercial)
{
    if (m_GameState == kGameStateMainMenu) m_GameState = kGameStateIdle;
    CloseMainMenu();
    m_GameState = kGameStatePlaying;
    m_pPlayfield->DeleteAllSprites();
    m_pCurrentCommercial = pCommercial;
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    Recorder.SetEndCommand(JNEW CObjectFunctionCommand<CTavolin>(this, &CTavolin::ReturnToMainMenuFromDemo));
    if (m_pMegOVision)
    {
        m_pMegOVision->SetMessage(g_DemoModeText, 1, 999.0f, true);
        m_pMegOVision->AddText(g_PressAnyKeyText, 0);
    }
    // A commercial without a clip that plays would leave the demo mode with nothing to end it.
    if (!pCommercial || !pCommercial->Start(m_pDirtyRectFrame)) ReturnToMainMenuFromDemo();
}

void CTavolin::StopDemoPlayback()
{
    if (IsDemoPlayingBack()) m_bLeavingDemo = true;
    CDemoRecorder::Instance().StopPlayback();
}

void CTavolin::PlayMainMenuPattern(int RoundListIndex)
{
    if (m_GameState != kGameStateMainMenu) return;
    // Without the round (a missing "Main Menu Start") the backdrop stays empty rather than start a round that is
    // not there.
    if (RoundListIndex < 0 || static_cast<unsigned>(RoundListIndex) >= GetRoundList()->GetNumItems())
    {
        m_pPlayfield->StopWorld();
        return;
    }
    m_pPlayfield->StartNewGame(RoundListIndex, 1, false, false, 0, true);
}

void CTavolin::ShuffleMainMenuPatterns()
{
    const u32 Count = m_MainMenuPatterns.GetNumItems();
    for (u32 i = 0; i < Count; ++i)
    {
        const u32 j = g_Random.GetRandom(Count);
        const int Swap = m_MainMenuPatterns[i];
        m_MainMenuPatterns[i] = m_MainMenuPatterns[j];
        m_MainMenuPatterns[j] = Swap;
    }
    m_NextMainMenuPattern = 0;
}

int CTavolin::TakeNextMainMenuPattern()
{
    const int Index = m_MainMenuPatterns[m_NextMainMenuPattern];
    if (++m_NextMainMenuPattern >= m_MainMenuPatterns.GetNumItems()) ShuffleMainMenuPatterns();
    return Index;
}

void CTavolin::PlayNextMainMenuPattern(const char* Filter)
{
    if (m_GameState != kGameStateMainMenu) return;
    CRoundList* pRounds = GetRoundList();
    if (m_MainMenuPatterns.GetNumItems() == 0)
    {
        // The folder may be the round list's top level ("Main Menu Brick Patterns/Wave") or deeper.
        const CJString Marker("/Main Menu Brick Patterns/");
        for (unsigned i = 0; i < pRounds->GetNumItems(); ++i)
        {
            CJString Name("/");
            Name += pRounds->GetItemName(static_cast<int>(i));
            if (Name.FindStringNoCase(Marker) >= 0) m_MainMenuPatterns.Add(static_cast<int>(i));
        }
        ShuffleMainMenuPatterns();
    }
    // The pattern being shown is a layout of the round list, played alone.
    const int Current = m_pPlayfield->m_LayoutIndex;
    const u32 Tries = 2 * m_MainMenuPatterns.GetNumItems();
    for (u32 Try = 0; Try < Tries; ++Try)
    {
        const int Index = TakeNextMainMenuPattern();
        if (Index == Current) continue;
        if (Filter && CJString(pRounds->GetItemName(Index)).FindStringNoCase(CJString(Filter)) < 0) continue;
        PlayMainMenuPattern(Index);
        return;
    }
    PlayMainMenuPattern(FindMainMenuStart());
}

void CTavolin::DrawLoadingFeedback()
{
    // Reading the options object is itself an object read, which calls this again.
    static bool s_bDrawing = false;
    if (s_bDrawing) return;
    struct SGuard
    {
        SGuard() { s_bDrawing = true; }
        ~SGuard() { s_bDrawing = false; }
    } Guard;
    const u32 Now = GetGameMilliseconds();
    if (Now - g_LastFeedbackTime <= 50) return;
    if (!IsScreenFrameCreated())
    {
        g_LastFeedbackTime = Now;
        return;
    }
    CLoadingFeedbackDisplayOptions* pOptions = nullptr;
    CSequence* pSequence = nullptr;
    if (ReadLoadingFeedbackOptions(&pOptions) && pOptions->m_Sequence >= 0 &&
        static_cast<unsigned>(pOptions->m_Sequence) < g_SequenceList.GetNumItems())
        pSequence = g_SequenceList.GetItem(pOptions->m_Sequence);
    if (!pSequence || pSequence->GetTotalFrames() == 0)
    {
        g_LastFeedbackTime = Now;
        return;
    }
    const u32 NumFrames = pSequence->GetTotalFrames();
    const int Wanted = static_cast<int>(
        static_cast<u32>(static_cast<float>(Now) * pSequence->GetFramesPerSecond() * 0.001f) % NumFrames);
    if (Wanted == g_LastFeedbackFrame)
    {
        g_LastFeedbackTime = Now;
        return;
    }
    g_LastFeedbackFrame = g_LastFeedbackFrame + 1 >= static_cast<int>(NumFrames) ? 0 : g_LastFeedbackFrame + 1;
    CScreenFrame* pScreen = GetScreenFrame();
    if (CFrame* pFrame = pSequence->GetFrame(static_cast<u32>(g_LastFeedbackFrame)))
    {
        pScreen->LockSurface();
        pScreen->BlitClipped(pFrame, pOptions->m_X, pOptions->m_Y, &GetBlitNormal());
        pScreen->UnlockSurface();
        AddDirtyRect(CRect(pOptions->m_X, pOptions->m_Y, pOptions->m_X + static_cast<int>(pFrame->GetWidth()),
                           pOptions->m_Y + static_cast<int>(pFrame->GetHeight())));
        pScreen->UpdateScreen();
    }
    g_LastFeedbackTime = Now;
}

void InstallQuitHooks()
{
    g_bQuitWithoutStats = false;
    SetQuitRequestHook(AskToQuit);
    SetQuitHook(SaveWorkAtQuit);
}

void SetupGame(bool (*pProgramVideoSettings)())
{
    g_pProgramVideoSettings = pProgramVideoSettings;
    SGameBaseHooks Hooks;
    Hooks.pApplyVideoSettings = ApplyGameVideoSettings;
    Hooks.pApplySoundOptions = LoadSoundOptions;
    Hooks.pGetProductName = GetProductNameChars;
    SetGameBaseHooks(Hooks);
    SetBackgroundBrickFinderHook(FindBackgroundBrick);
    SetSpriteDemoRecorder(&CDemoRecorder::Instance());
    HalSetNoticeHook(PostPlayerNotice);
    InstallLevelEditorHooks();
    CFontBitmap::SGetClassInfo();
    g_pSlideShow = JNEW CSlideShow(3.0f);
    CTavolin* pGame = JNEW CTavolin(g_pSlideShow);
    pGame->Init();
    if (HalHasCommandLineSwitch("/exit"))
    {
        std::fflush(nullptr);
        _exit(0);
    }
    pGame->ActivateMainMenu();
    // Sets an earlier run had to keep aside (a stop signal with an edited round that could not be saved) are told of
    // over the menu, at every start while they lie there.
    TellOfUnsavedRoundSets();
}
