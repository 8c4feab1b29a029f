// CConfigControl: one player's control set (a key with a modifier, a joystick chord and a mouse chord per control),
// its fired and held bits, the analog position, capture of new bindings and their storage per player and device.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Types.h"

class CFile;
class CJoystick;

// One bit per control.
class CControlBitSet
{
public:
    void Init(u32 NumBits);
    bool IsSet(int Index) const
    {
        return Index >= 0 && static_cast<u32>(Index) < m_NumBits &&
               (m_Words[static_cast<u32>(Index) / 32] >> (Index % 32)) & 1u;
    }
    void SetBit(int Index, bool bOn);
    void Set(int Index, bool bOn) { SetBit(Index, bOn); }
    void Clear();
    void ClearAll() { Clear(); }
    void Assign(const CControlBitSet& Other);
    bool Intersects(const CControlBitSet& Other) const;
    // The word count, then each word (32 bits each).
    void Write(CFile* pFile) const;
    // Keeps the words that fit and clears the rest of its own; false (the words not read cleared) when the file
    // ends early.
    bool Read(CFile* pFile);

    // Set whenever an operation changes a word; nothing here clears it.
    int m_Changed = 0;

private:
    CArrayPOD<u32> m_Words;
    u32 m_NumBits = 0;
};

struct CControlBinding
{
    int Key = 0;      // PC scan code (extended keys 0x100 + code), 0 none
    int Modifier = 0; // a Shift, Control or Command scan code that must be held with the key, 0 none
    int Joystick = 0; // joystick input bits, all down together
    int Mouse = 0;    // bit n mouse button n (0 left, 1 right, 2 middle), 0x20 wheel down, 0x40 wheel up

    bool operator==(const CControlBinding& Other) const
    {
        return Key == Other.Key && Modifier == Other.Modifier && Joystick == Other.Joystick && Mouse == Other.Mouse;
    }
    bool IsEmpty() const { return !Key && !Modifier && !Joystick && !Mouse; }
};

enum
{
    CONTROL_REPEAT = 0,
    CONTROL_ONE_SHOT = 1,
    CONTROL_CONTINUOUS = 2,
};

struct CConfigControlItem
{
    CControlBinding Binding;
    int Kind = CONTROL_ONE_SHOT;
    u32 RepeatInterval = 0;
    u32 LockOutInterval = 0;
    u32 NextAllowedPress = 0;
    int UserValue = 0;
    CJString Name;
    CJString DisplayName;
    CJString Group;
    int UserData = 0;
    u32 NextRepeat = 0;
    u32 JoystickExclusion = 0;
    u32 MouseExclusion = 0;
    int ShadowingModifier = 0;
};

class CConfigControl
{
public:
    enum
    {
        kMouseWheelDown = 0x20,
        kMouseWheelUp = 0x40,
    };

    CConfigControl(int Persistent, int PlayerIndex, int DefaultControllerId, u32 NumControls);
    ~CConfigControl();
    CConfigControl(const CConfigControl&) = delete;
    CConfigControl& operator=(const CConfigControl&) = delete;

    void SetControl(int Index, const CJString& Group, const CJString& Name, int Kind, u32 RepeatInterval,
                    u32 LockOutInterval, int UserValue);
    void SetDisplayName(int Index, const CJString& Name);
    void SetTiming(int Index, int Kind, u32 RepeatInterval, u32 LockOutInterval);
    void SetUserData(int Index, int Data);
    int GetUserData(int Index) const;

    // Another control with the same key and modifier, or exactly the same joystick or mouse chord, loses that
    // part (and the callback hears of it).
    void SetBinding(int Index, int Key, int Modifier, int Joystick, int Mouse);
    const CControlBinding& GetBinding(int Index) const { return m_pItems[Index].Binding; }
    const CConfigControlItem& GetItem(int Index) const { return m_pItems[Index]; }
    int GetNumControls() const { return static_cast<int>(m_NumControls); }
    int GetPlayerIndex() const { return m_PlayerIndex; }
    void SetBindingClearedCallback(void (*pCallback)(CConfigControl*, int Index)) { m_pOnBindingCleared = pCallback; }

    void StoreDefaults();
    void RestoreDefaults();
    void StoreSavedState();
    void RestoreSavedState();
    bool HasUnsavedChanges() const;

