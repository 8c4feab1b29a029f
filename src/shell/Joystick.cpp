// CJoystick: polling, idle centring, the enable mask, auto-repeat, pointer driving and input names.
#include "shell/Joystick.h"

#include "files/LocalizedText.h"
#include "foundation/StringUtil.h"
#include "shell/MouseState.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace
{
// Polls a joystick through SDL and turns it into one word of input bits plus four axis values.
// ReadState does the polling and feeds the rest: ReadStateWithRepeat calls it and compares the
// result with the word kept from its own previous call, while DrivePointer uses the axes the last
// poll left behind, so a poll has to come first. Open zeroes the enable mask, which ReadState then
// fills as inputs are seen released. The input-naming functions follow the same bit order and need
// no joystick.
constexpr float kIdleMovement = 0.35f;
constexpr u32 kIdleMilliseconds = 30000;
constexpr float kDriveThreshold = 0.15f;
constexpr u32 kRepeatDelay = 200;
constexpr u32 kRepeatInterval = 30;
constexpr int kMaxAxes = 4;
// Bits 24 to 31 belong to the hat and the stick; a 25th button would land on kHatLeft.
constexpr int kMaxButtons = 24;

const CLocalizedString s_ButtonText("Button", "A joystick button, followed by its number");
const CLocalizedString s_NoJoystick("NO JOYSTICK");

void StartJoysticks()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0)
    {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        SDL_JoystickEventState(SDL_IGNORE);
    }
}

// Halves away from zero.
int RoundOutwards(float Value)
{
    // The cast cuts toward zero, so the half takes the value's sign: 2.5 gives 3 and -2.5 gives
    // -3, keeping pointer offsets symmetrical about the origin.
    return static_cast<int>(Value > 0.0f ? Value + 0.5f : Value - 0.5f);
}
} // namespace

int GetNumJoysticks()
{
    StartJoysticks();
    return SDL_NumJoysticks();
}

bool GetJoystickName(int Index, CJString* Name)
{
    if (Index < 0 || Index + 1 > GetNumJoysticks()) return false;
    const char* pName = SDL_JoystickName(Index);
    *Name = pName ? pName : "Nameless Joystick";
    return true;
}

bool IsJoystickPresent(int Index)
{
    // A negative Index becomes a huge unsigned value, so one comparison covers both ends: with two
    // joysticks, -1 turns into 4294967295 and fails.
    return static_cast<unsigned>(Index) < static_cast<unsigned>(GetNumJoysticks());
}

CJoystick::CJoystick(int Index)
{
    SetDeadZones(0.2f, 0.2f);
    Open(Index);
}

bool CJoystick::Open(int Index)
{
    // Cleared before the checks, so even a failed call makes held inputs wait for a release.
    m_EnableMask = 0;
    StartJoysticks();
    if (Index < 0 || Index >= SDL_NumJoysticks()) return false;
    SDL_Joystick* pHandle = SDL_JoystickOpen(Index);
    if (!pHandle) return false;
    m_Index = Index;
    const char* pName = SDL_JoystickName(Index);
    m_Name = (pName && !IsAllWhiteSpace(pName)) ? pName : "Unknown Joystick";
    m_Opened = 1;
    m_pHandle = pHandle;
    return true;
}

void CJoystick::SetDeadZones(float DeadZone1, float DeadZone2)
{
    // Each scale stretches what lies beyond the dead zone back to a full range: 0.2 gives 1 / 0.8
    // = 1.25. A dead zone must stay below 1, or the division breaks down.
    m_DeadZone1 = DeadZone1;
    m_Scale1 = 1.0f / (1.0f - DeadZone1);
    m_DeadZone2 = DeadZone2;
    m_Scale2 = 1.0f / (1.0f - DeadZone2);
}

