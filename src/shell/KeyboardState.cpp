// KeyboardState: recording keys and characters, the readers, clearing and the hooks.
#include "shell/KeyboardState.h"

#include "files/LocalizedText.h"
#include "platform/HalEvents.h"
#include "shell/EventPump.h"

#include <SDL.h>

namespace
{
// Keeps the keyboard's state between the event pump, which writes it, and the readers, which use
// it up. Each key has a held bit that follows the key and a pressed bit that lasts until a reader
// or a clear removes it, so a tap shorter than an update is still noticed. Typed characters go
// separately through a small ring with their modifiers. Hooks come first on the way in. This flag
// stops the readers only, so presses made while it is set are waiting once it is cleared.
int g_InputBlocked = 0;
// The platform's modifier bits a typed character carried, while it is handled (-1: the modifiers held now).
int g_TypedKeyModifiers = -1;
const CLocalizedString s_NoKeyMapping("No Key Mapping", "Shown for a key the platform has no name for");
} // namespace

KeyboardState& KeyboardState::Instance()
{
    static KeyboardState s_Instance;
    return s_Instance;
}

// The first hook to answer non-zero ends the round, so hooks added after it do not see the value.
bool KeyboardState::OfferToHooks(const CArrayPOD<KeyboardHook>& Hooks, int Value)
{
    for (u32 i = 0; i < Hooks.GetNumItems(); ++i)
        if (Hooks[i].pFunction(Hooks[i].pContext, Value) != 0) return true;
    return false;
}

void KeyboardState::AddHook(CArrayPOD<KeyboardHook>& Hooks, int (*pFunction)(void*, int), void* pContext)
{
    Hooks.Add(KeyboardHook{pFunction, pContext});
}

void KeyboardState::OnKeyDown(unsigned Key)
{
    if (Key >= kNumKeys) return;
    // The answer is not used: a hook can keep a key from later hooks but not from being recorded.
    // The held bit is still clear while the hooks run.
    if ((m_Keys[Key] & kKeyHeld) == 0) OfferToHooks(m_KeyDownHooks, static_cast<int>(Key));
    // Platform key repeats land here too and count as new presses.
    m_Keys[Key] |= kKeyHeld | kKeyPressed;
    m_bAnyPressed = true;
}

void KeyboardState::OnKeyUp(unsigned Key)
{
    if (Key >= kNumKeys) return;
    if (m_Keys[Key] & kKeyHeld) OfferToHooks(m_KeyUpHooks, static_cast<int>(Key));
    m_Keys[Key] &= ~static_cast<u32>(kKeyHeld);
}

void KeyboardState::OnCharacterTyped(int Character, int Modifiers)
{
    if (Character == 0) return;
    // Here a hook's non-zero answer does swallow the character, which then never reaches the
    // queue.
    if (OfferToHooks(m_TypedCharHooks, Character)) return;
    // Only the low eight bits are stored, while the hooks above saw the whole value.
    m_TypedQueue[m_WriteIndex] = static_cast<u8>(Character);
    m_TypedModifiers[m_WriteIndex] = static_cast<u16>(Modifiers >= 0 ? Modifiers : SDL_GetModState());
    m_WriteIndex = (m_WriteIndex + 1) % kTypedQueueSize;
    // One of the ten slots stays free. With nine waiting in slots 0 to 8, the tenth goes into slot
    // 9, the read index moves to 1 and the count stays nine.
    if (m_TypedCount + 1 >= kTypedQueueSize)
        m_ReadIndex = (m_ReadIndex + 1) % kTypedQueueSize; // full: the oldest character goes
    else
        ++m_TypedCount;
}

int KeyboardState::PopTypedChar()
{
    if (g_InputBlocked || m_TypedCount == 0) return 0;
    const int Character = m_TypedQueue[m_ReadIndex];
    m_PoppedModifiers = m_TypedModifiers[m_ReadIndex];
    m_ReadIndex = (m_ReadIndex + 1) % kTypedQueueSize;
    --m_TypedCount;
    return Character;
}

// The held bit stays, so a key kept down answers true on every call, and one already released
// answers true once.
bool KeyboardState::ConsumeKeyPress(unsigned Key)
{
    if (g_InputBlocked || Key >= kNumKeys) return false;
    if ((m_Keys[Key] & (kKeyHeld | kKeyPressed)) == 0) return false;
    m_Keys[Key] &= ~static_cast<u32>(kKeyPressed);
    return true;
}

bool KeyboardState::ConsumeKeyPressWithModifiers(unsigned Key, int Modifier1, int Modifier2, int Modifier3)
{
    if (g_InputBlocked || Key >= kNumKeys) return false;
    if ((m_Keys[Key] & kKeyPressed) == 0) return false;
    // The modifiers are checked before the bit is cleared, so a failed match leaves the press for
    // another reader. Extra modifiers do not matter: asking for the plain key first would also
    // take its Ctrl combination.
    for (int Modifier : {Modifier1, Modifier2, Modifier3})
        if (Modifier != 0 && !IsModifierDown(Modifier)) return false;
    m_Keys[Key] &= ~static_cast<u32>(kKeyPressed);
    return true;
}

unsigned KeyboardState::GetNextHeldOrPressedKey()
{
    if (g_InputBlocked) return 0;
    // Starts at 1 because 0 is the answer for no key. A held key is found again on each call and
    // hides all higher codes.
    for (unsigned Key = 1; Key < kNumKeys; ++Key)
        if (m_Keys[Key] & (kKeyHeld | kKeyPressed))
        {
            m_Keys[Key] &= ~static_cast<u32>(kKeyPressed);
            return Key;
        }
    return 0;
}

