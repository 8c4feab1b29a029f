// Key tables and the platform pointer, cursor and grab wrappers.
#include "platform/HalEvents.h"

#include <SDL_syswm.h>

namespace
{
struct EngineKey
{
    SDLKey Key;
    int Code;
};

const EngineKey kEngineKeys[] = {
    {SDLK_F5, 2},    {SDLK_HOME, 5},      {SDLK_UP, 6},      {SDLK_PAGEUP, 7},  {SDLK_BACKSPACE, 8},
    {SDLK_DOWN, 10}, {SDLK_LEFT, 11},     {SDLK_RIGHT, 12},  {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},
    {SDLK_END, 14},  {SDLK_PAGEDOWN, 15}, {SDLK_INSERT, 16}, {SDLK_DELETE, 17}, {SDLK_F1, 19},
    {SDLK_F4, 20},   {SDLK_F7, 21},       {SDLK_F8, 23},     {SDLK_F10, 25},    {SDLK_F11, 26},
    {SDLK_F6, 28},   {SDLK_F9, 29},       {SDLK_F2, 30},
};

struct KeyNameRow
{
    int ScanCode;
    SDLKey Key;
};

// PC scan codes (set 1, extended keys plus 256) and the key of the same place on a US keyboard. Look-up takes the
// first row of a code, so the second rows of 12, 13, 26, 27, 39, 43 and 56 are never used.
const KeyNameRow kKeyNames[] = {
    {1, SDLK_ESCAPE},
    {2, SDLK_1},
    {3, SDLK_2},
    {4, SDLK_3},
    {5, SDLK_4},
    {6, SDLK_5},
    {7, SDLK_6},
    {8, SDLK_7},
    {9, SDLK_8},
    {10, SDLK_9},
    {11, SDLK_0},
    {12, SDLK_UNDERSCORE},
    {12, SDLK_MINUS},
    {13, SDLK_PLUS},
    {13, SDLK_EQUALS},
    {14, SDLK_BACKSPACE},
    {15, SDLK_TAB},
    {16, SDLK_q},
    {17, SDLK_w},
    {18, SDLK_e},
    {19, SDLK_r},
    {20, SDLK_t},
    {21, SDLK_y},
    {22, SDLK_u},
    {23, SDLK_i},
    {24, SDLK_o},
    {25, SDLK_p},
    {26, SDLK_LEFTBRACKET},
    {26, SDLK_LEFTPAREN},
    {27, SDLK_RIGHTBRACKET},
    {27, SDLK_RIGHTPAREN},
    {28, SDLK_RETURN},
    {29, SDLK_LCTRL},
    {30, SDLK_a},
    {31, SDLK_s},
    {32, SDLK_d},
    {33, SDLK_f},
    {34, SDLK_g},
    {35, SDLK_h},
    {36, SDLK_j},
    {37, SDLK_k},
    {38, SDLK_l},
    {39, SDLK_SEMICOLON},
    {39, SDLK_COLON},
    {40, SDLK_QUOTE},
    {41, SDLK_BACKQUOTE},
    {42, SDLK_LSHIFT},
    {43, SDLK_BACKSLASH},
    {43, SDLK_HASH},
    {44, SDLK_z},
    {45, SDLK_x},
    {46, SDLK_c},
    {47, SDLK_v},
    {48, SDLK_b},
    {49, SDLK_n},
    {50, SDLK_m},
    {51, SDLK_COMMA},
    {52, SDLK_PERIOD},
    {53, SDLK_SLASH},
    {54, SDLK_RSHIFT},
    {55, SDLK_KP_MULTIPLY},
    {56, SDLK_LALT},
    {56, SDLK_LMETA},
    {57, SDLK_SPACE},
    {58, SDLK_CAPSLOCK},
    {59, SDLK_F1},
    {60, SDLK_F2},
    {61, SDLK_F3},
    {62, SDLK_F4},
    {63, SDLK_F5},
    {64, SDLK_F6},
    {65, SDLK_F7},
    {66, SDLK_F8},
    {67, SDLK_F9},
    {68, SDLK_F10},
    {69, SDLK_PAUSE},
    {70, SDLK_SCROLLOCK},
    {71, SDLK_KP7},
    {72, SDLK_KP8},
    {73, SDLK_KP9},
    {74, SDLK_KP_MINUS},
    {75, SDLK_KP4},
    {76, SDLK_KP5},
    {77, SDLK_KP6},
    {78, SDLK_KP_PLUS},
    {79, SDLK_KP1},
    {80, SDLK_KP2},
    {81, SDLK_KP3},
    {82, SDLK_KP0},
    {83, SDLK_KP_PERIOD},
    {87, SDLK_F11},
    {88, SDLK_F12},
    {109, SDLK_PRINT},
    {284, SDLK_KP_ENTER},
    {285, SDLK_RCTRL},
    {309, SDLK_KP_DIVIDE},
    {312, SDLK_RALT},
    {325, SDLK_NUMLOCK},
    {327, SDLK_HOME},
    {328, SDLK_UP},
    {329, SDLK_PAGEUP},
    {331, SDLK_LEFT},
    {333, SDLK_RIGHT},
    {335, SDLK_END},
    {336, SDLK_DOWN},
    {337, SDLK_PAGEDOWN},
    {338, SDLK_INSERT},
    {339, SDLK_DELETE},
    {347, SDLK_LSUPER},
    {348, SDLK_RSUPER},
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 110);

// Set from the display's error handler as well as from the main thread's quit sequence; both run on the main thread.
volatile bool g_bDisplayOutOfReach = false;

bool IsVideoRunning()
{
    return !g_bDisplayOutOfReach && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
} // namespace

int TranslateSDLKey(const SDL_KeyboardEvent& Event)
{
    for (const EngineKey& Row : kEngineKeys)
        if (Row.Key == Event.keysym.sym) return Row.Code;
    return Event.keysym.unicode;
}

SDLKey HalGetKeyOfScanCode(int ScanCode)
{
    for (const KeyNameRow& Row : kKeyNames)
        if (Row.ScanCode == ScanCode) return Row.Key;
    return SDLK_UNKNOWN;
}

unsigned HalGetEngineKeyOfScanCode(int ScanCode)
{
    const SDLKey Key = HalGetKeyOfScanCode(ScanCode);
    if (Key == SDLK_UNKNOWN) return 0;
    for (const EngineKey& Row : kEngineKeys)
        if (Row.Key == Key) return static_cast<unsigned>(Row.Code);
    // The other keys produce their character, and on a US keyboard that is the platform key's own value.
    if (Key == SDLK_TAB || Key == SDLK_ESCAPE || (Key >= 32 && Key < 127)) return static_cast<unsigned>(Key);
    return 0;
}

const char* HalGetKeyName(int ScanCode)
{
    for (const KeyNameRow& Row : kKeyNames)
        if (Row.ScanCode == ScanCode) return SDL_GetKeyName(Row.Key);
    return nullptr;
}

const char* HalGetEngineKeyName(unsigned Key)
{
    for (const EngineKey& Row : kEngineKeys)
        if (static_cast<unsigned>(Row.Code) == Key) return SDL_GetKeyName(Row.Key);
    // Other codes are characters: those of a US keyboard's keys are named after their key.
    if (Key >= 'A' && Key <= 'Z') Key += 'a' - 'A';
    if (Key == SDLK_TAB || Key == SDLK_ESCAPE || (Key >= 32 && Key < 127 && !(Key >= 'A' && Key <= 'Z')))
    {
        const char* pName = SDL_GetKeyName(static_cast<SDLKey>(Key));
        if (pName && pName[0] && SDL_strcmp(pName, "unknown key") != 0) return pName;
    }
    return nullptr;
}

void HalSetPointerPosition(int X, int Y)
{
    if (IsVideoRunning()) SDL_WarpMouse(static_cast<Uint16>(X), static_cast<Uint16>(Y));
}

void HalShowSystemCursor()
{
    if (IsVideoRunning()) SDL_ShowCursor(1);
}

void HalHideSystemCursor()
{
    if (IsVideoRunning()) SDL_ShowCursor(0);
}

bool HalGrabInput()
{
    if (!IsVideoRunning()) return true;
    // SDL's grab waits, trying every tenth of a second, until the pointer can be grabbed: while another program
    // holds it (a menu of the desktop, a drag), the game would draw nothing and answer nothing. The pointer is tried
    // here once, as SDL tries it, without waiting; SDL's grab follows only when it succeeded (the client that holds
    // the grab gets it again at once).
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (SDL_GetWMInfo(&Info) == 1 && Info.subsystem == SDL_SYSWM_X11 && Info.info.x11.display)
    {
        Info.info.x11.lock_func();
        const int Result = XGrabPointer(Info.info.x11.display, Info.info.x11.window, True, 0, GrabModeAsync,
                                        GrabModeAsync, Info.info.x11.window, None, CurrentTime);
        Info.info.x11.unlock_func();
        if (Result != GrabSuccess) return false;
    }
    SDL_WM_GrabInput(SDL_GRAB_ON);
    return true;
}

void HalReleaseInput()
{
    if (IsVideoRunning()) SDL_WM_GrabInput(SDL_GRAB_OFF);
}

void HalSetDisplayOutOfReach(bool bOutOfReach)
{
    g_bDisplayOutOfReach = bOutOfReach;
}
