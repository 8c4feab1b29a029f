// The alerts shown before the game's screen and content exist, in a small window of their own.
#include "shell/StartUpAlert.h"

#include "foundation/HalClock.h"
#include "foundation/JString.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "shell/EventPump.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kWindowWidth = 640;
constexpr int kMargin = 24;
constexpr float kPointSize = 14.0f;
const char* const kFallbackFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The code points of UTF-8 text; a byte that starts no sequence stands for itself.
std::vector<unsigned> CodePoints(const char* Text)
{
    std::vector<unsigned> Codes;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(Text); *p;)
    {
        unsigned Code = *p++;
        int More = Code >= 0xF0 ? 3 : Code >= 0xE0 ? 2 : Code >= 0xC0 ? 1 : 0;
        if (More) Code &= 0x3Fu >> More;
        for (; More > 0 && (*p & 0xC0) == 0x80; --More)
            Code = (Code << 6) | (*p++ & 0x3Fu);
        Codes.push_back(Code > 0xFFFF ? '?' : Code);
    }
    return Codes;
}

// The default face's letters, each rendered once.
class CAlertLetters
{
public:
    bool Open()
    {
        CJString Path(GetFontFaceFolder());
        Path += "!default.ttf";
        return m_Face.Open(Path.GetpChars(), kPointSize, nullptr) || m_Face.Open(kFallbackFace, kPointSize, nullptr);
    }
    // Null when the face has no picture for it.
    CFrame* Get(unsigned Code)
    {
        std::unique_ptr<CFrame>& pLetter = m_Letters[Code];
        if (!pLetter)
        {
            pLetter.reset(JNEW CFrame);
            const CColor White(255, 255, 255, 255);
            if (!m_Face.RenderGlyph(pLetter.get(), static_cast<unsigned short>(Code), &White))
                pLetter->Create(0, 0, 32);
        }
        return pLetter->m_Width > 0 ? pLetter.get() : nullptr;
    }
    int Width(unsigned Code)
    {
        const CFrame* pLetter = Get(Code);
        return pLetter ? static_cast<int>(pLetter->m_Width) : 0;
    }
    int LineHeight()
    {
        const CFrame* pLetter = Get('M');
        return (pLetter ? static_cast<int>(pLetter->m_Height) : 16) + 4;
    }

private:
    CFreeTypeFontFace m_Face;
    std::map<unsigned, std::unique_ptr<CFrame>> m_Letters;
};

// Text broken into lines no wider than Width: at blanks, or inside a word longer than a line (a folder's path).
std::vector<std::vector<unsigned>> BreakLines(CAlertLetters& Letters, const char* Text, int Width)
{
    std::vector<std::vector<unsigned>> Lines(1);
    int LineWidth = 0;
    const std::vector<unsigned> Codes = CodePoints(Text);
    for (std::size_t i = 0; i < Codes.size();)
    {
        if (Codes[i] == '\n')
        {
            Lines.emplace_back();
            LineWidth = 0;
            ++i;
            continue;
        }
        std::size_t End = i;
        int WordWidth = 0;
        while (End < Codes.size() && Codes[End] != ' ' && Codes[End] != '\n')
            WordWidth += Letters.Width(Codes[End++]);
        if (End < Codes.size() && Codes[End] == ' ') WordWidth += Letters.Width(Codes[End++]);
        if (LineWidth > 0 && LineWidth + WordWidth > Width)
        {
            Lines.emplace_back();
            LineWidth = 0;
        }
        for (; i < End; ++i)
        {
            const int LetterWidth = Letters.Width(Codes[i]);
            if (LineWidth > 0 && LineWidth + LetterWidth > Width && Codes[i] != ' ')
            {
                Lines.emplace_back();
                LineWidth = 0;
            }
            Lines.back().push_back(Codes[i]);
            LineWidth += LetterWidth;
        }
    }
    return Lines;
}

void DrawLetter(SDL_Surface* pSurface, const CFrame* pLetter, int Left, int Top, const SDL_Color& Ink,
                const SDL_Color& Paper)
{
    for (int y = 0; y < static_cast<int>(pLetter->m_Height); ++y)
    {
        const int ScreenY = Top + y;
        if (ScreenY < 0 || ScreenY >= pSurface->h) continue;
        const u8* pRow = pLetter->m_pBuffer + static_cast<std::size_t>(pLetter->m_pRowTable[y]) * 4;
        Uint32* pOut = reinterpret_cast<Uint32*>(static_cast<u8*>(pSurface->pixels) + ScreenY * pSurface->pitch);
        for (int x = 0; x < static_cast<int>(pLetter->m_Width); ++x)
        {
            const int Alpha = pRow[x * 4 + 3];
            const int ScreenX = Left + x;
            if (!Alpha || ScreenX < 0 || ScreenX >= pSurface->w) continue;
            auto Mix = [Alpha](int From, int To) { return static_cast<Uint8>(From + (To - From) * Alpha / 255); };
            pOut[ScreenX] = SDL_MapRGB(pSurface->format, Mix(Paper.r, Ink.r), Mix(Paper.g, Ink.g), Mix(Paper.b, Ink.b));
        }
    }
}

