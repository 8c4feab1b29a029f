// One player's control set: sampling, timing, exclusions, capture, names and stored bindings.
#include "game/ConfigControl.h"

#include "files/File.h"
#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "foundation/HalClock.h"
#include "foundation/Log.h"
#include "platform/HalEvents.h"
#include "platform/HalSettings.h"
#include "shell/Joystick.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "sound/SoundList.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
CLocalizedString g_WheelUpText("Wheel Up");
CLocalizedString g_WheelDownText("Wheel Down");
CLocalizedString g_MouseButtonText("Mouse Button");
CLocalizedString g_NoJoystickText("NO JOYSTICK");
// The three usual buttons by their place, the mouse state's bits 0, 1 and 2; further buttons go by number.
CLocalizedString g_LeftMouseButtonText("Left Mouse Button");
CLocalizedString g_RightMouseButtonText("Right Mouse Button");
CLocalizedString g_MiddleMouseButtonText("Middle Mouse Button");

// These two are scan codes, not engine keys; CaptureBinding compares them with what
// ScanCodeOfEngineKey returns.
constexpr int kKeyDelete = 0x153;
constexpr int kKeyEscape = 0x01;
// In the clock's milliseconds, so a controller is looked at again about every two seconds.
constexpr u32 kControllerCheckInterval = 2000;
// The value of a section that holds the whole set, and the most a line of it takes beside the control's name: '=',
// four numbers of at most eleven characters, three commas and the line's end.
const char kBindingsValueName[] = "Bindings";
constexpr int kMaxBindingLineBytes = 1 + 4 * 11 + 3 + 1;
constexpr int kBindingsSlackBytes = 4096;
// The top four bits of a joystick mask. CaptureBinding masks them out, so tilting a stick while a
// binding is being captured does not become part of the chord.
constexpr u32 kStickDirectionBits = 0xF0000000u;

u32 PlatformClock()
{
    return HalGetMilliseconds();
}

// These three pointers are shared by every control set. SetClock and SetInputReader replace them;
// a null reader means the keyboard or mouse state objects are asked instead.
u32 (*g_pClock)() = PlatformClock;
bool (*g_pIsKeyDown)(int) = nullptr;
bool (*g_pIsMouseButtonDown)(int) = nullptr;
// The sets capturing a binding now. While one does, no set reads the keyboard: every set's update consumes the
// presses of its own keys and clears the rest, and the capture would never see the key it waits for.
int g_NumCapturing = 0;

// A key as the player reads it: the platform's name with each word capitalised ("Space", "Left Shift", "Page Up"),
// the keypad's bracketed names spelled out ("[5]" is "Keypad 5"); "?" for a key without a name.
CJString DisplayKeyName(int ScanCode)
{
    const char* pName = HalGetKeyName(ScanCode);
    if (!pName || !pName[0]) return CJString("?");
    CJString Name;
    const std::size_t Length = std::strlen(pName);
    // The minimum of three leaves at least one character between the brackets; a bare "[]" keeps
    // its own text.
    if (Length >= 3 && pName[0] == '[' && pName[Length - 1] == ']')
    {
        Name = "keypad ";
        Name += CJString(pName + 1, static_cast<int>(Length - 2));
    }
    else
        Name = pName;
    bool bWordStart = true;
    for (int i = 0; i < Name.GetLen(); ++i)
    {
        const char c = Name.GetAt(i);
        if (bWordStart && c >= 'a' && c <= 'z') Name.SetChar(i, static_cast<char>(c - 'a' + 'A'));
        bWordStart = c == ' ';
    }
    return Name;
}

void PlayErrorSound()
{
    g_SoundList.PlaySound("Player Error.wav");
}

// The result is the key under which the controller id is stored: index 0 gives "Controler ID
// Number", index 1 gives "Player 2 Controler ID Number". Changing a letter of it would leave ids
// that are already stored unread.
CJString ControllerIdName(int PlayerIndex)
{
    CJString Name;
    if (PlayerIndex != 0) Name.Format("Player %d ", PlayerIndex + 1);
    Name.Append("Controler ID Number");
    return Name;
}

// Assigns item by item because the items contain strings, which a raw byte copy would not
// duplicate.
void CopyItems(CConfigControlItem* pTo, const CConfigControlItem* pFrom, u32 Count)
{
    for (u32 i = 0; i < Count; ++i)
        pTo[i] = pFrom[i];
}

// Every key held now (engine codes) or a modifier down.
bool IsAnyKeyDown()
{
    if (KeyboardState::IsAnyModifierDown()) return true;
    const KeyboardState& Keys = KeyboardState::Instance();
    for (unsigned Key = 1; Key < KeyboardState::kNumKeys; ++Key)
        if (Keys.GetKeyFlags(Key) & KeyboardState::kKeyHeld) return true;
    return false;
}

const int kModifierScanCodes[] = {0x2A, 0x36, 0x1D, 0x11D, 0x38, 0x138};