unsigned KeyboardState::GetNextPressedKey()
{
    if (g_InputBlocked) return 0;
    for (unsigned Key = 1; Key < kNumKeys; ++Key)
        if (m_Keys[Key] & kKeyPressed)
        {
            m_Keys[Key] &= ~static_cast<u32>(kKeyPressed);
            return Key;
        }
    return 0;
}

unsigned KeyboardState::GetNextPressedKeyExcept(unsigned Except)
{
    if (g_InputBlocked) return 0;
    for (unsigned Key = 1; Key < kNumKeys; ++Key)
        if (m_Keys[Key] & kKeyPressed)
        {
            m_Keys[Key] &= ~static_cast<u32>(kKeyPressed);
            if (Key != Except) return Key;
        }
    return 0;
}

KeyboardState::CTypedKeyModifiers::CTypedKeyModifiers() : m_Previous(g_TypedKeyModifiers)
{
    // Copied once, so the character has to be popped before this object is made; a later pop does
    // not change the answer. The saved value lets such objects nest, provided they end in reverse
    // order.
    g_TypedKeyModifiers = Instance().m_PoppedModifiers;
}

KeyboardState::CTypedKeyModifiers::~CTypedKeyModifiers()
{
    g_TypedKeyModifiers = m_Previous;
}

bool KeyboardState::IsModifierDown(int Identifier)
{
    // The input block has no effect here. With only the left Ctrl down, both kModifierLeftControl
    // and kModifierLeftCommand answer true.
    const int Mods = g_TypedKeyModifiers >= 0 ? g_TypedKeyModifiers : SDL_GetModState();
    switch (Identifier)
    {
    case kModifierNone:
        return true;
    case kModifierLeftShift:
        return (Mods & KMOD_LSHIFT) != 0;
    case kModifierRightShift:
        return (Mods & KMOD_RSHIFT) != 0;
    case kModifierLeftControl:
        return (Mods & KMOD_LCTRL) != 0;
    case kModifierRightControl:
        return (Mods & KMOD_RCTRL) != 0;
    // The Command keys are rare on the keyboards this runs on, so Ctrl serves the Command shortcuts as well.
    case kModifierLeftCommand:
        return (Mods & (KMOD_LMETA | KMOD_LCTRL)) != 0;
    case kModifierRightCommand:
        return (Mods & (KMOD_RMETA | KMOD_RCTRL)) != 0;
    default:
        return false;
    }
}

// Alt and the lock keys are not among those tested.
bool KeyboardState::IsAnyModifierDown()
{
    for (int Identifier : {kModifierLeftShift, kModifierRightShift, kModifierLeftControl, kModifierRightControl,
                           kModifierLeftCommand, kModifierRightCommand})
        if (IsModifierDown(Identifier)) return true;
    return false;
}

const char* KeyboardState::GetKeyName(unsigned Key)
{
    const char* pName = HalGetEngineKeyName(Key);
    return pName ? pName : s_NoKeyMapping.GetpChars();
}

void KeyboardState::ClearPressedFlags(bool NoPump)
{
    // Pumping has to come before the early return, since it may record presses and set
    // m_bAnyPressed.
    if (!NoPump) PumpSDLEvents();
    // Every control clears them each step: without a press since the last time there is nothing to walk.
    if (!m_bAnyPressed) return;
    for (unsigned Key = 1; Key < kNumKeys; ++Key)
        m_Keys[Key] &= ~static_cast<u32>(kKeyPressed);
    m_bAnyPressed = false;
}

// A key that is physically still down counts as new at its next platform repeat and goes to the
// key-down hooks again. Released before that, it does not reach the key-up hooks.
void KeyboardState::ClearDownFlags(bool NoPump)
{
    if (!NoPump) PumpSDLEvents();
    for (unsigned Key = 1; Key < kNumKeys; ++Key)
        m_Keys[Key] &= ~static_cast<u32>(kKeyHeld);
}

void KeyboardState::ClearTypedQueue(bool NoPump)
{
    if (!NoPump) PumpSDLEvents();
    // The old characters stay in the array but cannot be reached with a count of zero.
    m_TypedCount = 0;
    m_WriteIndex = 0;
    m_ReadIndex = 0;
}

// Leaves the hooks, the input block and the modifiers of the last popped character as they are.
void KeyboardState::Reset(bool NoPump)
{
    ClearPressedFlags(NoPump);
    ClearDownFlags(NoPump);
    if (!NoPump) PumpSDLEvents();
    m_TypedCount = 0;
    m_WriteIndex = 0;
    m_ReadIndex = 0;
}

// Any non-zero value blocks. Callers can nest by putting the returned value back when they finish.
int KeyboardState::SetInputBlocked(int Blocked)
{
    const int Previous = g_InputBlocked;
    g_InputBlocked = Blocked;
    return Previous;
}

// As hooks stay for good, pContext must remain valid for as long as characters may arrive; the
// same holds for the two key hooks below.
void KeyboardState::AddTypedCharHook(int (*pFunction)(void*, int), void* pContext)
{
    AddHook(m_TypedCharHooks, pFunction, pContext);
}

void KeyboardState::AddKeyDownHook(int (*pFunction)(void*, int), void* pContext)
{
    AddHook(m_KeyDownHooks, pFunction, pContext);
}

void KeyboardState::AddKeyUpHook(int (*pFunction)(void*, int), void* pContext)
{
    AddHook(m_KeyUpHooks, pFunction, pContext);
}
