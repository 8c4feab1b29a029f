// CJoystick: a polled joystick with input bits, auto-repeat and pointer driving; joystick enumeration.
#pragma once

#include "foundation/JString.h"
#include "foundation/Types.h"

typedef struct _SDL_Joystick SDL_Joystick;

// Input bits of a joystick state: 0-23 buttons 1-24, 24 hat left, 25 hat right, 26 hat up, 27 hat down,
// 28 stick left, 29 stick right, 30 stick up, 31 stick down. Joysticks are polled; they produce no events.
class CJoystick
{
public:
    enum
    {
        kHatLeft = 1u << 24,
        kHatRight = 1u << 25,
        kHatUp = 1u << 26,
        kHatDown = 1u << 27,
        kStickLeft = 1u << 28,
        kStickRight = 1u << 29,
        kStickUp = 1u << 30,
        kStickDown = 1u << 31,
    };

    explicit CJoystick(int Index);
    CJoystick(const CJoystick&) = delete;
    CJoystick& operator=(const CJoystick&) = delete;

    // False (not opened, name kept) when Index is not a joystick or the platform refuses it. Inputs held while
    // opening are not reported until they have been released once.
    bool Open(int Index);
    bool IsOpened() const { return m_Opened != 0; }
    CJString GetName() const { return m_Name; }
    // Stored for callers; no operation here applies them.
    void SetDeadZones(float DeadZone1, float DeadZone2);

    // Polls the joystick: the input bits, and the axes (X, Y -1..1, 0 at rest; axes 3 and 4 0..1, 0.5 at rest).
    // A stick that has not moved by more than 0.35 for 30 s reads centred.
    u32 ReadState();
    // Bits of EdgeMask or RepeatMask are reported only when they become set; held RepeatMask bits again after
    // 200 ms, then every 30 ms.
    u32 ReadStateWithRepeat(u32 EdgeMask, u32 RepeatMask);
    // Lets the stick (axes of the last read) place the pointer around Origin; the mouse takes over when it moves.
    void DrivePointer(const int Origin[2], int* pDriving, float Range);

    static void GetInputName(int Bit, CJString* Name);
    // "Joy " and the names of the set bits from bit 0 up, joined by "+"; empty for no bits.
    static void GetInputMaskName(u32 Mask, CJString* Name);

    float GetAxisX() const { return m_AxisX; }
    float GetAxisY() const { return m_AxisY; }
    float GetAxis3() const { return m_Axis3; }
    float GetAxis4() const { return m_Axis4; }

private:
    int m_Index = 0;
    float m_DeadZone1 = 0.0f;
    float m_Scale1 = 1.0f;
    float m_DeadZone2 = 0.0f;
    float m_Scale2 = 1.0f;
    float m_AxisX = 0.0f;
    float m_AxisY = 0.0f;
    float m_Axis3 = 0.5f;
    float m_Axis4 = 0.5f;
    u32 m_State = 0;
    CJString m_Name;
    u32 m_EnableMask = 0;
    float m_ReferenceX = 0.0f;
    float m_ReferenceY = 0.0f;
    u32 m_LastMovementTime = 0;
    int m_PointerCoasting = 0;
    float m_LastDeflectionX = 0.0f;
    float m_LastDeflectionY = 0.0f;
    int m_RecordedPointerX = 0;
    int m_RecordedPointerY = 0;
    int m_DrivingPointer = 0;
    u32 m_PreviousState = 0;
    u32 m_RepeatTimes[32] = {};
    int m_Opened = 0;
    SDL_Joystick* m_pHandle = nullptr;
};

// Each starts the joystick subsystem (with joystick events off) when it is not running.
int GetNumJoysticks();
// False, Name untouched, when Index is not a joystick; "Nameless Joystick" when the platform gives no name.
bool GetJoystickName(int Index, CJString* Name);
bool IsJoystickPresent(int Index);
