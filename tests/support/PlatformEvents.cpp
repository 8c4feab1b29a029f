// Synthetic platform input for tests: SDL events queued for the event pump, and the held modifiers.
#include "support/PlatformEvents.h"

#include <cstring>

// Each Push function zeroes an SDL_Event, fills the part its type selects and hands it to
// SDL_PushEvent, which copies it into the queue, so the local may go out of scope. Modifiers
// travel two ways: a key event carries its own Mods, while HoldPlatformModifiers changes the state
// SDL answers when asked, and neither sets the other.
void PushPlatformKey(bool bDown, SDLKey Key, int Mods, Uint16 Character)
{
    SDL_Event Event;
    std::memset(&Event, 0, sizeof(Event));
    Event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    Event.key.type = Event.type;
    Event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    Event.key.keysym.sym = Key;
    Event.key.keysym.mod = static_cast<SDLMod>(Mods);
    Event.key.keysym.unicode = bDown ? Character : 0;
    SDL_PushEvent(&Event);
}

void PushPlatformKeyStroke(SDLKey Key, int Mods, Uint16 Character)
{
    PushPlatformKey(true, Key, Mods, Character);
    PushPlatformKey(false, Key, Mods, 0);
}

void PushPlatformButton(bool bDown, Uint8 Button, int x, int y)
{
    SDL_Event Event;
    std::memset(&Event, 0, sizeof(Event));
    Event.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    Event.button.type = Event.type;
    Event.button.button = Button;
    Event.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    Event.button.x = static_cast<Uint16>(x);
    Event.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&Event);
}

void PushPlatformMotion(int x, int y)
{
    SDL_Event Event;
    std::memset(&Event, 0, sizeof(Event));
    Event.type = SDL_MOUSEMOTION;
    Event.motion.type = SDL_MOUSEMOTION;
    Event.motion.x = static_cast<Uint16>(x);
    Event.motion.y = static_cast<Uint16>(y);
    SDL_PushEvent(&Event);
}

void HoldPlatformModifiers(int Mods)
{
    SDL_SetModState(static_cast<SDLMod>(Mods));
    int NumKeys = 0;
    // SDL hands out its own array here, not a copy, so the writes below are what later readers of
    // the key state see.
    Uint8* pKeys = SDL_GetKeyState(&NumKeys);
    const struct
    {
        SDLKey Key;
        int Mod;
    } Keys[] = {{SDLK_LCTRL, KMOD_LCTRL},   {SDLK_RCTRL, KMOD_RCTRL}, {SDLK_LSHIFT, KMOD_LSHIFT},
                {SDLK_RSHIFT, KMOD_RSHIFT}, {SDLK_LALT, KMOD_LALT},   {SDLK_RALT, KMOD_RALT},
                {SDLK_LMETA, KMOD_LMETA},   {SDLK_RMETA, KMOD_RMETA}};
    // Each listed key is written, held or not, so a modifier left from an earlier call is let go:
    // KMOD_LCTRL | KMOD_LSHIFT gives those two entries 1 and the others 0.
    for (const auto& Entry : Keys)
        if (pKeys && Entry.Key < NumKeys) pKeys[Entry.Key] = (Mods & Entry.Mod) ? 1 : 0;
}