u32 CJoystick::ReadState()
{
    u32 State = 0;
    m_AxisX = 0.0f;
    m_AxisY = 0.0f;
    m_Axis3 = 0.5f;
    m_Axis4 = 0.5f;
    if (m_Opened && m_pHandle)
    {
        SDL_JoystickUpdate();
        const int NumAxes = std::min(SDL_JoystickNumAxes(m_pHandle), kMaxAxes);
        const int NumButtons = std::min(SDL_JoystickNumButtons(m_pHandle), kMaxButtons);
        const int NumHats = SDL_JoystickNumHats(m_pHandle);
        for (int Axis = 0; Axis < NumAxes; ++Axis)
        {
            const int Raw = SDL_JoystickGetAxis(m_pHandle, Axis);
            // The raw range is lopsided, -32768 to 32767, so each side has its own divisor and
            // both ends reach exactly 1 in size.
            const float v = Raw < 0 ? static_cast<float>(Raw) / 32768.0f : static_cast<float>(Raw) / 32767.0f;
            if (Axis == 0) m_AxisX = v;
            if (Axis == 1) m_AxisY = v;
            if (Axis == 2) m_Axis3 = (v + 1.0f) * 0.5f;
            if (Axis == 3) m_Axis4 = (v + 1.0f) * 0.5f;
        }
        // A stick resting off centre reads centred until it moves noticeably.
        if (m_LastMovementTime == 0)
        {
            // The first poll takes the resting position as reference and backdates the last
            // movement by the whole idle time, so an off-centre stick counts as idle from the next
            // millisecond on instead of after 30 seconds.
            m_ReferenceX = m_AxisX;
            m_ReferenceY = m_AxisY;
            m_LastMovementTime = SDL_GetTicks() - kIdleMilliseconds;
        }
        // Movement is measured from the reference, not from the previous poll, so a slow drift
        // adds up: from 0.1, the stick must pass 0.45 or -0.25 on an axis.
        if (std::fabs(m_AxisX - m_ReferenceX) > kIdleMovement || std::fabs(m_AxisY - m_ReferenceY) > kIdleMovement)
        {
            m_ReferenceX = m_AxisX;
            m_ReferenceY = m_AxisY;
            m_LastMovementTime = SDL_GetTicks();
        }
        if (SDL_GetTicks() - m_LastMovementTime > kIdleMilliseconds)
        {
            m_AxisX = 0.0f;
            m_AxisY = 0.0f;
        }
        // These tests come after the idle centring, so an idle stick sets no direction bits.
        // Otherwise the smallest deflection sets one.
        if (m_AxisY < 0.0f) State |= kStickUp;
        if (m_AxisY > 0.0f) State |= kStickDown;
        if (m_AxisX < 0.0f) State |= kStickLeft;
        if (m_AxisX > 0.0f) State |= kStickRight;
        for (int Button = 0; Button < NumButtons; ++Button)
            if (SDL_JoystickGetButton(m_pHandle, Button)) State |= 1u << Button;
        if (NumHats > 0)
        {
            switch (SDL_JoystickGetHat(m_pHandle, 0))
            {
            case SDL_HAT_UP:
                State |= kHatUp;
                break;
            case SDL_HAT_DOWN:
                State |= kHatDown;
                break;
            // Diagonals count as left or right only, so the hat never sets two bits at once.
            case SDL_HAT_LEFT:
            case SDL_HAT_LEFTUP:
            case SDL_HAT_LEFTDOWN:
                State |= kHatLeft;
                break;
            case SDL_HAT_RIGHT:
            case SDL_HAT_RIGHTUP:
            case SDL_HAT_RIGHTDOWN:
                State |= kHatRight;
                break;
            default:
                break;
            }
        }
    }
    // An input counts only once it has been seen released since the joystick was opened.
    m_EnableMask |= ~State;
    m_State = State & m_EnableMask;
    return m_State;
}

