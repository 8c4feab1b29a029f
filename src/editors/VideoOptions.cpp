// The screen settings, the video-mode changes and the video options dialog.
#include "editors/VideoOptions.h"

#include "files/LocalizedText.h"
#include "foundation/HalClock.h"
#include "foundation/Log.h"
#include "foundation/Message.h"
#include "frames/Frame.h"
#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "shell/GameBase.h"
#include "shell/ScreenFrame.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/JSlider.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/JTabControl.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// These texts are fetched with GetString while the dialog is being built. The spaces inside them,
// as in " Done ", are part of what is shown.
const CLocalizedString s_TitleText("Configure Video");
const CLocalizedString s_GeneralText("General");
const CLocalizedString s_InfoText("Info");
const CLocalizedString s_BrightnessText("   Brightness:");
const CLocalizedString s_PixelFormatText("Pixel Format:");
const CLocalizedString s_BackBuffersText("Back Buffers:");
const CLocalizedString s_VideoMemoryText("In Video memory");
const CLocalizedString s_SystemMemoryText("In System memory");
const CLocalizedString s_DoneText(" Done ");
// Words of the colour-depth choice the dialog may offer again.
const CLocalizedString s_ColorsText("Colors:");
const CLocalizedString s_ResolutionText("Resolution:");
const CLocalizedString s_ColorsChangeTitle("Number of Colors Change");
const CLocalizedString s_ColorsChangeText(
    "The change to the number of colors will not take\neffect until next time the game is restarted.");
const CLocalizedString s_FixColorsText("Fix Colors");

// Only ApplyScreenSettings writes this, and only with results of ValidDepth, so it holds 16 or 32.
// ChangeScreenMode uses it when asked for depth 0.
int g_RememberedDepth = 16;

// A colour depth from the options file or the command line counts only when the game's pictures can be drawn at it:
// 16 and 32 bits. At 8 and 24 bits its effects (shadows, lights, translucent windows and sprites) have no loops, so
// the player is told and 16 bits are used.
int ValidDepth(int Depth, int Fallback)
{
    // With Fallback 32, a Depth of 32 stays 32, 24 becomes 16 with a notice, and 15 gives 32
    // silently.
    if (Depth == 16 || Depth == 32) return Depth;
    if (Depth == 8 || Depth == 24)
    {
        // ApplyScreenSettings calls this twice, for the file and for the command line. The flag
        // keeps a bad depth in both places from showing two notices.
        static bool s_bTold = false;
        if (!s_bTold)
        {
            s_bTold = true;
            CJString Text;
            Text.Format("%d bits cannot draw the game's shadows and translucent pictures: 16 bits are used (16 and "
                        "32 bits are drawn).",
                        Depth);
            HalShowNotice("Screen bit depth", Text.GetpChars());
        }
        return 16;
    }
    return Fallback;
}

// The slider shows 1.0 .. 1.5; a screen outside that (a hand-edited file) shows the nearest end.
int SliderPositionOfBrightness(float Brightness)
{
    // std::clamp passes a NaN through, and converting that to an integer is undefined. Infinities
    // also become 1.0 here, so they show position 0, not an end chosen by their sign.
    if (!std::isfinite(Brightness)) Brightness = 1.0f;
    // The factor 200 undoes the 0.005 of OnChildNotify: 1.25 gives 50, while 2.0 gives 200 and is
    // clamped to 100. The cast then drops the fraction, so 1.253 (50.6) shows 50.
    const float Position = (Brightness - 1.0f) * 200.0f;
    return static_cast<int>(static_cast<unsigned>(std::clamp(Position, 0.0f, 100.0f)));
}
} // namespace

int GetRememberedScreenDepth()
{
    return g_RememberedDepth;
}

