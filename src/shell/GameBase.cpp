// CGameBase: start-up, the fixed-step tick, the base update and draw, and the frame-rate line.
#include "shell/GameBase.h"

#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "files/LoadingProgress.h"
#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "foundation/HalClock.h"
#include "foundation/Log.h"
#include "foundation/Message.h"
#include "foundation/PerformanceMonitor.h"
#include "foundation/TextSubstitutionList.h"
#include "frames/AntiAliasedLine.h"
#include "frames/Color.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/FreeTypeFontFace.h"
#include "object/ClassInfoList.h"
#include "object/Command.h"
#include "platform/CommandLine.h"
#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "shell/EventPump.h"
#include "shell/FrameOverlayOptions.h"
#include "shell/FrameRateCounter.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "shell/SlideShow.h"
#include "shell/StartUpAlert.h"
#include "shell/VersionText.h"
#include "shell/windows/ScreenWindow.h"
#include "sound/Jukebox.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
CGameBase* g_pCurrentGame = nullptr;
bool g_ApplicationShuttingDown = false;
bool g_bWindowsInitialised = false;
SGameBaseHooks g_Hooks;

// The update (U), draw (D), process (P) and frame (A) rates.
FrameRateCounter g_UpdateCounter, g_DrawCounter, g_ProcessCounter, g_FrameCounter;
float g_LastUpdateRate = 0.0f;
u32 g_UpdateMark = 0, g_DrawMark = 0, g_ProcessMark = 0;
u32 g_TickUpdates = 0;

// Tells the player what keeps the game from starting, then ends the program with status 1.
[[noreturn]] void EndStartUp(const char* Title, const CJString& Text)
{
    ShowStartUpAlert(Title, Text.GetpChars());
    std::fflush(nullptr);
    SDL_Quit();
    _exit(1);
}

// Tells the player which user data folder cannot be used and why: nothing it would write has anywhere to go. A full
// disk has words of its own: the folder is there and fine, only the room is missing.
[[noreturn]] void EndForUnusableUserDataFolder(const CJString& Reason, int Error)
{
    CJString Text;
    if (Error == ENOSPC || Error == EDQUOT)
    {
        Text.Format("The game keeps its settings, records and rounds in the folder\n%s\nbut the disk that holds it is "
                    "full (%s): not even a small file can be written there.\n\nNothing in that folder has been "
                    "changed. Make some room on that disk, then start the game again.",
                    HalGetUserDataFolder().GetpChars(), Reason.GetpChars());
        EndStartUp("The disk is full", Text);
    }
    Text.Format("The game keeps its settings, records and rounds in the folder\n%s\nwhich cannot be used: %s.\n\n"
                "Nothing has been saved. Make that folder one you can write to (or set XDG_DATA_HOME or HOME to "
                "another), then start the game again.",
                HalGetUserDataFolder().GetpChars(), Reason.GetpChars());
    EndStartUp("No user data folder", Text);
}

// Without the game's data archive the first picture or sound looked up would end the program with a report naming
// only that asset. The default face, which every text of the game needs, stands for the content: when neither the
// archive nor anything else holds it, the player is told which file is missing or damaged.
void EndUnlessTheGameDataIsThere()
{
    CJString Path, Reason;
    bool bMissing = false;
    CJString Face(GetFontFaceFolder());
    Face += "!default.ttf";
    if (!GetMainArchiveFailure(&Path, &Reason, &bMissing) || CanOpenFile(Face.GetpChars(), 0)) return;
    CJString Text;
    if (bMissing)
        Text.Format("The game's pictures, sounds and rounds are kept in the file\n%s\nwhich is not there (%s).\n\n"
                    "Install the game again, or put that file back beside the program, then start the game again.",
                    Path.GetpChars(), Reason.GetpChars());
    else
        Text.Format("The game's pictures, sounds and rounds are kept in the file\n%s\nwhich cannot be read: it %s, "
                    "so it is damaged or incomplete.\n\nInstall the game again, then start it.",
                    Path.GetpChars(), Reason.GetpChars());
    EndStartUp(bMissing ? "The game's data is missing" : "The game's data is damaged", Text);
}