u32 CJoystick::ReadStateWithRepeat(u32 EdgeMask, u32 RepeatMask)
{
    const u32 Current = ReadState();
    const u32 Previous = m_PreviousState;
    m_PreviousState = Current;
    // Bits in neither mask pass through on every poll while held. With Previous 0011, Current 0111
    // and only bit 0 masked, the result is 0110.
    u32 Result = Current & ~(Previous & (EdgeMask | RepeatMask));
    const u32 t = SDL_GetTicks();
    for (int Bit = 0; Bit < 32; ++Bit)
    {
        const u32 Mask = 1u << Bit;
        if (Result & Mask)
        {
            m_RepeatTimes[Bit] = t + kRepeatDelay;
        }
        else if ((Current & Mask) && (RepeatMask & Mask))
        {
            // The signed difference keeps the order right when the tick counter wraps. A press at
            // 1000 is due at 1200, so a poll at 1201 reports it and sets 1231. Zero means nothing
            // is scheduled.
            if (m_RepeatTimes[Bit] != 0 && static_cast<s32>(t - m_RepeatTimes[Bit]) > 0)
            {
                m_RepeatTimes[Bit] = t + kRepeatInterval;
                Result |= Mask;
            }
        }
        else
        {
            // A bit held outside RepeatMask loses its schedule here, so adding it to the mask
            // later starts no repeat until it is pressed anew.
            m_RepeatTimes[Bit] = 0;
        }
    }
    return Result;
}

void CJoystick::DrivePointer(const int Origin[2], int* pDriving, float Range)
{
    MouseState& Mouse = MouseState::Instance();
    if (std::fabs(m_AxisX) > kDriveThreshold || std::fabs(m_AxisY) > kDriveThreshold)
    {
        m_LastDeflectionX = m_AxisX;
        m_LastDeflectionY = m_AxisY;
        Mouse.SetPosition(Origin[0] + RoundOutwards(m_AxisX * Range), Origin[1] + RoundOutwards(m_AxisY * Range));
        m_DrivingPointer = 1;
        m_PointerCoasting = 1;
        *pDriving = 1;
        return;
    }
    if (m_PointerCoasting)
    {
        // The stick came back: leave the pointer just inside the dead zone, in the direction it last pointed.
        m_PointerCoasting = 0;
        float dx = m_LastDeflectionX, dy = m_LastDeflectionY;
        const float Length = std::sqrt(dx * dx + dy * dy);
        if (Length != 0.0f)
        {
            // Scaled to length 1 and then to the threshold: a last deflection of (0.6, 0.8)
            // becomes (0.09, 0.12), which with a Range of 100 puts the pointer 9 and 12 from
            // Origin.
            dx /= Length;
            dy /= Length;
        }
        dx *= kDriveThreshold;
        dy *= kDriveThreshold;
        Mouse.SetPosition(Origin[0] + RoundOutwards(dx * Range), Origin[1] + RoundOutwards(dy * Range));
        // Recorded after the move, so the comparison below sees only later changes and does not
        // take this placement for the mouse.
        Mouse.GetPosition(m_RecordedPointerX, m_RecordedPointerY);
    }
    if (m_DrivingPointer)
    {
        int x = 0, y = 0;
        Mouse.GetPosition(x, y);
        if (x != m_RecordedPointerX || y != m_RecordedPointerY)
        {
            m_RecordedPointerX = x;
            m_RecordedPointerY = y;
            m_DrivingPointer = 0;
        }
    }
    *pDriving = m_DrivingPointer;
}

void CJoystick::GetInputName(int Bit, CJString* Name)
{
    // The order must match bits 24 to 31: bit 26 picks entry 2, "Hat Up".
    static const char* const kNames[] = {"Hat Left", "Hat Right", "Hat Up", "Hat Down", "Left", "Right", "Up", "Down"};
    if (Bit >= 0 && Bit < kMaxButtons)
        Name->Format("%s %d", s_ButtonText.GetpChars(), Bit + 1);
    else if (Bit >= kMaxButtons && Bit < 32)
        *Name = kNames[Bit - kMaxButtons];
    else
        Name->Empty();
}

// With untranslated text, mask 0x01000001 gives "Joy Button 1+Hat Left".
void CJoystick::GetInputMaskName(u32 Mask, CJString* Name)
{
    Name->Empty();
    bool First = true;
    for (int Bit = 0; Bit < 32; ++Bit)
    {
        if ((Mask & (1u << Bit)) == 0) continue;
        *Name += First ? "Joy " : "+";
        First = false;
        CJString Part;
        GetInputName(Bit, &Part);
        *Name += Part;
    }
}
