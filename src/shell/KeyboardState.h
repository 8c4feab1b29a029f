// KeyboardState: the program-wide record of held keys, presses not yet read, typed characters and key hooks.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/Types.h"

// A hook sees a key code or character before it is recorded; non-zero means it handled it.
struct KeyboardHook
{
    int (*pFunction)(void* pContext, int KeyOrCharacter);
    void* pContext;
};

// Key codes are the engine's (TranslateSDLKey): small fixed codes for navigation and function keys, otherwise the
// key's character; only 0..511 are recorded. Modifiers are tested by their own identifiers (IsModifierDown).
// Main thread only.
class KeyboardState
{
public:
    static constexpr u32 kNumKeys = 512;
    static constexpr u32 kTypedQueueSize = 10;
    enum
    {
        kKeyHeld = 1,
        kKeyPressed = 2,
    };
    // Modifier identifiers (scan codes). The Command identifiers answer to Ctrl as well as to the Meta keys.
    enum
    {
        kModifierNone = 0,
        kModifierLeftShift = 0x2A,
        kModifierRightShift = 0x36,
        kModifierLeftControl = 0x1D,
        kModifierRightControl = 0x11D,
        kModifierLeftCommand = 0x38,
        kModifierRightCommand = 0x138,
    };

    static KeyboardState& Instance();
    KeyboardState(const KeyboardState&) = delete;
    KeyboardState& operator=(const KeyboardState&) = delete;

    // Fed by the event pump. A new press (the key was not held) is first offered to the key-down hooks; every
    // press, repeats included, sets the held and pressed bits. A release of a held key is offered to the key-up
    // hooks and clears the held bit; the pressed bit stays until read.
    void OnKeyDown(unsigned Key);
    void OnKeyUp(unsigned Key);
    // Offered to the typed-character hooks, else queued as a byte with the modifiers its press carried (the
    // platform's modifier bits; -1: those held now); the queue keeps the latest nine. 0 is ignored.
    void OnCharacterTyped(int Character, int Modifiers = -1);

    // Readers. While input is blocked they answer 0 or false and change nothing; recording goes on.
    // The modifiers the popped character was typed with are kept for a CTypedKeyModifiers to answer with.
    int PopTypedChar();
    // True when the key is held or was pressed since last read; clears the pressed bit.
    bool ConsumeKeyPress(unsigned Key);
    // True when the key was pressed since last read and every non-zero modifier is down; clears the pressed bit.
    bool ConsumeKeyPressWithModifiers(unsigned Key, int Modifier1, int Modifier2, int Modifier3);
    // Codes 1..511 upwards; the key found has its pressed bit cleared. 0 when none.
    unsigned GetNextHeldOrPressedKey();
    unsigned GetNextPressedKey();
    // Clears the pressed bit of every pressed key it passes, Except included; returns the first other than Except.
    unsigned GetNextPressedKeyExcept(unsigned Except);
    static bool IsModifierDown(int Identifier);
    static bool IsAnyModifierDown();
    // The platform's name of an engine key code, or "No Key Mapping".
    static const char* GetKeyName(unsigned Key);
    // The held and pressed bits of a key (0 for codes above 511).
    u32 GetKeyFlags(unsigned Key) const { return Key < kNumKeys ? m_Keys[Key] : 0; }

    // With NoPump false, the pending platform events are pumped first so that waiting keys are counted.
    // Entry 0 is never cleared.
    void ClearPressedFlags(bool NoPump);
    void ClearDownFlags(bool NoPump);
    void ClearTypedQueue(bool NoPump);
    void Reset(bool NoPump);
    // Returns the previous value.
    static int SetInputBlocked(int Blocked);

    // Hooks are called in the order added and never removed.
    void AddTypedCharHook(int (*pFunction)(void*, int), void* pContext);
    void AddKeyDownHook(int (*pFunction)(void*, int), void* pContext);
    void AddKeyUpHook(int (*pFunction)(void*, int), void* pContext);

    // While one lives, IsModifierDown answers with the modifiers the last popped character was typed with, not
    // with those held now: a quick Ctrl+V whose Ctrl is let go before the update still pastes.
    class CTypedKeyModifiers
    {
    public:
        CTypedKeyModifiers();
        ~CTypedKeyModifiers();
        CTypedKeyModifiers(const CTypedKeyModifiers&) = delete;
        CTypedKeyModifiers& operator=(const CTypedKeyModifiers&) = delete;

    private:
        int m_Previous;
    };

private:
    KeyboardState() = default;
    static bool OfferToHooks(const CArrayPOD<KeyboardHook>& Hooks, int Value);
    static void AddHook(CArrayPOD<KeyboardHook>& Hooks, int (*pFunction)(void*, int), void* pContext);

    u32 m_Keys[kNumKeys] = {};
    // A key went down since ClearPressedFlags last walked the keys.
    bool m_bAnyPressed = false;
    u8 m_TypedQueue[kTypedQueueSize] = {};
    u16 m_TypedModifiers[kTypedQueueSize] = {};
    int m_PoppedModifiers = 0;
    u32 m_TypedCount = 0;
    u32 m_WriteIndex = 0;
    u32 m_ReadIndex = 0;
    CArrayPOD<KeyboardHook> m_TypedCharHooks;
    CArrayPOD<KeyboardHook> m_KeyDownHooks;
    CArrayPOD<KeyboardHook> m_KeyUpHooks;
};
