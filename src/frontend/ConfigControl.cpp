// The stand-in control set.
#include "frontend/ConfigControl.h"

#include "platform/HalEvents.h"
#include "shell/MouseState.h"

#include <SDL.h>

namespace
{
// The scan code is first turned into an SDL key, since SDL's state table is indexed by key; a code
// with no key counts as up.
bool IsScanCodeDown(int ScanCode)
{
    const SDLKey Key = HalGetKeyOfScanCode(ScanCode);
    if (Key == SDLK_UNKNOWN) return false;
    int NumKeys = 0;
    const Uint8* pKeys = SDL_GetKeyState(&NumKeys);
    return pKeys && static_cast<int>(Key) < NumKeys && pKeys[Key] != 0;
}

bool IsMouseDown(int Button)
{
    // Button 1 is the left, 2 the right, 3 the middle one.
    static const u32 kMasks[] = {0, 1, 2, 4};
    // The range test comes before the lookup because kMasks has four entries: button 3 tests mask
    // 4, button 4 would read past the end.
    return Button >= 1 && Button <= 3 && (MouseState::Instance().GetButtons() & kMasks[Button]) != 0;
}

bool (*g_pIsKeyDown)(int) = IsScanCodeDown;
bool (*g_pIsMouseButtonDown)(int) = IsMouseDown;
} // namespace

void CConfigControl::SetInputReader(bool (*pIsKeyDown)(int), bool (*pIsMouseButtonDown)(int))
{
    // Null puts the built-in reader back, so Update can call both pointers without a test.
    g_pIsKeyDown = pIsKeyDown ? pIsKeyDown : IsScanCodeDown;
    g_pIsMouseButtonDown = pIsMouseButtonDown ? pIsMouseButtonDown : IsMouseDown;
}

CConfigControl::CConfigControl(int, int PlayerSlot, int Controller, int NumControls)
    : m_PlayerSlot(PlayerSlot), m_Controller(Controller)
{
    // Bindings and names grow together, so one index serves both, and the number of bindings is
    // the number of controls.
    for (int i = 0; i < NumControls; ++i)
    {
        m_Bindings.Add(SBinding());
        m_Names.Add("");
    }
}

void CConfigControl::RegisterControl(int Index, const char* Name, const char*, int, int, int, int)
{
    // Only the pointer is kept: the name's text must outlive the set.
    if (Index >= 0 && Index < GetNumControls()) m_Names[static_cast<u32>(Index)] = Name;
}

void CConfigControl::SetBinding(int Index, int Key, int Modifier, int Joystick, int MouseButton)
{
    if (Index < 0 || Index >= GetNumControls()) return;
    for (u32 i = 0; i < m_Bindings.GetNumItems(); ++i)
    {
        if (static_cast<int>(i) == Index) continue;
        SBinding& Other = m_Bindings[i];
        // Zero means unbound and is never matched. Modifiers are not compared, so the same key
        // under another modifier is cleared too.
        if (Key && Other.Key == Key) Other.Key = 0, Other.Modifier = 0;
        if (Joystick && Other.Joystick == Joystick) Other.Joystick = 0;
        if (MouseButton && Other.MouseButton == MouseButton) Other.MouseButton = 0;
    }
    SBinding& Binding = m_Bindings[static_cast<u32>(Index)];
    Binding.Key = Key;
    Binding.Modifier = Modifier;
    Binding.Joystick = Joystick;
    Binding.MouseButton = MouseButton;
}

void CConfigControl::Update(bool bWindowsOpen)
{
    for (int i = 0; i < GetNumControls(); ++i)
    {
        const SBinding& Binding = m_Bindings[static_cast<u32>(i)];
        const bool bDown =
            (Binding.Key && g_pIsKeyDown(Binding.Key) && (!Binding.Modifier || g_pIsKeyDown(Binding.Modifier))) ||
            (Binding.MouseButton && g_pIsMouseButtonDown(Binding.MouseButton));
        // Read before m_Held is overwritten: a key down for three updates gives state 1, 0, 0.
        // Held is stored even while a window is open, so a key still down when the window closes
        // is no new press.
        const bool bWasHeld = m_Held.IsSet(i);
        m_State.Set(i, bDown && !bWasHeld && !bWindowsOpen);
        m_Held.Set(i, bDown);
    }
}