// Start-up runs in a fixed order: the file's depth, the command line's depth, the game's frame
// depth, the screen mode, then the gamma. Each step uses what the one before it settled.
bool ApplyScreenSettings(int KeepDefaultDepth)
{
    const COptionsFile& Options = GetOptionsFile();
    const int Width = Options.ReadInt("Screen Width", 800);
    const int Height = Options.ReadInt("Screen Height", 600);
    // Writing the values straight back puts 800 and 600 into a file that had no size yet.
    Options.WriteInt("Screen Width", Width);
    Options.WriteInt("Screen Height", Height);
    g_RememberedDepth = ValidDepth(Options.ReadInt("Screen Bit Depth", 16), 16);
    // The size switches are read like the depth's but choose nothing: the game's screen is always 800 by 600.
    (void)HalGetCommandLineInt("/ScreenWidth", Width);
    (void)HalGetCommandLineInt("/ScreenHeight", Height);
    // The file's depth serves as both default and fallback, so a missing switch or an odd value
    // such as 15 leaves it alone. A switch of 24 still turns a file depth of 32 into 16.
    g_RememberedDepth = ValidDepth(HalGetCommandLineInt("/ScreenBitDepth", g_RememberedDepth), g_RememberedDepth);

    // The depth is settled before the mode is chosen, since choosing the first mode opens the screen at once.
    SetGameBitDepth(16);
    // Keeping the default affects only the game's frame depth. g_RememberedDepth may still be 32,
    // and a later ChangeScreenMode with depth 0 will ask for that.
    if (!KeepDefaultDepth) SetGameBitDepth(g_RememberedDepth);
    CScreenFrame* pScreen = GetScreenFrame();
    const bool bSet = ChooseScreenMode(pScreen, Options.ReadInt("Full Screen", 1) != 0);
    // The brightness goes to the screen even when no mode was set; the result is held in bSet so
    // that this step is not skipped.
    pScreen->SetGamma(ReadScreenBrightnessSetting());
    return bSet;
}

void ChangeScreenMode(int Width, int Height, int Depth)
{
    // The remembered depth is 16 or 32, so the retry below can happen only for a caller that
    // passes 24 itself.
    if (Depth == 0) Depth = g_RememberedDepth;
    int W = Width, H = Height, D = Depth;
    bool bSet = SetScreenMode(W, H, D, D);
    if (!bSet && Depth == 24)
    {
        // All three copies are set afresh from the request, so nothing the first attempt did to
        // them carries into the second.
        W = Width, H = Height, D = 32;
        bSet = SetScreenMode(W, H, D, D);
    }
    if (bSet) return;
    // No screen mode at all, after the fall-back to 32 bits: the game cannot be shown, so the program ends here.
    Log(ELogLevel::Error, "FATAL ERROR: Couldn't set resolution");
    // std::exit does not return, so callers such as SetScreenSize may rely on a mode being set
    // once ChangeScreenMode comes back. Static objects are destroyed, but the locals of the
    // calling functions are not.
    std::exit(-1);
}

void SetScreenSize(int Width, int Height)
{
    ChangeScreenMode(Width, Height, 0);
    // The game is told only after the new mode is in place, because it rebuilds for that mode.
    // There may be no current game, and the size is stored all the same.
    if (CGameBase* pGame = GetCurrentGame()) pGame->OnScreenModeChanged();
    CScreenFrame* pScreen = GetScreenFrame();
    const COptionsFile& Options = GetOptionsFile();
    // The size is read back from the screen and not taken from the arguments, so the file records
    // what the screen really has.
    Options.WriteInt("Screen Width", static_cast<int>(pScreen->GetWidth()));
    Options.WriteInt("Screen Height", static_cast<int>(pScreen->GetHeight()));
}

void SetScreenSize800x600()
{
    SetScreenSize(800, 600);
}

void SetScreenSize640x480()
{
    SetScreenSize(640, 480);
}

void EnsureScreenSize640x480()
{
    CScreenFrame* pScreen = GetScreenFrame();
    // The early return spares a mode change, a rebuild of the game and two writes to the options
    // file when the size is already right.
    if (pScreen->GetWidth() == 640 && pScreen->GetHeight() == 480) return;
    SetScreenSize640x480();
}