void (*g_pAlertDriver)(const SStartUpAlertShown&) = nullptr;

// SDL's drivers that draw into the terminal in coloured letters: a window drawn there can be read by nobody.
bool IsTextModeDriver(const char* Name)
{
    return Name && (strcasecmp(Name, "caca") == 0 || strcasecmp(Name, "aalib") == 0);
}

// Whether the alert's window can be shown: SDL's video runs (started here if need be) on a driver that shows windows.
// A driver that draws into the terminal is not started when asked for by name, and is stopped when SDL picked it (no
// X display to open) or the program had started it: the terminal is given back, so that the alert's text printed
// there reads as written, not under the driver's picture. The alerts come before the game's screen exists, or end
// the program.
bool OpenAlertVideo()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        if (IsTextModeDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) return false;
    }
    char Driver[32] = "";
    if (!SDL_VideoDriverName(Driver, sizeof Driver)) return false;
    if (IsTextModeDriver(Driver))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return std::strcmp(Driver, "dummy") != 0 || g_pAlertDriver != nullptr;
}

constexpr int kButtonWidth = 96;

// Shows the alert and waits, once OpenAlertVideo said a window can be shown. With no buttons any key, click or the
// window's closing ends the wait (-1); with buttons a click on one answers its index, Y or Return the first, N,
// Escape or the window's closing the last; a stop signal answers the last. -2 when no window could be shown.
int RunAlertWindow(const char* Title, const char* Text, const std::vector<std::string>& Buttons)
{
    CAlertLetters Letters;
    if (!Letters.Open()) return -2;

    const std::string Hint = Buttons.empty() ? "Press a key or click to close." : "";
    const int TextWidth = kWindowWidth - 2 * kMargin;
    const std::vector<std::vector<unsigned>> TitleLines = BreakLines(Letters, Title, TextWidth);
    const std::vector<std::vector<unsigned>> TextLines = BreakLines(Letters, Text, TextWidth);
    const std::vector<std::vector<unsigned>> HintLines =
        Hint.empty() ? std::vector<std::vector<unsigned>>() : BreakLines(Letters, Hint.c_str(), TextWidth);
    const int LineHeight = Letters.LineHeight();
    const int NumLines = static_cast<int>(TitleLines.size() + TextLines.size() + HintLines.size()) + 2;
    const int ButtonHeight = LineHeight + 12;
    const int Height = 2 * kMargin + NumLines * LineHeight + (Buttons.empty() ? 0 : ButtonHeight);
    // The buttons in a row at the bottom right, the first (the default) rightmost.
    std::vector<CRect> ButtonRects;
    for (std::size_t i = 0; i < Buttons.size(); ++i)
    {
        const int Right = kWindowWidth - kMargin - static_cast<int>(i) * (kButtonWidth + kMargin / 2);
        ButtonRects.emplace_back(Right - kButtonWidth, Height - kMargin - ButtonHeight, Right, Height - kMargin);
    }
    SDL_WM_SetCaption(Title, Title);
    SDL_Surface* pSurface = SDL_SetVideoMode(kWindowWidth, Height, 32, SDL_SWSURFACE);
    if (!pSurface || pSurface->format->BytesPerPixel != 4) return -2;

    const SDL_Color Paper = {32, 40, 48, 0};
    const SDL_Color TitleInk = {255, 210, 120, 0};
    const SDL_Color TextInk = {235, 235, 235, 0};
    const SDL_Color HintInk = {150, 160, 170, 0};
    if (SDL_MUSTLOCK(pSurface) && SDL_LockSurface(pSurface) < 0) return -2;
    SDL_FillRect(pSurface, nullptr, SDL_MapRGB(pSurface->format, Paper.r, Paper.g, Paper.b));
    int Top = kMargin;
    auto Draw = [&](const std::vector<std::vector<unsigned>>& Lines, const SDL_Color& Ink) {
        for (const std::vector<unsigned>& Line : Lines)
        {
            int Left = kMargin;
            for (const unsigned Code : Line)
                if (const CFrame* pLetter = Letters.Get(Code))
                {
                    DrawLetter(pSurface, pLetter, Left, Top, Ink, Paper);
                    Left += static_cast<int>(pLetter->m_Width);
                }
            Top += LineHeight;
        }
        Top += LineHeight;
    };
    Draw(TitleLines, TitleInk);
    Draw(TextLines, TextInk);
    if (!HintLines.empty()) Draw(HintLines, HintInk);
    for (std::size_t i = 0; i < Buttons.size(); ++i)
    {
        const CRect& Box = ButtonRects[i];
        const SDL_Color& Edge = i == 0 ? TitleInk : HintInk;
        SDL_Rect Outer = {static_cast<Sint16>(Box.left), static_cast<Sint16>(Box.top),
                          static_cast<Uint16>(Box.right - Box.left), static_cast<Uint16>(Box.bottom - Box.top)};
        SDL_FillRect(pSurface, &Outer, SDL_MapRGB(pSurface->format, Edge.r, Edge.g, Edge.b));
        const SDL_Color Face = {56, 68, 80, 0};
        SDL_Rect Inner = {static_cast<Sint16>(Box.left + 2), static_cast<Sint16>(Box.top + 2),
                          static_cast<Uint16>(Box.right - Box.left - 4), static_cast<Uint16>(Box.bottom - Box.top - 4)};
        SDL_FillRect(pSurface, &Inner, SDL_MapRGB(pSurface->format, Face.r, Face.g, Face.b));
        const std::vector<unsigned> Label = CodePoints(Buttons[i].c_str());
        int LabelWidth = 0;
        for (const unsigned Code : Label)
            LabelWidth += Letters.Width(Code);
        int Left = (Box.left + Box.right - LabelWidth) / 2;
        for (const unsigned Code : Label)
            if (const CFrame* pLetter = Letters.Get(Code))
            {
                DrawLetter(pSurface, pLetter, Left, Box.top + 6, TextInk, Face);
                Left += static_cast<int>(pLetter->m_Width);
            }
    }
    if (SDL_MUSTLOCK(pSurface)) SDL_UnlockSurface(pSurface);
    SDL_Flip(pSurface);
    if (g_pAlertDriver) g_pAlertDriver({Title, Text, Buttons, ButtonRects});

    const int Last = static_cast<int>(Buttons.size()) - 1;
    // Polled, not waited for: a stop signal raises no event.
    for (;;)
    {
        if (IsStopSignalled()) return Last;
        SDL_Event Event;
        if (!SDL_PollEvent(&Event))
        {
            SDL_Delay(10);
            continue;
        }
        if (Event.type == SDL_VIDEOEXPOSE) SDL_Flip(pSurface);
        if (Event.type == SDL_QUIT) return Last;
        if (Buttons.empty())
        {
            if (Event.type == SDL_KEYDOWN || Event.type == SDL_MOUSEBUTTONDOWN) return -1;
            continue;
        }
        if (Event.type == SDL_KEYDOWN)
        {
            const SDLKey Key = Event.key.keysym.sym;
            if (Key == SDLK_RETURN || Key == SDLK_KP_ENTER || Key == SDLK_y) return 0;
            if (Key == SDLK_ESCAPE || Key == SDLK_n) return Last;
        }
        if (Event.type == SDL_MOUSEBUTTONUP && Event.button.button == SDL_BUTTON_LEFT)
            for (std::size_t i = 0; i < ButtonRects.size(); ++i)
            {
                const CRect& Box = ButtonRects[i];
                if (Event.button.x >= Box.left && Event.button.x < Box.right && Event.button.y >= Box.top &&
                    Event.button.y < Box.bottom)
                    return static_cast<int>(i);
            }
    }
}
} // namespace

