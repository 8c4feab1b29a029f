// CConfigControl: one player's control set (keys, a modifier, a joystick input and a mouse button per control).
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Types.h"

// One bit per control.
class CControlBitSet
{
public:
    bool IsSet(int Control) const { return Control >= 0 && Control < 32 && (m_Bits >> Control) & 1u; }
    void Set(int Control, bool bOn)
    {
        if (Control < 0 || Control >= 32) return;
        m_Bits = bOn ? (m_Bits | (1u << Control)) : (m_Bits & ~(1u << Control));
    }
    void ClearAll() { m_Bits = 0; }

private:
    u32 m_Bits = 0;
};

// STAND-IN: the control configuration is Front end 3's (saved bindings, joysticks, repeat modes, the dialog and
// the menu control set). This one reads keys by scan code and the mouse buttons: the state bit of a control is set
// in the update in which it goes down (press once), the held bit while it is down. Nothing counts as pressed while
// a window is open.
class CConfigControl
{
public:
    struct SBinding
    {
        int Key = 0;
        int Modifier = 0;
        int Joystick = 0;
        int MouseButton = 0;
    };

    CConfigControl(int Version, int PlayerSlot, int Controller, int NumControls);

    void RegisterControl(int Index, const char* Name, const char* Group, int Value0, int Value1, int Value2,
                         int Value3);
    // Setting a binding clears the same key, joystick input or mouse button from the set's other controls.
    void SetBinding(int Index, int Key, int Modifier, int Joystick, int MouseButton);
    const SBinding& GetBinding(int Index) const { return m_Bindings[static_cast<u32>(Index)]; }
    // STAND-IN: no saved bindings are loaded over the defaults yet.
    void CompleteDefaultsAndLoad() {}
    int GetNumControls() const { return static_cast<int>(m_Bindings.GetNumItems()); }
    int GetPlayerSlot() const { return m_PlayerSlot; }

    void Update(bool bWindowsOpen);
    // Whether a scan code or mouse button is down; tests replace it.
    static void SetInputReader(bool (*pIsKeyDown)(int ScanCode), bool (*pIsMouseButtonDown)(int Button));

    CControlBitSet m_State;
    CControlBitSet m_Held;

private:
    int m_PlayerSlot;
    int m_Controller;
    CArrayPOD<SBinding> m_Bindings;
    CArrayPOD<const char*> m_Names;
};