// With several modifiers held, the one earliest in the table wins: 0x36 and 0x1D together give
// 0x36. Zero means none is down.
int FirstModifierDown()
{
    for (int Code : kModifierScanCodes)
        if (KeyboardState::IsModifierDown(Code)) return Code;
    return 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------

void CControlBitSet::Init(u32 NumBits)
{
    m_NumBits = NumBits;
    m_Words.FreeAll();
    // Rounds up to whole words: 32 bits need one word, 33 bits need (33 + 31) / 32 = 2, and 0 bits
    // need none.
    for (u32 i = 0; i < (NumBits + 31) / 32; ++i)
        m_Words.Add(0);
}

// An index outside the set is ignored. m_Changed is raised only if the word really gets a new
// value, so setting a bit that is already on leaves it alone.
void CControlBitSet::SetBit(int Index, bool bOn)
{
    if (Index < 0 || static_cast<u32>(Index) >= m_NumBits) return;
    u32& Word = m_Words[static_cast<u32>(Index) / 32];
    // Index 37, for example, is bit 5 of word 1.
    const u32 Bit = 1u << (Index % 32);
    const u32 New = bOn ? (Word | Bit) : (Word & ~Bit);
    if (New != Word) m_Changed = 1;
    Word = New;
}

void CControlBitSet::Clear()
{
    for (u32 i = 0; i < m_Words.GetNumItems(); ++i)
    {
        if (m_Words[i]) m_Changed = 1;
        m_Words[i] = 0;
    }
}

// The set keeps its own size: words the other set lacks count as zero, and words it has beyond
// this size are ignored.
void CControlBitSet::Assign(const CControlBitSet& Other)
{
    for (u32 i = 0; i < m_Words.GetNumItems(); ++i)
    {
        const u32 Word = i < Other.m_Words.GetNumItems() ? Other.m_Words[i] : 0;
        if (Word != m_Words[i]) m_Changed = 1;
        m_Words[i] = Word;
    }
}

namespace
{
// Reads the most significant byte first, so 00 00 01 02 gives 258 on any machine. A short read
// returns false and leaves the target untouched.
bool ReadWord(CFile* pFile, u32* pWord)
{
    u8 Bytes[4];
    if (pFile->Read(Bytes, 4) != 4) return false;
    *pWord = static_cast<u32>(Bytes[0]) << 24 | static_cast<u32>(Bytes[1]) << 16 | static_cast<u32>(Bytes[2]) << 8 |
             Bytes[3];
    return true;
}
} // namespace

// Writes the number of words and then the words. Read depends on this layout, and on the stream
// operator putting out the byte order that ReadWord expects.
void CControlBitSet::Write(CFile* pFile) const
{
    *pFile << static_cast<u32>(m_Words.GetNumItems());
    for (u32 i = 0; i < m_Words.GetNumItems(); ++i)
        *pFile << m_Words[i];
}

// Accepts a set of another size. With two words here, a stored count of three fills both and reads
// the third only to move past it, so what follows in the file is still found; a count of one fills
// the first word and zeroes the second.
bool CControlBitSet::Read(CFile* pFile)
{
    u32 Count = 0;
    bool bComplete = ReadWord(pFile, &Count);
    u32 Stored = 0;
    // A count from the file only bounds the loop; every word must be present in it.
    for (u32 i = 0; bComplete && i < Count; ++i)
    {
        u32 Word = 0;
        if (!ReadWord(pFile, &Word))
        {
            bComplete = false;
            break;
        }
        if (i < m_Words.GetNumItems())
        {
            if (m_Words[i] != Word) m_Changed = 1;
            m_Words[i] = Word;
            Stored = i + 1;
        }
    }
    // Also runs after a short read, so words that did not arrive become zero instead of keeping
    // their old bits. The words read before the failure stay.
    for (u32 i = Stored; i < m_Words.GetNumItems(); ++i)
    {
        if (m_Words[i]) m_Changed = 1;
        m_Words[i] = 0;
    }
    return bComplete;
}

bool CControlBitSet::Intersects(const CControlBitSet& Other) const
{
    for (u32 i = 0; i < m_Words.GetNumItems() && i < Other.m_Words.GetNumItems(); ++i)
        if (m_Words[i] & Other.m_Words[i]) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------------

void CConfigControl::SetClock(u32 (*pClock)())
{
    g_pClock = pClock ? pClock : PlatformClock;
}

// The two readers are independent, and null returns either one to the real device. A key reader
// reports keys that are held, whereas the normal path in IsKeyBindingDown works from consumed
// presses.
void CConfigControl::SetInputReader(bool (*pIsKeyDown)(int), bool (*pIsMouseButtonDown)(int))
{
    g_pIsKeyDown = pIsKeyDown;
    g_pIsMouseButtonDown = pIsMouseButtonDown;
}

unsigned CConfigControl::EngineKeyOfScanCode(int ScanCode)
{
    return HalGetEngineKeyOfScanCode(ScanCode);
}

// Searches for the inverse of EngineKeyOfScanCode; if several scan codes give the same key, the
// lowest is returned. Capitals are lowered first, as a letter pressed with Shift arrives as its
// capital. Zero means that no scan code matches.
int CConfigControl::ScanCodeOfEngineKey(unsigned Key)
{
    if (Key == 0 || Key >= KeyboardState::kNumKeys) return 0;
    if (Key >= 'A' && Key <= 'Z') Key += 'a' - 'A';
    for (int ScanCode = 1; ScanCode <= 0x1FF; ++ScanCode)
        if (EngineKeyOfScanCode(ScanCode) == Key) return ScanCode;
    return 0;
}

bool CConfigControl::IsModifierScanCode(int ScanCode)
{
    for (int Code : kModifierScanCodes)
        if (Code == ScanCode) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------------

CConfigControl::CConfigControl(int Persistent, int PlayerIndex, int DefaultControllerId, u32 NumControls)
    : m_bPersistent(Persistent != 0), m_PlayerIndex(PlayerIndex)
{
    m_State.Init(NumControls);
    m_Raw.Init(NumControls);
    m_Held.Init(NumControls);
    m_Scratch.Init(NumControls);
    m_Previous.Init(NumControls);
    m_NumControls = NumControls;
    // At least one item is allocated, so m_pItems points to an array even for a set without
    // controls.
    m_pItems = JNEW CConfigControlItem[NumControls ? NumControls : 1];
    // The stored number is the id plus one, so "no joystick", which is -1, is stored as 0. The
    // default gets the same shift before it is handed over.
    const int Stored = GetOptionsFile().ReadInt(ControllerIdName(PlayerIndex).GetpChars(), DefaultControllerId + 1);
    SetController(Stored - 1);
    m_NextControllerCheck = g_pClock() + kControllerCheckInterval;
    // Only the first player's persistent set reads the mouse.
    m_bMouseEnabled = PlayerIndex == 0 && m_bPersistent;
    m_bJoystickAnalog = m_ControllerId != -1;
    // Makes the first Update that gets past the capture check look at the controller again.
    m_bRefreshPending = true;
    // CaptureBinding refuses reserved keys with the error sound. Code 0x01 is also kKeyEscape,
    // which the capture handles as a cancel before it reaches this list.
    AddReservedKey(0x01);
    AddReservedKey(0x3B);
    AddReservedKey(0x44);
}

CConfigControl::~CConfigControl()
{
    // A set destroyed during its capture must give back its count in g_NumCapturing, or every
    // other set would stop updating.
    ForgetCapture();
    delete[] m_pItems;
    delete[] m_pDefaults;
    delete[] m_pSaved;
    delete m_pJoystick;
}

void CConfigControl::SetControl(int Index, const CJString& Group, const CJString& Name, int Kind, u32 RepeatInterval,
                                u32 LockOutInterval, int UserValue)
{
    if (Index < 0 || Index >= GetNumControls()) return;
    CConfigControlItem& Item = m_pItems[Index];
    Item.Group = Group;
    Item.Name = Name;
    Item.UserValue = UserValue;
    SetTiming(Index, Kind, RepeatInterval, LockOutInterval);
}

void CConfigControl::SetDisplayName(int Index, const CJString& Name)
{
    if (Index >= 0 && Index < GetNumControls()) m_pItems[Index].DisplayName = Name;
}

void CConfigControl::SetTiming(int Index, int Kind, u32 RepeatInterval, u32 LockOutInterval)
{
    if (Index < 0 || Index >= GetNumControls()) return;
    CConfigControlItem& Item = m_pItems[Index];
    Item.Kind = Kind;
    Item.RepeatInterval = RepeatInterval;
    Item.LockOutInterval = LockOutInterval;
    // The kind decides whether a control has exclusions at all, so a change of timing needs them
    // computed anew.
    UpdateExclusions();
}

void CConfigControl::SetUserData(int Index, int Data)
{
    if (Index >= 0 && Index < GetNumControls()) m_pItems[Index].UserData = Data;
}

int CConfigControl::GetUserData(int Index) const
{
    return Index >= 0 && Index < GetNumControls() ? m_pItems[Index].UserData : 0;
}

void CConfigControl::NotifyCleared(int Index)
{
    if (m_pOnBindingCleared) m_pOnBindingCleared(this, Index);
}

// Gives the control its binding and takes the same input away from any other control. A rival
// loses just the part that clashes: if it shares the key but has its own mouse button, the button
// stays. Passing four zeros clears the control.
void CConfigControl::SetBinding(int Index, int Key, int Modifier, int Joystick, int Mouse)
{
    if (Index < 0 || Index >= GetNumControls()) return;
    for (int j = 0; j < GetNumControls(); ++j)
    {
        if (j == Index) continue;
        CControlBinding& Other = m_pItems[j].Binding;
        bool bClash = false;
        // Key and modifier are compared as a pair, so the same key with and without a modifier can
        // serve two controls. Two empty pairs match as well, which is why a clash is counted only
        // for a nonzero key.
        if (Other.Key == Key && Other.Modifier == Modifier)
        {
            Other.Key = 0;
            Other.Modifier = 0;
            bClash |= Key != 0;
        }
        // Only equal masks are rivals. Chords that merely overlap, such as 0x1 and 0x3, both stay
        // and are told apart by UpdateExclusions.
        if (Other.Joystick == Joystick)
        {
            Other.Joystick = 0;
            bClash |= Joystick != 0;
        }
        if (Other.Mouse == Mouse)
        {
            Other.Mouse = 0;
            bClash |= Mouse != 0;
        }
        // The callback runs before the new binding is stored and before the exclusions are
        // updated, so it sees the set halfway through the change.
        if (bClash) NotifyCleared(j);
    }
    CControlBinding& Binding = m_pItems[Index].Binding;
    if (!Binding.IsEmpty() && !Key && !Modifier && !Joystick && !Mouse) NotifyCleared(Index);
    Binding.Key = Key;
    Binding.Modifier = Modifier;
    Binding.Joystick = Joystick;
    Binding.Mouse = Mouse;
    UpdateExclusions();
}

// Works out for each control which extra input must silence it, so that pressing a larger chord
// does not also fire a smaller one inside it. It has to run after any change of a binding or a
// kind, because Update uses the stored results.
void CConfigControl::UpdateExclusions()
{
    for (u32 i = 0; i < m_NumControls; ++i)
    {
        CConfigControlItem& Item = m_pItems[i];
        Item.JoystickExclusion = 0;
        Item.MouseExclusion = 0;
        Item.ShadowingModifier = 0;
        // Continuous controls keep zero exclusions, so they stay on while a larger chord is
        // pressed.
        if (Item.Kind == CONTROL_CONTINUOUS) continue;
        const u32 Joystick = static_cast<u32>(Item.Binding.Joystick);
        const u32 Mouse = static_cast<u32>(Item.Binding.Mouse);
        for (u32 j = 0; j < m_NumControls; ++j)
        {
            if (j == i) continue;
            const CControlBinding& Other = m_pItems[j].Binding;
            const u32 OtherJoystick = static_cast<u32>(Other.Joystick);
            const u32 OtherMouse = static_cast<u32>(Other.Mouse);
            // With this control on 0x1 and another on 0x3, the exclusion is 0x3 & ~0x1 = 0x2:
            // holding both buttons fires only the other control, whose own exclusion is 0x1 & ~0x3
            // = 0.
            if (Joystick & OtherJoystick) Item.JoystickExclusion |= OtherJoystick & ~Joystick;
            if (Mouse & OtherMouse) Item.MouseExclusion |= OtherMouse & ~Mouse;
            // If this control is the plain key and another is the same key with 0x1D, holding 0x1D
            // silences this one and leaves the press for the other.
            if (Item.Binding.Key && Item.Binding.Key == Other.Key) Item.ShadowingModifier = Other.Modifier;
        }
    }
}

// Copies whole items, including names, timing and user data, not just the bindings. A later call
// overwrites the earlier snapshot.
void CConfigControl::StoreDefaults()
{
    if (!m_pDefaults) m_pDefaults = JNEW CConfigControlItem[m_NumControls ? m_NumControls : 1];
    CopyItems(m_pDefaults, m_pItems, m_NumControls);
}

// The exclusions are fields of the items and come back with them, so they need no new computation.
// Without a snapshot nothing happens.
void CConfigControl::RestoreDefaults()
{
    if (m_pDefaults) CopyItems(m_pItems, m_pDefaults, m_NumControls);
}

void CConfigControl::StoreSavedState()
{
    if (!m_pSaved) m_pSaved = JNEW CConfigControlItem[m_NumControls ? m_NumControls : 1];
    CopyItems(m_pSaved, m_pItems, m_NumControls);
}

void CConfigControl::RestoreSavedState()
{
    if (m_pSaved) CopyItems(m_pItems, m_pSaved, m_NumControls);
}

// Compares bindings only, against the snapshot taken by StoreSavedState or LoadBindings; without
// one the answer is false. SaveBindings takes no snapshot, so the answer stays true after a save
// until one is taken.
bool CConfigControl::HasUnsavedChanges() const
{
    if (!m_pSaved) return false;
    for (u32 i = 0; i < m_NumControls; ++i)
        if (!(m_pItems[i].Binding == m_pSaved[i].Binding)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------------

CJString CConfigControl::GetDefaultSection() const
{
    CJString Section;
    if (m_PlayerIndex != 0) Section.Format("Player %d", m_PlayerIndex + 1);
    Section.Append(m_DeviceName);
    Section.Append(" Control Configuration");
    return Section;
}

// Reads key, modifier, joystick and mouse as decimal numbers: "30,42,0,0" is key 30 with modifier
// 42 and nothing else. The output is written only after every check has passed, so a bad text
// leaves the old binding in place.
bool CConfigControl::ParseBinding(const char* Text, CControlBinding* pOut)
{
    long long Values[4] = {};
    const char* p = Text;
    for (int Field = 0; Field < 4; ++Field)
    {
        if (Field > 0)
        {
            if (*p != ',') return false;
            ++p;
        }
        char* pEnd = nullptr;
        // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
        // otherwise reject a good number.
        errno = 0;
        Values[Field] = std::strtoll(p, &pEnd, 10);
        if (pEnd == p || errno == ERANGE) return false;
        p = pEnd;
    }
    if (*p != '\0') return false;
    // The same upper limit as the scan code search in ScanCodeOfEngineKey.
    if (Values[0] < 0 || Values[0] > 0x1FF || Values[1] < 0 || Values[1] > 0x1FF) return false;
    // The joystick chord is any 32-bit mask; stored as a signed number it may read either way.
    if (Values[2] < INT_MIN || Values[2] > static_cast<long long>(UINT_MAX)) return false;
    // Seven bits, the ones GetBindingText can name.
    if (Values[3] < 0 || Values[3] > 0x7F) return false;
    pOut->Key = static_cast<int>(Values[0]);
    pOut->Modifier = static_cast<int>(Values[1]);
    // Both -2147483648 and 2147483648 end up as the mask 0x80000000.
    pOut->Joystick = static_cast<int>(static_cast<u32>(Values[2] & 0xFFFFFFFFll));
    pOut->Mouse = static_cast<int>(Values[3]);
    return true;
}

// Built from group and name, not from the display name, so a control can be shown under another
// name without losing its stored binding. Changing the group or the name does lose it. The index
// is not checked.
CJString CConfigControl::GetStoredName(int Index) const
{
    CJString Name;
    Name.Format("%s %s", m_pItems[Index].Group.GetpChars(), m_pItems[Index].Name.GetpChars());
    return Name;
}

// A set that is not persistent has nothing to store and reports success. False means that the
// write failed, which is also logged.
bool CConfigControl::SaveBindings(const char* Section)
{
    if (!m_bPersistent) return true;
    // Has to live until the end of the method, because Section may point into its text.
    const CJString DefaultSection = GetDefaultSection();
    if (!Section) Section = DefaultSection.GetpChars();
    // The whole set is one value, replaced in one step: a save that is cut short or fails keeps the old set whole.
    CJString Text;
    for (u32 i = 0; i < m_NumControls; ++i)
    {
        const CControlBinding& Binding = m_pItems[i].Binding;
        // The mask is printed as a signed number, so 0x80000000 becomes -2147483648, the longest
        // case kMaxBindingLineBytes allows for; ParseBinding turns it back.
        Text.AppendFormat("%s=%d,%d,%d,%d\n", GetStoredName(static_cast<int>(i)).GetpChars(), Binding.Key,
                          Binding.Modifier, Binding.Joystick, Binding.Mouse);
    }
    if (HalWriteIniString(GetOptionsFile().GetFile(), Section, kBindingsValueName, Text.GetpChars())) return true;
    Log(ELogLevel::Error, "The control bindings could not be saved to \"%s\", section \"%s\".",
        GetOptionsFile().GetFile(), Section);
    return false;
}

// Replaces the bindings with those stored for the device now open. A control whose stored text is
// missing or invalid keeps the binding it has, so defaults should be set up beforehand.
void CConfigControl::LoadBindings(const char* Section)
{
    if (!m_bPersistent) return;
    // The name has to be brought up to date first, as the default section is built from it.
    m_DeviceName = m_pJoystick ? m_pJoystick->GetName() : CJString(g_NoJoystickText.GetpChars());
    const CJString DefaultSection = GetDefaultSection();
    if (!Section) Section = DefaultSection.GetpChars();
    const char* File = GetOptionsFile().GetFile();
    // Room for every control's line at its longest, and for lines of controls a set no longer has; a longer value is
    // cut, and a cut line is not read.
    int Size = 1 + kBindingsSlackBytes;
    for (u32 i = 0; i < m_NumControls; ++i)
        Size += GetStoredName(static_cast<int>(i)).GetLen() + kMaxBindingLineBytes;
    std::vector<char> Whole(static_cast<std::size_t>(Size), 0);
    HalReadIniString(File, Section, kBindingsValueName, Whole.data(), Size);
    for (u32 i = 0; i < m_NumControls; ++i)
    {
        const CJString Name = GetStoredName(static_cast<int>(i));
        if (Whole[0])
        {
            // The set saved whole: each control's line is "<name>=<binding>".
            for (const char* pLine = Whole.data(); *pLine;)
            {
                const char* pEnd = strchr(pLine, '\n');
                // A line without its end was cut by the buffer, and its last number could be
                // incomplete.
                if (!pEnd) break;
                const int NameLength = Name.GetLen();
                // The length test keeps the comparison inside this line, and the '=' test stops a
                // control named "Fire" from taking the line of "Fire Alt".
                if (pEnd - pLine > NameLength && strncmp(pLine, Name.GetpChars(), NameLength) == 0 &&
                    pLine[NameLength] == '=')
                {
                    const std::string Binding(pLine + NameLength + 1, pEnd);
                    ParseBinding(Binding.c_str(), &m_pItems[i].Binding);
                    break;
                }
                pLine = pEnd + 1;
            }
            // Once a whole set exists, the older values are not consulted, not even for a control
            // that has no line in it.
            continue;
        }
        // The earlier form: a value of its own for each control.
        char Buffer[512] = {};
        HalReadIniString(File, Section, Name.GetpChars(), Buffer, sizeof(Buffer));
        if (Buffer[0]) ParseBinding(Buffer, &m_pItems[i].Binding);
    }
    // The order matters: exclusions are computed from the cleaned bindings, and the snapshot comes
    // last so that it holds both and HasUnsavedChanges starts out false.
    DropRepeatedBindings();
    UpdateExclusions();
    StoreSavedState();
}

void CConfigControl::DropRepeatedBindings()
{
    // What was read may bind one key, chord or button to two controls (edited by hand, or saved by a program that
    // saved control by control and was cut short); the later control loses it, as a new binding's rivals do.
    for (u32 i = 1; i < m_NumControls; ++i)
    {
        CControlBinding& Binding = m_pItems[i].Binding;
        for (u32 j = 0; j < i; ++j)
        {
            // Controls are cleaned in ascending order, so the earlier ones compared here have
            // already lost their own repeats. Of three controls on the same key, only the first
            // keeps it.
            const CControlBinding& Earlier = m_pItems[j].Binding;
            if (Binding.Key && Binding.Key == Earlier.Key && Binding.Modifier == Earlier.Modifier)
            {
                Binding.Key = 0;
                Binding.Modifier = 0;
            }
            if (Binding.Joystick && Binding.Joystick == Earlier.Joystick) Binding.Joystick = 0;
            if (Binding.Mouse && Binding.Mouse == Earlier.Mouse) Binding.Mouse = 0;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------

void CConfigControl::SetController(int Id)
{
    delete m_pJoystick;
    m_pJoystick = nullptr;
    if (Id < -1 || Id >= GetNumJoysticks()) Id = -1;
    if (Id >= 0)
    {
        m_pJoystick = JNEW CJoystick(Id);
        if (!m_pJoystick->IsOpened())
        {
            delete m_pJoystick;
            m_pJoystick = nullptr;
            Id = -1;
        }
    }
    m_ControllerId = Id;
    m_DeviceName = m_pJoystick ? m_pJoystick->GetName() : CJString(g_NoJoystickText.GetpChars());
    // Stores the id that was really opened, so after a failed open the stored number is 0.
    GetOptionsFile().WriteInt(ControllerIdName(m_PlayerIndex).GetpChars(), Id + 1);
}

// Opens the same id again and compares device names, to notice that another device now sits in
// that place. Returns true when the names differ and the bindings have been exchanged.
bool CConfigControl::RefreshController()
{
    m_NextControllerCheck = g_pClock() + kControllerCheckInterval;
    if (!m_pJoystick) return false;
    m_pJoystick->Open(m_ControllerId);
    if (m_pJoystick->GetName() == m_DeviceName) return false;
    // m_DeviceName still holds the old name here, so the present bindings go to the old device's
    // section. LoadBindings then takes the new name and reads its section; the other order would
    // lose unsaved changes.
    SaveBindings(nullptr);
    LoadBindings(nullptr);
    return true;
}

bool CConfigControl::PollControllerChange()
{
    // The signed difference stays right when the millisecond counter wraps. With the check due at
    // 0x100 and the clock at 0xFFFFFF00, the difference is -512, so it is not yet time.
    if (static_cast<int>(g_pClock() - m_NextControllerCheck) < 0) return false;
    return RefreshController();
}

void CConfigControl::AddReservedKey(int Code)
{
    for (u32 i = 0; i < m_ReservedKeys.GetNumItems(); ++i)
        if (m_ReservedKeys[i] == Code) return;
    m_ReservedKeys.Add(Code);
}

// AddReservedKey lets in no duplicates, so the first match is the only one, and returning at once
// avoids walking on through a list whose items have moved.
void CConfigControl::RemoveReservedKey(int Code)
{
    for (u32 i = 0; i < m_ReservedKeys.GetNumItems(); ++i)
        if (m_ReservedKeys[i] == Code)
        {
            m_ReservedKeys.RemoveAt(i);
            return;
        }
}

bool CConfigControl::AreAllControlsNamed() const
{
    for (u32 i = 0; i < m_NumControls; ++i)
        if (m_pItems[i].Name.IsEmpty()) return false;
    return true;
}

// Falls back to the plain name when no display name is set. The reference points into the item,
// and the index has to be valid.
const CJString& CConfigControl::GetDisplayName(int Index) const
{
    const CConfigControlItem& Item = m_pItems[Index];
    return Item.DisplayName.IsEmpty() ? Item.Name : Item.DisplayName;
}

// ---------------------------------------------------------------------------------------------------------------

bool CConfigControl::IsKeyBindingDown(const CControlBinding& Binding, int ShadowingModifier) const
{
    if (!Binding.Key) return false;
    if (ShadowingModifier && KeyboardState::IsModifierDown(ShadowingModifier)) return false;
    if (g_pIsKeyDown) return g_pIsKeyDown(Binding.Key) && (!Binding.Modifier || g_pIsKeyDown(Binding.Modifier));
    // Modifiers count only through the platform's modifier state; any other key never counts as held.
    const bool bModifierHeld =
        !Binding.Modifier || (IsModifierScanCode(Binding.Modifier) && KeyboardState::IsModifierDown(Binding.Modifier));
    // Returning before the press is consumed leaves it for another control that has the same key
    // with a different modifier.
    if (!bModifierHeld) return false;
    if (IsModifierScanCode(Binding.Key)) return KeyboardState::IsModifierDown(Binding.Key);
    const unsigned Code = EngineKeyOfScanCode(Binding.Key);
    if (!Code) return false;
    KeyboardState& Keys = KeyboardState::Instance();
    bool bDown = Keys.ConsumeKeyPress(Code);
    // A letter arrives as its capital while Shift is down.
    if (Code >= 'a' && Code <= 'z') bDown = Keys.ConsumeKeyPress(Code - ('a' - 'A')) || bDown;
    return bDown;
}

u32 CConfigControl::ReadMouseBits(bool bForCapture)
{
    u32 Bits = 0;
    if (g_pIsMouseButtonDown)
    {
        // Reader buttons 1 to 3 become bits 0 to 2, the same places the mouse state uses.
        for (int Button = 1; Button <= 3; ++Button)
            if (g_pIsMouseButtonDown(Button)) Bits |= 1u << (Button - 1);
    }
    else
    {
        MouseState& Mouse = MouseState::Instance();
        // A click pressed and released between two updates still counts.
        Bits = (Mouse.GetButtons() | Mouse.TakePressedButtons()) & 0x1F;
    }
    // Only the sign counts: three steps up between two calls set the same single bit as one step.
    const int Steps = MouseState::Instance().TakeWheelSteps();
    if (!bForCapture)
    {
        if (Steps < 0) Bits |= kMouseWheelDown;
        if (Steps > 0) Bits |= kMouseWheelUp;
    }
    else if (Steps != 0)
    {
        // Read by the capture: the caller decides about the wheel.
        Bits |= Steps < 0 ? kMouseWheelDown : kMouseWheelUp;
    }
    return Bits;
}

// Samples the devices once and turns them into three bit sets: m_Raw and m_Held hold what is down,
// m_State what counts after lock-out and repeat timing. A disabled set does nothing; during a
// capture by any set only m_Time moves on, and the bits keep their last values.
void CConfigControl::Update(int ReadAnalog, int IgnoreMouse)
{
    if (!m_bEnabled) return;
    m_Time = g_pClock();
    if (g_NumCapturing > 0) return;
    if (m_bRefreshPending)
    {
        m_bRefreshPending = false;
        RefreshController();
    }
    const u32 JoystickBits = m_pJoystick ? m_pJoystick->ReadState() : 0;
    const u32 MouseBits = m_bMouseEnabled && !IgnoreMouse ? ReadMouseBits(false) : 0;
    if (ReadAnalog)
    {
        UpdateAnalog();
        m_AnalogX = m_WorkingX;
        m_AnalogY = m_WorkingY;
    }
    else
    {
        // Only the published values go to zero; the working position is kept for the next update
        // that reads analog input.
        m_AnalogX = 0.0f;
        m_AnalogY = 0.0f;
    }

    CControlBitSet& Scratch = m_Scratch;
    Scratch.Clear();
    for (u32 i = 0; i < m_NumControls; ++i)
    {
        const CConfigControlItem& Item = m_pItems[i];
        const int Index = static_cast<int>(i);
        if (IsKeyBindingDown(Item.Binding, Item.ShadowingModifier)) Scratch.SetBit(Index, true);
        const u32 Joystick = static_cast<u32>(Item.Binding.Joystick);
        // The whole chord must be down and none of the exclusion's buttons.
        if (Joystick && (JoystickBits & Joystick) == Joystick && !(JoystickBits & Item.JoystickExclusion))
            Scratch.SetBit(Index, true);
        const u32 Mouse = static_cast<u32>(Item.Binding.Mouse);
        if (Mouse && (MouseBits & Mouse) == Mouse && !(MouseBits & Item.MouseExclusion)) Scratch.SetBit(Index, true);
    }
    // Must follow the loop over all controls: it drops the presses that no control used, which
    // would otherwise fire at some later update, for instance once a modifier goes down.
    if (!g_pIsKeyDown) KeyboardState::Instance().ClearPressedFlags(true);

    m_Raw.Assign(Scratch);
    m_State.Assign(Scratch);
    CControlBitSet& Previous = m_Previous;
    // Saves the last update's bits before m_Held is overwritten; the timing below needs both to
    // tell a new press from a held one.
    Previous.Assign(m_Held);
    m_Held.Assign(Scratch);
    const u32 Now = m_Time;
    for (u32 i = 0; i < m_NumControls; ++i)
    {
        CConfigControlItem& Item = m_pItems[i];
        const int Index = static_cast<int>(i);
        if (!Scratch.IsSet(Index))
        {
            Item.NextRepeat = 0;
        }
        else if (!Previous.IsSet(Index))
        {
            // After a press at 1000 with a lock-out of 300, a new press up to and including 1300
            // is dropped and one at 1301 counts. The limit runs from the last accepted press, and
            // continuous controls ignore it.
            if (Now <= Item.NextAllowedPress && Item.Kind != CONTROL_CONTINUOUS)
            {
                m_State.SetBit(Index, false);
            }
            else
            {
                Item.NextRepeat = Now + Item.RepeatInterval;
                Item.NextAllowedPress = Now + Item.LockOutInterval;
            }
        }
        else if (Item.Kind == CONTROL_REPEAT)
        {
            // A press at 1000 with an interval of 200 fires at once, then at the first update
            // after 1200; if that comes at 1210, the next is due after 1410. Zero marks a press
            // that the lock-out dropped, so holding it does not start repeating.
            if (Item.NextRepeat != 0 && Now > Item.NextRepeat)
                Item.NextRepeat = Now + Item.RepeatInterval;
            else
                m_State.SetBit(Index, false);
        }
        else if (Item.Kind == CONTROL_ONE_SHOT)
        {
            // Held since an earlier update, so a one-shot control is off again. Continuous
            // controls reach none of these branches and stay on while held.
            m_State.SetBit(Index, false);
        }
    }
}

// Keeps a working position inside the unit circle. The mouse sets it whenever it is enabled, and a
// deflected stick overrides the mouse; with neither, the last position stays.
void CConfigControl::UpdateAnalog()
{
    float X = m_WorkingX;
    float Y = m_WorkingY;
    if (m_bMouseEnabled)
    {
        const CPoint Pointer = MouseState::Instance().GetPosition();
        // The centre is (400, 300) and 200 pixels are full deflection, so a pointer at (500, 300)
        // gives (0.5, 0).
        X = static_cast<float>(Pointer.x - 400) * 0.005f;
        Y = static_cast<float>(Pointer.y - 300) * 0.005f;
    }
    if (m_bJoystickAnalog && m_pJoystick)
    {
        const float StickX = m_pJoystick->GetAxisX();
        const float StickY = m_pJoystick->GetAxisY();
        // Up to 0.15 on both axes the stick counts as at rest, so small drift does not override
        // the mouse.
        const bool bActive = std::fabs(StickX) > 0.15f || std::fabs(StickY) > 0.15f;
        if (bActive)
        {
            X = StickX;
            Y = StickY;
        }
        else if (m_bStickActive)
        {
            X = 0.0f;
            Y = 0.0f;
        }
        m_bStickActive = bActive;
    }
    bool bClamped = false;
    const float LengthSquared = X * X + Y * Y;
    // Shortens the vector but keeps its direction: a pointer at (700, 700) gives (1.5, 2.0) with
    // length 2.5, which becomes (0.6, 0.8).
    if (LengthSquared > 1.0f)
    {
        const float Length = std::sqrt(LengthSquared);
        X /= Length;
        Y /= Length;
        bClamped = true;
    }
    // Guards against a rounding error in the division that leaves a component just beyond 1.
    if (X > 1.0f || X < -1.0f || Y > 1.0f || Y < -1.0f)
    {
        X = X > 1.0f ? 1.0f : (X < -1.0f ? -1.0f : X);
        Y = Y > 1.0f ? 1.0f : (Y < -1.0f ? -1.0f : Y);
        bClamped = true;
    }
    // Moves the pointer back to the edge of the circle, (520, 460) in the example above. Otherwise
    // it could wander far outside, and moving back would have no effect until it came inside
    // again.
    if (bClamped && m_bMouseEnabled)
        MouseState::Instance().SetPosition(static_cast<int>(std::round(X * 200.0f + 400.0f)),
                                           static_cast<int>(std::round(Y * 200.0f + 300.0f)));
    m_WorkingX = X;
    m_WorkingY = Y;
}

// ---------------------------------------------------------------------------------------------------------------

void CConfigControl::ForgetCapture()
{
    if (m_bCapturing) --g_NumCapturing;
    m_bCapturing = false;
    m_CaptureModifierSeen = 0;
}

void CConfigControl::WriteState(CFile* pFile) const
{
    m_State.Write(pFile);
    *pFile << m_WorkingX << m_WorkingY;
}

// Reads in the order WriteState writes. The working position changes only if both numbers are
// good, but the control bits may already have been replaced when false is returned.
bool CConfigControl::ReadState(CFile* pFile)
{
    if (!m_State.Read(pFile)) return false;
    u32 X = 0, Y = 0;
    if (!ReadWord(pFile, &X) || !ReadWord(pFile, &Y)) return false;
    float fx, fy;
    // Copies the bits into the float, as converting the integer would change the value.
    std::memcpy(&fx, &X, 4);
    std::memcpy(&fy, &Y, 4);
    // A NaN would pass every comparison in UpdateAnalog unclamped and, without mouse or stick
    // input, stay in the working position.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    m_WorkingX = fx;
    m_WorkingY = fy;
    return true;
}

// Called again and again until it returns true. The first call saves the item and empties its
// binding; later calls gather keys, buttons or wheel steps in it, and the input is handed to
// SetBinding once everything is released. Only the kind of input captured is replaced; the others
// come from the backup. A bad index returns true at once, so a waiting caller does not loop
// forever.
bool CConfigControl::CaptureBinding(int Index, int* pCancelled)
{
    if (pCancelled) *pCancelled = 0;
    if (Index < 0 || Index >= GetNumControls()) return true;
    CConfigControlItem& Item = m_pItems[Index];
    KeyboardState& Keys = KeyboardState::Instance();
    if (!m_bCapturing)
    {
        m_bCapturing = true;
        ++g_NumCapturing;
        m_CaptureIndex = Index;
        m_CaptureModifierSeen = 0;
        m_CaptureBackup = Item;
        // Throws away presses, clicks and wheel steps from before the capture, such as the click
        // that started it.
        Keys.ClearPressedFlags(false);
        MouseState::Instance().TakePressedButtons();
        MouseState::Instance().TakeWheelSteps();
        Item.Binding = CControlBinding();
    }
    // Leaves out the key already gathered, so that a different key pressed before the release can
    // replace it.
    const unsigned EngineKey =
        Keys.GetNextPressedKeyExcept(Item.Binding.Key ? EngineKeyOfScanCode(Item.Binding.Key) : 0);
    int Key = 0;
    bool bUnmappedKey = false;
    if (EngineKey)
    {
        Key = ScanCodeOfEngineKey(EngineKey);
        // A key without a scan code could not be stored in a binding, so it is refused like a
        // reserved one.
        bUnmappedKey = Key == 0;
    }
    const u32 JoystickBits = m_pJoystick ? (m_pJoystick->ReadState() & ~kStickDirectionBits) : 0;
    u32 MouseBits = 0;
    if (m_bMouseEnabled)
    {
        MouseBits = ReadMouseBits(true);
        const u32 Wheel = MouseBits & (kMouseWheelDown | kMouseWheelUp);
        MouseBits &= ~Wheel;
        if (Wheel)
        {
            // A wheel step cannot be held down, so only one-shot controls may take it.
            if (Item.Kind == CONTROL_ONE_SHOT)
                MouseBits |= Wheel;
            else
                PlayErrorSound();
        }
    }

    if (Key == kKeyDelete)
    {
        SetBinding(Index, 0, 0, 0, 0);
        // The capture emptied the binding when it began, so SetBinding may find nothing to report;
        // this call tells the listener.
        NotifyCleared(Index);
        ForgetCapture();
        return true;
    }
    if (Key == kKeyEscape)
    {
        // Puts back the whole item, which also discards anything gathered so far.
        Item = m_CaptureBackup;
        ForgetCapture();
        if (pCancelled) *pCancelled = 1;
        return true;
    }
    bool bReserved = bUnmappedKey;
    for (u32 i = 0; i < m_ReservedKeys.GetNumItems(); ++i)
        if (m_ReservedKeys[i] == Key) bReserved = true;
    // A held Shift, Control or Command joins the key as its modifier; a lone one released becomes the key.
    const int ModifierDown = FirstModifierDown();
    if (ModifierDown && !m_CaptureModifierSeen) m_CaptureModifierSeen = ModifierDown;
    if (bReserved)
    {
        PlayErrorSound();
    }
    else if (Key)
    {
        Item.Binding.Key = Key;
        Item.Binding.Modifier = ModifierDown;
    }
    // Pressing 0x2A alone only remembers it; once it is up again and no other key has come, it
    // becomes the key itself, without a modifier.
    if (!Item.Binding.Key && m_CaptureModifierSeen && !ModifierDown && !Key) Item.Binding.Key = m_CaptureModifierSeen;

    // Waits until every key is up, so the keys just bound are not still held when the sets start
    // updating again.
    if (Item.Binding.Key && !IsAnyKeyDown())
    {
        SetBinding(Index, Item.Binding.Key, Item.Binding.Modifier, m_CaptureBackup.Binding.Joystick,
                   m_CaptureBackup.Binding.Mouse);
        ForgetCapture();
        return true;
    }
    // Buttons add up while any is held: 0x1 and then 0x2 make the chord 0x3, which is taken once
    // all are released.
    Item.Binding.Joystick = static_cast<int>(static_cast<u32>(Item.Binding.Joystick) | JoystickBits);
    if (Item.Binding.Joystick && !JoystickBits)
    {
        // A copy of the old binding supplies the key, modifier and mouse parts, so a new chord
        // replaces only the joystick part.
        const CControlBinding Backup = m_CaptureBackup.Binding;
        SetBinding(Index, Backup.Key, Backup.Modifier, Item.Binding.Joystick, Backup.Mouse);
        ForgetCapture();
        return true;
    }
    Item.Binding.Mouse = static_cast<int>(static_cast<u32>(Item.Binding.Mouse) | MouseBits);
    // Wheel steps are never held: a wheel chord ends as soon as no button is down.
    if (Item.Binding.Mouse && !(MouseBits & 0x1F))
    {
        const CControlBinding Backup = m_CaptureBackup.Binding;
        SetBinding(Index, Backup.Key, Backup.Modifier, Backup.Joystick, Item.Binding.Mouse);
        ForgetCapture();
        return true;
    }
    return false;
}

// Restores the item the capture began with, found through m_CaptureIndex, and lets the sets update
// again. Does nothing when no capture is running.
void CConfigControl::CancelCapture()
{
    if (!m_bCapturing) return;
    m_pItems[m_CaptureIndex] = m_CaptureBackup;
    ForgetCapture();
}

// Joins the key, joystick and mouse parts with ", ", for example "Left Shift+Space, Left Mouse
// Button". Joystick and mouse parts are left out while the set has no such device, though the
// binding keeps them. An empty binding or a bad index gives an empty text.
void CConfigControl::GetBindingText(int Index, CJString& Out) const
{
    Out.Empty();
    if (Index < 0 || Index >= GetNumControls()) return;
    const CControlBinding& Binding = m_pItems[Index].Binding;
    if (Binding.Key)
    {
        if (Binding.Modifier) Out.AppendFormat("%s+", DisplayKeyName(Binding.Modifier).GetpChars());
        Out.AppendFormat("%s, ", DisplayKeyName(Binding.Key).GetpChars());
    }
    if (Binding.Joystick && m_pJoystick)
    {
        CJString Name;
        CJoystick::GetInputMaskName(static_cast<u32>(Binding.Joystick), &Name);
        Out.AppendFormat("%s, ", Name.GetpChars());
    }
    if (Binding.Mouse && m_bMouseEnabled)
    {
        bool bFirst = true;
        for (int Bit = 0; Bit <= 6; ++Bit)
        {
            const int Mask = 1 << Bit;
            if (!(Binding.Mouse & Mask)) continue;
            if (!bFirst) Out.Append("+");
            bFirst = false;
            if (Mask == kMouseWheelDown)
                Out.Append(g_WheelDownText.GetpChars());
            else if (Mask == kMouseWheelUp)
                Out.Append(g_WheelUpText.GetpChars());
            else if (Mask == MouseState::kButtonLeft)
                Out.Append(g_LeftMouseButtonText.GetpChars());
            else if (Mask == MouseState::kButtonRight)
                Out.Append(g_RightMouseButtonText.GetpChars());
            else if (Mask == MouseState::kButtonMiddle)
                Out.Append(g_MiddleMouseButtonText.GetpChars());
            else
                Out.AppendFormat("%s %d", g_MouseButtonText.GetpChars(), Bit + 1);
        }
        Out.Append(", ");
    }
    // Each part ended with ", ", so the last two characters are cut. The copy keeps the source
    // apart from the string being rewritten.
    if (Out.IsNotEmpty()) Out.SetLeft(CJString(Out), Out.GetLen() - 2);
}