CPerformanceMonitor g_UpdateMonitor("Update", 0, 1.0f);
CPerformanceMonitor g_DrawMonitor("Draw", 0, 1.0f);
CPerformanceMonitor g_DrawJWindowsMonitor("DrawJWindows");
CPerformanceMonitor g_JWindowUpdateMonitor("JWindow_Update");
CPerformanceMonitor g_BaseUpdateMonitor("CGameBase_Update");
CPerformanceMonitor g_FlipMonitor("Flip");
CPerformanceMonitor g_BaseDrawMonitor("GameBase_Draw");

void NoFileOpened(const char*) {}

// The kinds of file the frames and sequences write below the cache folder (GetFrmFileName, GetCompressedFrameFileName,
// CSequence::GetCachePath and GetSequenceFilePath name them), at every depth and with the compressed cache or without.
const char* const kCacheFileKinds[] = {"frm",   "frm16", "frm24", "frm32",    "Frame", "seq",
                                       "seq16", "seq24", "seq32", "Sequence", nullptr};

bool CanOpenForReading(const char* Name)
{
    return CanOpenFile(Name, 0);
}
} // namespace

CGameBase* GetCurrentGame()
{
    return g_pCurrentGame;
}

void SetApplicationShuttingDown()
{
    g_ApplicationShuttingDown = true;
}

bool IsApplicationShuttingDown()
{
    return g_ApplicationShuttingDown;
}

CFont* GetGameDefaultFont()
{
    // The toolkit's own pointer, which a font clears when it is freed.
    return g_bWindowsInitialised ? CJWindow::GetDefaultFont() : nullptr;
}

namespace
{
// The engine's programming-error reports go to the current game object.
void ReportToCurrentGame(const char* Text)
{
    if (g_pCurrentGame) g_pCurrentGame->ReportProgrammingError(CJString(Text ? Text : ""));
}
} // namespace

void SetGameBaseHooks(const SGameBaseHooks& Hooks)
{
    g_Hooks = Hooks;
}

const char* GetProductName()
{
    return g_Hooks.pGetProductName ? g_Hooks.pGetProductName() : "Tavolin Umbervale";
}