CVideoOptions::CVideoOptions(CJWindow* pParent) : CMenuWindow(pParent, s_TitleText.GetString())
{
    CScreenFrame* pScreen = GetScreenFrame();
    m_pGeneralPage = JNEW CJSolidWindow(this, s_GeneralText.GetString());
    m_pInfoPage = JNEW CJSolidWindow(this, s_InfoText.GetString());

    m_pBrightnessLabel = JNEW CJStatic(m_pGeneralPage, s_BrightnessText.GetString());
    m_pBrightnessLabel->SetJustification(2);
    m_pGeneralPage->AddChild(m_pBrightnessLabel, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pBrightnessSlider = JNEW CJSlider(m_pGeneralPage, 101, 0);
    // The slider starts from the screen's current gamma, not from the options file. Its 101 steps
    // are the positions 0 to 100.
    m_pBrightnessSlider->SetValue(SliderPositionOfBrightness(pScreen->GetGamma()), 1);
    m_pBrightnessSlider->SetWidth(m_pBrightnessLabel->GetWidth());
    m_pGeneralPage->AddChild(m_pBrightnessSlider, kPlaceRightOfReference, m_pBrightnessLabel, kDefault, kDefault, 0);

    // In other depths both pixel-format pointers stay null. The back-buffer label below tests for
    // that to find its place, and GetPixelFormatText hands the null on.
    if (pScreen->GetBitDepth() == 16)
    {
        m_pPixelFormatLabel = JNEW CJStatic(m_pInfoPage, s_PixelFormatText.GetString());
        m_pPixelFormatLabel->SetJustification(2);
        m_pInfoPage->AddChild(m_pPixelFormatLabel, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
        m_pPixelFormatText = JNEW CJStatic(m_pInfoPage, "xxxxxxxxx");
        CJString Format(pScreen->IsSurface555() ? "555" : "565");
        if (GetOptionsFile().ReadInt("Use Legacy Color Mode", 0)) Format += " Legacy Mode";
        m_pPixelFormatText->SetTextNoResize(Format);
        m_pInfoPage->AddChild(m_pPixelFormatText, kPlaceRightOfReference, m_pPixelFormatLabel, kDefault, kDefault, 0);
    }
    m_pBackBufferLabel = JNEW CJStatic(m_pInfoPage, s_BackBuffersText.GetString());
    m_pBackBufferLabel->SetJustification(2);
    // With a pixel-format row above, the label goes under it with right edges aligned; otherwise
    // it takes the top left corner itself.
    if (m_pPixelFormatLabel)
        m_pInfoPage->AddChild(m_pBackBufferLabel, kPlaceBelowReferenceRightAligned, m_pPixelFormatLabel, kDefault,
                              kDefault, 0);
    else
        m_pInfoPage->AddChild(m_pBackBufferLabel, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    // A double-buffered surface has one back buffer; where it lives the surface's flags tell.
    const SDL_Surface* pSurface = pScreen->GetSurface();
    // Without a surface the flags count as 0, and the page then reads "0 In System memory". SDL
    // has no separate bit for system memory: it is the absence of SDL_HWSURFACE.
    const Uint32 Flags = pSurface ? pSurface->flags : 0;
    CJString Buffers;
    Buffers.Format("%d ", (Flags & SDL_DOUBLEBUF) ? 1 : 0);
    Buffers += (Flags & SDL_HWSURFACE) ? s_VideoMemoryText.GetString() : s_SystemMemoryText.GetString();
    m_pBackBufferText = JNEW CJStatic(m_pInfoPage, Buffers);
    m_pInfoPage->AddChild(m_pBackBufferText, kPlaceRightOfReference, m_pBackBufferLabel, kDefault, kDefault, 0);

    m_pTabControl = JNEW CJTabControl(this);
    m_pInfoPage->AssignShortcutKeys();
    m_pTabControl->AddPage(m_pGeneralPage);
    m_pTabControl->AddPage(m_pInfoPage);
    // Page 0 is "General", because it was added first; changing the order of the AddPage calls
    // changes which page opens.
    m_pTabControl->SelectPage(0, 1);
    AddChild(m_pTabControl, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);

    m_pDone = JNEW CJButton(this, s_DoneText.GetString(), nullptr);
    AddChild(m_pDone, kPlaceCentredBelowReference, m_pTabControl, kDefault, 6, 0);
    // One button serves as both default and cancel. Brightness changes are applied and stored as
    // they happen, so there is nothing for a cancel to take back.
    SetDefaultButton(m_pDone);
    SetCancelButton(m_pDone);
    AssignShortcutKeys();
}

CVideoOptions::~CVideoOptions() = default;

void CVideoOptions::PlaceDoneButton()
{
    m_pDone->Place(kPlaceCentredBelowReference, m_pTabControl, kDefault, kDefault, 0);
}

void CVideoOptions::OnChildNotify(CJWindow* pFrom, int Code)
{
    // Every notification of the button ends here without reaching CMenuWindow, but only code 0
    // closes the dialog.
    if (pFrom == m_pDone)
    {
        if (Code == 0) RequestClose();
        return;
    }
    if (pFrom == m_pBrightnessSlider && Code == 1)
    {
        // Position 0 gives 1.0, 40 gives 1.2 and 100 gives 1.5. This must stay the inverse of
        // SliderPositionOfBrightness, or the dialog reopens at another position.
        const float Brightness = static_cast<float>(m_pBrightnessSlider->GetValue()) * 0.005f + 1.0f;
        const COptionsFile& Options = GetOptionsFile();
        HalWriteIniFloat(Options.GetFile(), Options.GetSection(), "Screen Brightness", Brightness);
        GetScreenFrame()->SetGamma(Brightness);
        // The message lives on the stack and is gone after this block, so a handler must not keep
        // its address.
        CChangedGammaMessage Message(Brightness);
        if (CGameBase* pGame = GetCurrentGame()) pGame->HandleMessage(&Message);
    }
    // The slider's notifications are passed on as well, since the branch above does not return.
    CMenuWindow::OnChildNotify(pFrom, Code);
}