void ShowStartUpAlert(const char* Title, const char* Text)
{
    // Printed once the terminal is the program's again (a driver drawing there is stopped first).
    const bool bWindow = OpenAlertVideo();
    HalShowSystemMessage(Title, Text);
    if (bWindow) RunAlertWindow(Title, Text, {});
}

int AskStartUpAlert(const char* Title, const char* Text)
{
    const int Answer = OpenAlertVideo() ? RunAlertWindow(Title, Text, {"Yes", "No"}) : -2;
    return Answer == -2 ? -1 : Answer == 0 ? 1 : 0;
}

bool ShowStartUpAlertWindow(const char* Title, const char* Text)
{
    return OpenAlertVideo() && RunAlertWindow(Title, Text, {"OK"}) != -2;
}

bool WouldRunUnseen()
{
    if (std::getenv("SDL_VIDEODRIVER") || isatty(STDIN_FILENO) || isatty(STDOUT_FILENO)) return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        // Left to itself, the coloured-letter library would open the terminal that is not there: its set-up would
        // write into the output (a launcher's log), end the process when TERM is unset, or crash as a back end that
        // cannot open is stopped. Its own driver that draws nowhere serves to learn the choice, whatever back end
        // CACA_DRIVER names for the game (the choice is SDL's either way); that name is given back afterwards.
        const char* pChosen = std::getenv("CACA_DRIVER");
        const std::optional<std::string> Chosen = pChosen ? std::optional<std::string>(pChosen) : std::nullopt;
        setenv("CACA_DRIVER", "null", 1);
        const bool bStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) >= 0;
        if (Chosen)
            setenv("CACA_DRIVER", Chosen->c_str(), 1);
        else
            unsetenv("CACA_DRIVER");
        if (!bStarted) return false;
    }
    char Driver[32] = "";
    if (!SDL_VideoDriverName(Driver, sizeof Driver) || !IsTextModeDriver(Driver)) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

void SetStartUpAlertDriver(void (*pDriver)(const SStartUpAlertShown& Shown))
{
    g_pAlertDriver = pDriver;
}