    // Null: the default section of this player and device. The whole set is one value of the section ("Bindings",
    // a line "<group> <name>=key,modifier,joystick,mouse" per control), so a save leaves the old set or the new one.
    // False (logged, naming the settings file) when it could not be written.
    bool SaveBindings(const char* Section);
    // Reads that value, or, when the section has none, the earlier form: a value per control named "<group> <name>".
    // A key, chord or button read for two controls stays with the first.
    void LoadBindings(const char* Section);
    CJString GetDefaultSection() const;
    // Parses a stored "key,modifier,joystick,mouse" value; false (Out untouched) unless it is exactly four
    // integers in range.
    static bool ParseBinding(const char* Text, CControlBinding* pOut);

    // Samples the input into the fired and held sets. While any set captures a binding no set samples (each keeps
    // its last sets): the keys pressed then are the capture's.
    void Update(int ReadAnalog, int IgnoreMouse);
    // The fired set, then the working analog x and y. ReadState leaves the analog position as it was when the file
    // ends early or holds a value that is not finite.
    void WriteState(CFile* pFile) const;
    bool ReadState(CFile* pFile);
    // True when the capture has ended; *pCancelled is set when Escape restored the old binding.
    bool CaptureBinding(int Index, int* pCancelled);
    bool IsCapturing() const { return m_bCapturing; }
    // Ends a capture that will not be polled again (its dialog went) with the old binding.
    void CancelCapture();
    void GetBindingText(int Index, CJString& Out) const;
    const CJString& GetDisplayName(int Index) const;
    const CJString& GetGroupName(int Index) const { return m_pItems[Index].Group; }

    void SetController(int Id);
    int GetControllerId() const { return m_ControllerId; }
    CJoystick* GetJoystick() const { return m_pJoystick; }
    const CJString& GetDeviceName() const { return m_DeviceName; }
    bool RefreshController();
    bool PollControllerChange();

    void AddReservedKey(int Code);
    void RemoveReservedKey(int Code);
    bool AreAllControlsNamed() const;
    void SetAnalogPosition(float X, float Y)
    {
        m_AnalogX = X;
        m_AnalogY = Y;
    }
    bool IsMouseEnabled() const { return m_bMouseEnabled; }

    // The millisecond clock the updates read; null restores the platform's. For tests.
    static void SetClock(u32 (*pClock)());
    // Replaces the keyboard (by scan code) and mouse-button (1 left, 2 right, 3 middle) readings; nulls restore
    // the keyboard and mouse states. For tests of the game that do not drive events.
    static void SetInputReader(bool (*pIsKeyDown)(int ScanCode), bool (*pIsMouseButtonDown)(int Button));

    // The engine key code a PC scan code's key produces (0 for none) and back (0 for none).
    static unsigned EngineKeyOfScanCode(int ScanCode);
    static int ScanCodeOfEngineKey(unsigned Key);
    static bool IsModifierScanCode(int ScanCode);

    CControlBitSet m_State; // fired in this update
    CControlBitSet m_Raw;
    CControlBitSet m_Held;
    float m_AnalogX = 0.0f;
    float m_AnalogY = 0.0f;

private:
    // Update's working sets, sized with the others so that a step allocates nothing.
    CControlBitSet m_Scratch, m_Previous;

    void UpdateExclusions();
    // "<group> <name>" of a control: its line in the stored set.
    CJString GetStoredName(int Index) const;
    void DropRepeatedBindings();
    void UpdateAnalog();
    bool IsKeyBindingDown(const CControlBinding& Binding, int ShadowingModifier) const;
    u32 ReadMouseBits(bool bForCapture);
    void NotifyCleared(int Index);
    void ForgetCapture();

    void (*m_pOnBindingCleared)(CConfigControl*, int) = nullptr;
    CArrayPOD<int> m_ReservedKeys;
    u32 m_NumControls = 0;
    CConfigControlItem* m_pItems = nullptr;
    CConfigControlItem* m_pDefaults = nullptr;
    CConfigControlItem* m_pSaved = nullptr;
    bool m_bMouseEnabled = false;
    bool m_bJoystickAnalog = false;
    bool m_bStickActive = false;
    u32 m_Time = 0;
    float m_WorkingX = 0.0f;
    float m_WorkingY = 0.0f;
    CJoystick* m_pJoystick = nullptr;
    int m_ControllerId = -1;
    bool m_bRefreshPending = true;
    bool m_bCapturing = false;
    int m_CaptureIndex = 0;
    int m_CaptureModifierSeen = 0;
    CConfigControlItem m_CaptureBackup;
    CJString m_DeviceName;
    u32 m_NextControllerCheck = 0;
    bool m_bPersistent = false;
    int m_PlayerIndex = 0;
    bool m_bEnabled = true;
};