CJString FilterProductName(const char* Name)
{
    static const char kKept[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    CJString Out;
    for (const char* p = Name ? Name : ""; *p; ++p)
        if (std::strchr(kKept, *p)) Out += *p;
    return Out;
}

bool ApplyDefaultVideoSettings()
{
    const COptionsFile& Options = GetOptionsFile();
    int Width = Options.ReadInt("Screen Width", CGameBase::GetDefaultScreenWidth());
    int Height = Options.ReadInt("Screen Height", CGameBase::GetDefaultScreenHeight());
    int BitDepth = Options.ReadInt("Screen Bit Depth", 16);
    const bool bFullScreen = Options.ReadInt("Full Screen", 1) != 0;
    CScreenFrame* pScreen = GetScreenFrame();
    pScreen->SetGamma(ReadScreenBrightnessSetting());
    pScreen->SetFullScreenFlag(bFullScreen);
    // A stored size the screen cannot take falls back to the mode choice, which tries the game's own sizes.
    if (SetScreenMode(Width, Height, BitDepth, BitDepth)) return true;
    return ChooseScreenMode(pScreen, bFullScreen);
}

CGameBase::CGameBase() : m_MinStep(1.0f / 60.0f), m_FixedStep(1.0f / 60.0f), m_MaxCatchUp(1.0f / 12.0f)
{
    // A game made after another one went (tests make many) is running, not shutting down: windows save again.
    g_ApplicationShuttingDown = false;
    m_pIdlePlugIn = JNEW CGamePlugInObjectFunction<CGameBase>(this, &CGameBase::OnDoIdleProcessing,
                                                              static_cast<s32>(CDoIdleProcessingMessage::s_Type));
    m_pCharacterPlugIn = JNEW CGamePlugInObjectFunction<CGameBase>(this, &CGameBase::OnCharacterTypedMessage,
                                                                   static_cast<s32>(CCharacterTypedMessage::s_Type));
    m_pSoundPlugIn = JNEW CGamePlugInObjectFunction<CGameBase>(this, &CGameBase::OnPlaySoundMessage,
                                                               static_cast<s32>(CPlaySoundMessage::s_Type));
    g_pCurrentGame = this;
    SetProgrammingErrorHandler(&ReportToCurrentGame);
}

CGameBase::CGameBase(float MinStep, float FixedStep, float MaxCatchUp, CSlideShow* pSlideShow, const char* StartSound,
                     const char** IntroMovies)
    : CGameBase()
{
    m_MinStep = MinStep;
    m_FixedStep = FixedStep;
    m_MaxCatchUp = MaxCatchUp;
    StartUp(pSlideShow, StartSound, IntroMovies);
}

void CGameBase::StartUp(CSlideShow* pSlideShow, const char* StartSound, const char** IntroMovies)
{
    m_bStartedUp = true;
    CClassInfoList::Instance()->Sort();
    SetFileOpenCallback(NoFileOpened);
    SuspendFileOpenCallback();
    MouseState::Instance().UseGameCursor();

    // Everything the program writes goes below the user data folder: without a usable one nothing can be kept, and
    // nothing may land anywhere else (the install folder is current until the folder is), so the player is told
    // which folder and why, and the program ends before it writes anything.
    CJString Reason;
    int Error = 0;
    if (!HalCheckUserDataFolder(&Reason, &Error))
    {
        // The alert's face lies in the data archive; mounting it only reads.
        InitFileSystem("Data", 0, 0, 0);
        EndForUnusableUserDataFolder(Reason, Error);
    }

    // Whether the install folder (the current one) is writable decides the options file's name; asked, not tried.
    m_bInstallWritable = access(".", W_OK) == 0;
    const CJString Product = FilterProductName(GetProductName());
    GetOptionsFile().SetFile(HalGetOptionsFileName(Product.GetpChars(), m_bInstallWritable).GetpChars(), "Options");

    InitFileSystem("Data", 0, 0, 0);
    if (HalChangeToUserDataFolder() != 0)
    {
        const int ChangeError = errno;
        EndForUnusableUserDataFolder(CJString(std::strerror(ChangeError)), ChangeError);
    }
    EndUnlessTheGameDataIsThere();
    // A start ended during the cache writes leaves their temporaries where nothing may be written again.
    HalRemoveStaleTempFilesBelow(GetDataRootPath(GetCacheFolderName(), 0).GetpChars(), kCacheFileKinds);

    if (CanOpenForReading("Artist.txt") || HalHasCommandLineSwitch("/NoJPEG")) SetNoJPEG(1);
    if (HalHasCommandLineSwitch("/NoCompression")) SetFrameCacheCompression(0);
    // The program plays no movies; the first one present is only located.
    if (IntroMovies && !HalHasCommandLineSwitch("/SkipMovies"))
    {
        for (const char** ppName = IntroMovies; *ppName; ++ppName)
        {
            CJString Movie, Still;
            Movie.Format("Movies/%s.bik", *ppName);
            Still.Format("Interface/%s.tga", *ppName);
            if (CanOpenForReading(Movie.GetpChars()) || CanOpenForReading(Still.GetpChars())) break;
        }
    }

    SetGameBitDepth(16);
    const bool bScreen = g_Hooks.pApplyVideoSettings ? g_Hooks.pApplyVideoSettings() : ApplyDefaultVideoSettings();
    if (!bScreen) Log(ELogLevel::Error, "No screen mode could be set: %s", SDL_GetError());
    MouseState::Instance().UseGameCursor();
    CScreenFrame* pScreen = GetScreenFrame();
    CLoadingProgress::Instance().Start(static_cast<int>(pScreen->GetWidth()), static_cast<int>(pScreen->GetHeight()));
    // Leaving full screen first lets the desktop show the document or address being opened.
    HalSetBeforeOpenDocumentHook(SetWindowedMode);

    LoadFontFaceList();
    g_FontList.Init("Fonts", "Resources|Fonts", 0);
    g_FrameList.Init("Frames", "Resources", 0);
    g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
    // The shared tables do not depend on the game palette ("Palettes/GamePalette"), which the game sets itself.
    InitBlitters();
    const int Logo = g_FrameList.Find("CompanyLogo", -1);
    if (pSlideShow && Logo >= 0)
    {
        const int LogoOptions = g_FrameOverlayOptionsList.Find("CompanyLogo", -1);
        CTextSubstitutionList Substitutions;
        CJString Version;
        GetVersionText(Version);
        Substitutions.Add("%s[version]", Version);
        pSlideShow->ShowFrame(g_FrameList.GetItem(Logo),
                              LogoOptions >= 0 ? g_FrameOverlayOptionsList.GetItem(LogoOptions) : nullptr,
                              &Substitutions);
    }

    if (CSoundDevice* pDevice = CSoundDevice::GetHardwareDevice())
        if (!pDevice->Init()) Log(ELogLevel::Warning, "No sound device; the game is silent.");
    if (g_Hooks.pApplySoundOptions) g_Hooks.pApplySoundOptions();
    CJukeBox* pJukeBox = CJukeBox::Instance();
    if (StartSound && *StartSound && CJukeBox::GetpPlayList()->Find(StartSound, 0) >= 0)
    {
        pJukeBox->Play(StartSound);
        if (m_bInstallWritable)
        {
            ApplyJukeBox();
            PumpSDLEvents();
        }
    }

    std::srand(0x8787);
    InitAntiAliasedLines();
    if (!g_LocalizedText.Load("Local.txt"))
        Log(ELogLevel::Warning, "No localisation file \"Local.txt\"; texts stay as they are.");

    m_TextLine = m_UpdateCount = m_DrawCount = 0;
    m_UseRealTime = true;
    const COptionsFile& Options = GetOptionsFile();
    m_DisplayFPS = Options.ReadInt("Display FPS", 0) != 0;
    m_ShowOverlaysInEditor = Options.ReadInt("Show Overlays In Editor", 1) != 0;
    ResumeFileOpenCallback();
}

CGameBase::~CGameBase()
{
    while (m_PendingCommands.GetNumItems() > 0)
    {
        const u32 Last = m_PendingCommands.GetNumItems() - 1;
        CCommand* pCommand = m_PendingCommands[Last];
        m_PendingCommands.RemoveAt(Last);
        delete pCommand;
    }
    // The window tree goes before the services its windows use (settings are saved as windows go).
    delete m_pScreenWindow;
    m_pScreenWindow = nullptr;
    SetApplicationShuttingDown();
    if (m_bStartedUp)
    {
        if (CSoundDevice* pDevice = CSoundDevice::GetHardwareDevice()) pDevice->Shutdown();
        CloseZipArchives();
        FreeAntiAliasedLines();
    }
    if (g_pCurrentGame == this) g_pCurrentGame = nullptr;
    delete m_pSoundPlugIn;
    delete m_pCharacterPlugIn;
    delete m_pIdlePlugIn;
}

void CGameBase::Init()
{
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
}

bool CGameBase::OnDoIdleProcessing(CMessage*)
{
    ApplyJukeBox();
    return true;
}

int CGameBase::ApplyJukeBox()
{
    CJukeBox::Instance()->Apply();
    return 1;
}

bool CGameBase::OnCharacterTypedMessage(CMessage* pMessage)
{
    return OnCharacterTyped(static_cast<CCharacterTypedMessage*>(pMessage)->m_Character);
}

bool CGameBase::OnPlaySoundMessage(CMessage* pMessage)
{
    g_SoundList.PlaySound(static_cast<CPlaySoundMessage*>(pMessage)->m_SoundName.GetpChars());
    return true;
}

bool CGameBase::SetInputActive(bool Active)
{
    if (Active == m_InputActive) return false;
    KeyboardState::Instance().Reset(true);
    if (Active)
        MouseState::Instance().UseGameCursor();
    else
        MouseState::Instance().UseSystemCursor();
    m_InputActive = Active;
    return true;
}

void CGameBase::InitWindows(CFrameInterface* pDrawingSurface, CFont* pFont, CFont* pFPSFont)
{
    // The game hands the shared window textures to CJWindow::SetWindowTextureSource before it calls this.
    CJWindow::SetDefaultFont(pFont);
    g_bWindowsInitialised = true;
    m_pFPSFont = pFPSFont ? pFPSFont : pFont;
    if (pDrawingSurface && !m_pScreenWindow) m_pScreenWindow = CreateScreenWindow(pDrawingSurface, pFont);
}

CScreenWindow* CGameBase::CreateScreenWindow(CFrameInterface* pFrame, CFont* pFont)
{
    return JNEW CScreenWindow(pFrame, pFont);
}

void CGameBase::AddWindow(CJWindow* pWindow, bool bCentred)
{
    if (!pWindow) return;
    if (!m_pScreenWindow)
    {
        delete pWindow;
        return;
    }
    m_pScreenWindow->AddChild(pWindow, bCentred ? CJWindow::kPlaceCentred : CJWindow::kPlaceKeep, nullptr,
                              CJWindow::kDefault, CJWindow::kDefault, 0);
    m_pScreenWindow->ActivateChild(pWindow);
}

bool CGameBase::AreWindowsOpen(int Mode)
{
    if (!m_pScreenWindow) return false;
    CJWindow* pFront = m_pScreenWindow->GetFrontChild();
    if (Mode == 0) return pFront != nullptr;
    if (Mode == 1) return pFront && pFront->GetOpacity() > 1.0f / 3.0f;
    return false;
}

void CGameBase::DrawJWindows()
{
    CPerformanceMonitorScope Scope(g_DrawJWindowsMonitor);
    if (m_pScreenWindow) m_pScreenWindow->DrawWindows();
}

void CGameBase::SetDisplayFPS(bool bOn)
{
    m_DisplayFPS = bOn;
    GetOptionsFile().WriteInt("Display FPS", bOn ? 1 : 0);
}

void CGameBase::ResetFrameTimers()
{
    g_UpdateCounter.Reset();
    g_DrawCounter.Reset();
    g_ProcessCounter.Reset();
    g_FrameCounter.Reset();
}

void CGameBase::RestartUpdateTimers()
{
    if (g_UpdateMark < m_UpdateCount)
    {
        g_UpdateCounter.Restart();
        g_UpdateMark = m_UpdateCount;
    }
    if (g_ProcessMark < m_UpdateCount)
    {
        g_ProcessCounter.Restart();
        g_ProcessMark = m_UpdateCount;
    }
}

void CGameBase::RestartDrawTimer()
{
    if (g_DrawMark < m_UpdateCount)
    {
        g_DrawCounter.Restart();
        g_DrawMark = m_UpdateCount;
    }
}

float CGameBase::Tick()
{
    const double Now = static_cast<double>(FrameRateCounter::Now());
    float t;
    if (m_UseRealTime)
    {
        t = static_cast<float>((Now - m_LastTickTime) / static_cast<double>(HalGetMicrosecondsPerSecond())) +
            m_LeftoverTime;
        if (t > m_MaxCatchUp)
        {
            t = m_MaxCatchUp;
            m_LeftoverTime = 0.0f;
        }
    }
    else
    {
        t = m_FixedStep;
    }
    if (g_bProfiling) t = m_FixedStep;
    m_LastTickTime = Now;
    if (t < m_MinStep)
    {
        m_LeftoverTime = t;
        return m_MinStep - t;
    }
    for (;;)
    {
        float Step;
        if (t > m_FixedStep)
        {
            Step = m_FixedStep;
            Update(m_FixedStep);
            t -= m_FixedStep;
        }
        else
        {
            Step = t;
            CPerformanceMonitorScope Scope(g_UpdateMonitor);
            Update(t);
            t = 0.0f;
        }
        m_GameTime += Step;
        if (m_UpdatesPerDraw != 1 || t < m_MinStep) break;
    }
    if (++g_TickUpdates >= m_UpdatesPerDraw)
    {
        g_TickUpdates = 0;
        CPerformanceMonitorScope Scope(g_DrawMonitor);
        Draw();
    }
    m_LeftoverTime = t;
    return m_MinStep - t;
}

void CGameBase::Update(float Dt)
{
    CPerformanceMonitorScope Scope(g_BaseUpdateMonitor);
    RestartUpdateTimers();
    ++m_UpdateCount;
    // Commands posted while these run are run in the same update.
    while (m_PendingCommands.GetNumItems() > 0)
    {
        CCommand* pCommand = m_PendingCommands[0];
        m_PendingCommands.RemoveAt(0);
        pCommand->Execute();
        delete pCommand;
    }
    if (CSoundDevice* pDevice = CSoundDevice::GetHardwareDevice()) pDevice->AdvanceFrame();
    // A game object without the start-up (tools, tests) has no music to advance.
    if (m_bStartedUp) CJukeBox::Instance()->Update(Dt);
    if (IsScreenFrameCreated() && GetScreenFrame()->IsFading())
    {
        CPerformanceMonitorScope WindowScope(g_JWindowUpdateMonitor);
        GetScreenFrame()->FadeStep(Dt);
    }
    if (m_pScreenWindow)
    {
        CPerformanceMonitorScope WindowScope(g_JWindowUpdateMonitor);
        m_pScreenWindow->Update(Dt);
    }
    g_LastUpdateRate = g_UpdateCounter.Update();
}

int CGameBase::Draw()
{
    CPerformanceMonitorScope Scope(g_BaseDrawMonitor);
    RestartDrawTimer();
    ++m_DrawCount;
    if (m_pFPSFont)
    {
        const float Process = g_ProcessCounter.Update();
        const float DrawRate = g_DrawCounter.Update();
        const float All = g_FrameCounter.Update();
        if (m_DisplayFPS && All != 0.0f) DrawFrameRateLine(Process, DrawRate, All);
    }
    m_TextLine = 0;
    CPerformanceMonitorScope FlipScope(g_FlipMonitor);
    return UpdateScreen();
}

void CGameBase::DrawFrameRateLine(float ProcessRate, float DrawRate, float AllRate)
{
    CJString Text;
    Text.Format("U:%3.1f D:%3.1f P:%3.1f A:%3.1f FPS", static_cast<double>(g_LastUpdateRate),
                static_cast<double>(DrawRate), static_cast<double>(ProcessRate), static_cast<double>(AllRate));
    CScreenFrame* pScreen = GetScreenFrame();
    const int PointSize = m_pFPSFont->GetPointSize();
    const int Top = PointSize * static_cast<int>(TakeTextLine()) + 10;
    const int XWidth = m_pFPSFont->GetLetterWidth('X');
    const int BoxWidth = (static_cast<int>(Text.GetLen()) + 6) * XWidth;
    const int Middle = static_cast<int>(pScreen->GetWidth()) / 2;
    const CRect Box(Middle - BoxWidth / 2, Top, Middle + BoxWidth / 2, Top + PointSize);
    CColor BoxColour(0, 0, 1, 255);
    static const float kGood = 40.0f, kBad = 30.0f;
    if (ProcessRate < kBad)
        BoxColour.Set(255, 0, 0, 255);
    else if (ProcessRate < kGood)
        BoxColour.Set(static_cast<u32>((kGood - ProcessRate) * 255.0f / (kGood - kBad)), 0, 0, 255);
    pScreen->LockSurface();
    pScreen->FillRect(Box, BoxColour);
    m_pFPSFont->DrawText(pScreen, Middle, Top, Text, 1, 'X');
    pScreen->UnlockSurface();
}
