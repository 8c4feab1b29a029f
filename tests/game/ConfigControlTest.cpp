// Control sets: fired and held bits under a driven clock, chords and modifiers, capture, stored bindings, analog.
#include "game/ConfigControl.h"

#include "files/File.h"
#include "files/HalFolders.h"
#include "files/MemFileBuf.h"
#include "platform/HalSettings.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "support/HeadlessVideo.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace
{
// The time in milliseconds that the control sets see. It moves only when a test adds to it, so
// repeat and lock-out limits can be met exactly, without sleeping.
u32 g_Now = 1000;
u32 TestClock()
{
    return g_Now;
}

// Bindings hold key numbers like these, not characters. The stored text shows them in decimal:
// Space is 57, A is 30, B is 48 and Shift is 42.
constexpr int kSpace = 0x39;
constexpr int kA = 0x1E;
constexpr int kB = 0x30;
constexpr int kShift = 0x2A;

class ControlSet : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        g_Now = 1000;
        CConfigControl::SetClock(TestClock);
        // Keyboard and mouse state are singletons that outlive a test, so anything an earlier one
        // left pressed has to be cleared first.
        ResetInput();
    }
    void TearDown() override
    {
        ResetInput();
        CConfigControl::SetClock(nullptr);
        TempDirTest::TearDown();
    }
    // Clears both what is held now and what was pressed since the last look, for either device.
    // SDL keeps the modifier state separately, so it needs its own reset, and TakeWheelSteps
    // drains wheel steps that were still waiting.
    static void ResetInput()
    {
        KeyboardState::Instance().Reset(true);
        SDL_SetModState(KMOD_NONE);
        MouseState& Mouse = MouseState::Instance();
        Mouse.m_Buttons = 0;
        Mouse.m_PressedButtons = 0;
        Mouse.m_Wheel = 0.0f;
        Mouse.TakeWheelSteps();
    }
    // A two-control set of player 0 (mouse on) with A and B as given.
    std::unique_ptr<CConfigControl> MakeSet(int KindA, u32 RepeatA, u32 LockOutA)
    {
        auto pSet = std::make_unique<CConfigControl>(1, 0, -1, 2);
        // Only A varies between tests; B is a one-shot without repeat or lock-out. Neither does
        // anything until a test gives it a binding.
        pSet->SetControl(0, "General", "A", KindA, RepeatA, LockOutA, 0);
        pSet->SetControl(1, "General", "B", CONTROL_ONE_SHOT, 0, 0, 0);
        return pSet;
    }
    // KeyDown and KeyUp take the engine's character codes, while SetBinding takes key numbers: a
    // press of ' ' has to match a binding of 0x39.
    static void KeyDown(unsigned Code) { KeyboardState::Instance().OnKeyDown(Code); }
    static void KeyUp(unsigned Code) { KeyboardState::Instance().OnKeyUp(Code); }
    // Replaces the whole held mask, so the buttons of a chord must be passed together, and 0 lets
    // go of them all.
    static void Mouse(u32 Held) { MouseState::Instance().m_Buttons = Held; }
};
} // namespace

TEST_F(ControlSet, TimingOfOneShotRepeatAndLockOut)
{
    // Updates every 100 ms with Space held from the first to the last update listed.
    const struct
    {
        int Kind;
        u32 Repeat, LockOut;
        const char* Fired; // one character per update, Space held throughout
    } kCases[] = {
        {CONTROL_ONE_SHOT, 250, 0, "100000"},
        {CONTROL_REPEAT, 250, 0, "100100100"}, // 0, 300 (> 250), 600 (> 550)
        {CONTROL_CONTINUOUS, 250, 0, "1111"},
    };
    for (const auto& Case : kCases)
    {
        auto pSet = MakeSet(Case.Kind, Case.Repeat, Case.LockOut);
        pSet->SetBinding(0, kSpace, 0, 0, 0);
        KeyDown(' ');
        std::string Fired;
        // The clock moves after the update, so update i runs i * 100 ms after the press. A repeat
        // is timed from the last firing: 300 is the first update past 250, the next limit is 300 +
        // 250 = 550, so 500 stays quiet and 600 fires.
        for (size_t i = 0; Case.Fired[i]; ++i, g_Now += 100)
        {
            pSet->Update(0, 0);
            Fired += pSet->m_State.IsSet(0) ? '1' : '0';
            // m_Held follows the key for as long as it is down, while m_State is set only in the
            // updates where the control fires.
            EXPECT_TRUE(pSet->m_Held.IsSet(0));
        }
        EXPECT_EQ(Fired, Case.Fired) << "kind " << Case.Kind;
        // The keyboard is shared by all cases, so the key must be up before the next set sees it.
        KeyUp(' ');
        pSet->Update(0, 0);
        EXPECT_FALSE(pSet->m_Held.IsSet(0));
    }
}

TEST_F(ControlSet, APressInsideTheLockOutIsSwallowedExceptForContinuousControls)
{
    for (int Kind : {CONTROL_ONE_SHOT, CONTROL_REPEAT, CONTROL_CONTINUOUS})
    {
        // The repeat time of 1000 is longer than the 700 ms each round lasts, so a repeat control
        // cannot fire by repeating and only a new press can set its bit.
        auto pSet = MakeSet(Kind, 1000, 500);
        pSet->SetBinding(0, kSpace, 0, 0, 0);
        KeyDown(' ');
        pSet->Update(0, 0);
        EXPECT_TRUE(pSet->m_State.IsSet(0));
        KeyUp(' ');
        g_Now += 100;
        // Lets the set see the key up, so that what follows is a new press and not the first one
        // still held.
        pSet->Update(0, 0);
        KeyDown(' ');
        g_Now += 100; // 200 ms after the accepted press
        pSet->Update(0, 0);
        EXPECT_EQ(pSet->m_State.IsSet(0), Kind == CONTROL_CONTINUOUS) << "kind " << Kind;
        KeyUp(' ');
        g_Now += 100;
        pSet->Update(0, 0);
        KeyDown(' ');
        // The earlier steps of 100 ms put this press at 100 + 100 + 100 + 400 = 700 ms, beyond the
        // lock-out of 500.
        g_Now += 400; // 700 ms: outside
        pSet->Update(0, 0);
        EXPECT_TRUE(pSet->m_State.IsSet(0)) << "kind " << Kind;
        KeyUp(' ');
    }
}

TEST_F(ControlSet, PressesBetweenTwoUpdatesFireOnce)
{
    auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    pSet->SetBinding(0, kA, 0, 0, 0);
    pSet->SetBinding(1, 0, 0, 0, 1);
    KeyDown('a');
    KeyUp('a');
    // Only the pressed mask is set and m_Buttons stays 0: at the time of the update the button is
    // already up again, just as the key is.
    MouseState::Instance().m_PressedButtons = MouseState::kButtonLeft; // clicked and released
    pSet->Update(0, 0);
    EXPECT_TRUE(pSet->m_State.IsSet(0));
    EXPECT_TRUE(pSet->m_State.IsSet(1));
    g_Now += 20;
    // A tap is used up by the update that reports it, so with nothing down any more neither
    // control may still count as held.
    pSet->Update(0, 0);
    EXPECT_FALSE(pSet->m_Held.IsSet(0));
    EXPECT_FALSE(pSet->m_Held.IsSet(1));
}

TEST_F(ControlSet, OnlyTheLargerChordFires)
{
    auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    // Mouse: A on button 1, B on buttons 1+2.
    pSet->SetBinding(0, 0, 0, 0, 1);
    // Mask 3 contains A's mask 1, so with both buttons down A's own button is down too. The larger
    // chord has to suppress it.
    pSet->SetBinding(1, 0, 0, 0, 3);
    Mouse(MouseState::kButtonLeft | MouseState::kButtonRight);
    pSet->Update(0, 0);
    EXPECT_FALSE(pSet->m_Held.IsSet(0));
    EXPECT_TRUE(pSet->m_State.IsSet(1));
    // An update with no button down comes first, so that the left button alone then counts as a
    // new press of A.
    Mouse(0);
    g_Now += 20;
    pSet->Update(0, 0);
    Mouse(MouseState::kButtonLeft);
    g_Now += 20;
    pSet->Update(0, 0);
    EXPECT_TRUE(pSet->m_State.IsSet(0));
    EXPECT_FALSE(pSet->m_Held.IsSet(1));
    Mouse(0);

    // Keys: A on Space, B on Shift+Space.
    pSet->SetBinding(0, kSpace, 0, 0, 0);
    pSet->SetBinding(1, kSpace, kShift, 0, 0);
    // The modifier is read from SDL's modifier state, so the test sets that and sends no key event
    // for Shift.
    SDL_SetModState(KMOD_LSHIFT);
    KeyDown(' ');
    g_Now += 20;
    pSet->Update(0, 0);
    EXPECT_FALSE(pSet->m_Held.IsSet(0));
    EXPECT_TRUE(pSet->m_State.IsSet(1));
    KeyUp(' ');
    SDL_SetModState(KMOD_NONE);
    g_Now += 20;
    pSet->Update(0, 0);
    // Space alone is pressed anew after an update with everything up. A fires now because B's
    // modifier is missing.
    KeyDown(' ');
    g_Now += 20;
    pSet->Update(0, 0);
    EXPECT_TRUE(pSet->m_State.IsSet(0));
    EXPECT_FALSE(pSet->m_Held.IsSet(1));
}

TEST_F(ControlSet, ClashesClearTheOtherControlAndTellTheCallback)
{
    // A lambda without captures can serve as a plain callback, but it reaches only statics. The
    // value is set to -1 on each run because a static keeps what a former run left in it.
    static int s_Cleared;
    s_Cleared = -1;
    auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    pSet->SetBindingClearedCallback([](CConfigControl*, int Index) { s_Cleared = Index; });
    // Both controls get Space but different joystick chords. The later binding wins the key, so
    // control 0 loses it, while chord 1 stays beside chord 3 although the two share a button.
    pSet->SetBinding(0, kSpace, 0, 1, 0);
    pSet->SetBinding(1, kSpace, 0, 3, 0);
    EXPECT_EQ(pSet->GetBinding(0).Key, 0);
    EXPECT_EQ(pSet->GetBinding(0).Joystick, 1) << "chords clash only when equal";
    EXPECT_EQ(s_Cleared, 0);
}

TEST_F(ControlSet, CaptureRecordsTheNextKeyOrButton)
{
    enum Step
    {
        // Must stay the first value: entries of Steps that a case leaves out are zero and so end
        // the list.
        kEnd,
        kShiftDown,
        kShiftUp,
        kPress,   // key down (engine code)
        kRelease, // key up
        kWheelUp,
    };
    // A finished capture replaces only the part it recorded: a key keeps joystick and mouse, a
    // wheel turn keeps the key. Delete empties all four parts and Escape restores them. A refused
    // key leaves the capture running, so the B that follows is taken. The wheel counts for a
    // one-shot control but is passed over for a repeating one.
    const struct
    {
        const char* What;
        int Kind;
        struct
        {
            Step Action;
            unsigned Code;
        } Steps[6];
        bool bCancelled;
        CControlBinding Expected; // from a starting binding of Space, joystick 1, mouse 1
    } kCases[] = {
        {.What = "Shift then A",
         .Kind = CONTROL_ONE_SHOT,
         .Steps = {{kShiftDown, 0}, {kPress, 'A'}, {kRelease, 'A'}, {kShiftUp, 0}, {kEnd, 0}},
         .bCancelled = false,
         .Expected = {kA, kShift, 1, 1}},
        {.What = "A then B",
         .Kind = CONTROL_ONE_SHOT,
         .Steps = {{kPress, 'a'}, {kPress, 'b'}, {kRelease, 'a'}, {kRelease, 'b'}, {kEnd, 0}},
         .bCancelled = false,
         .Expected = {kB, 0, 1, 1}},
        {.What = "Escape",
         .Kind = CONTROL_ONE_SHOT,
         .Steps = {{kPress, 27}, {kRelease, 27}, {kEnd, 0}},
         .bCancelled = true,
         .Expected = {kSpace, 0, 1, 1}},
        {.What = "Delete",
         .Kind = CONTROL_ONE_SHOT,
         .Steps = {{kPress, 17}, {kRelease, 17}, {kEnd, 0}},
         .bCancelled = false,
         .Expected = {0, 0, 0, 0}},
        {.What = "F1 refused",
         .Kind = CONTROL_ONE_SHOT,
         .Steps = {{kPress, 19}, {kRelease, 19}, {kPress, 'b'}, {kRelease, 'b'}, {kEnd, 0}},
         .bCancelled = false,
         .Expected = {kB, 0, 1, 1}},
        {.What = "F10 refused",
         .Kind = CONTROL_ONE_SHOT,
         .Steps = {{kPress, 25}, {kRelease, 25}, {kPress, 'b'}, {kRelease, 'b'}, {kEnd, 0}},
         .bCancelled = false,
         .Expected = {kB, 0, 1, 1}},
        {.What = "wheel on one-shot",
         .Kind = CONTROL_ONE_SHOT,
         .Steps = {{kWheelUp, 0}, {kEnd, 0}},
         .bCancelled = false,
         .Expected = {kSpace, 0, 1, 0x40}},
        {.What = "wheel on repeat",
         .Kind = CONTROL_REPEAT,
         .Steps = {{kWheelUp, 0}, {kPress, 'b'}, {kRelease, 'b'}, {kEnd, 0}},
         .bCancelled = false,
         .Expected = {kB, 0, 1, 1}},
    };
    for (const auto& Case : kCases)
    {
        ResetInput();
        auto pSet = MakeSet(Case.Kind, 0, 0);
        // Every part but the modifier starts filled, so that the expected values show which ones a
        // capture left alone.
        pSet->SetBinding(0, kSpace, 0, 1, 1);
        int Cancelled = 0;
        // The first call only starts the capture. It returns false until a later call has
        // something to record.
        EXPECT_FALSE(pSet->CaptureBinding(0, &Cancelled)) << Case.What;
        bool bDone = false;
        for (const auto& S : Case.Steps)
        {
            if (S.Action == kEnd) break;
            switch (S.Action)
            {
            case kShiftDown:
                SDL_SetModState(KMOD_LSHIFT);
                break;
            case kShiftUp:
                SDL_SetModState(KMOD_NONE);
                break;
            case kPress:
                KeyDown(S.Code);
                break;
            case kRelease:
                KeyUp(S.Code);
                break;
            case kWheelUp:
                MouseState::Instance().m_Wheel = 1.0f;
                break;
            default:
                break;
            }
            // The capture looks at the input once after every step, as it would from frame to
            // frame, and the remaining steps are dropped as soon as it reports the end.
            bDone = pSet->CaptureBinding(0, &Cancelled);
            if (bDone) break;
        }
        EXPECT_TRUE(bDone) << Case.What;
        EXPECT_FALSE(pSet->IsCapturing()) << Case.What;
        EXPECT_EQ(Cancelled != 0, Case.bCancelled) << Case.What;
        const CControlBinding& Got = pSet->GetBinding(0);
        EXPECT_EQ(Got.Key, Case.Expected.Key) << Case.What;
        EXPECT_EQ(Got.Modifier, Case.Expected.Modifier) << Case.What;
        EXPECT_EQ(Got.Joystick, Case.Expected.Joystick) << Case.What;
        EXPECT_EQ(Got.Mouse, Case.Expected.Mouse) << Case.What;
    }
}

TEST_F(ControlSet, ACapturedBindingFires)
{
    auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    int Cancelled = 0;
    pSet->CaptureBinding(0, &Cancelled);
    KeyDown('a');
    pSet->CaptureBinding(0, &Cancelled);
    // A is still down when B goes down. The capture keeps the key pressed last, so B is what gets
    // bound.
    KeyDown('b');
    pSet->CaptureBinding(0, &Cancelled);
    KeyUp('a');
    KeyUp('b');
    // The capture ends only now, with both keys up. The press below is therefore a new one, and
    // the binding is tried out rather than just read.
    ASSERT_TRUE(pSet->CaptureBinding(0, &Cancelled));
    KeyDown('b');
    pSet->Update(0, 0);
    EXPECT_TRUE(pSet->m_State.IsSet(0));
}

// The game steps every player's set each update, the capturing one's too: none reads the keyboard while one captures,
// so a key another set is bound to, tapped between two looks of the capture, is the capture's. Once the capture ends,
// or its set goes in the middle, the others read the keys again.
TEST_F(ControlSet, WhileOneSetCapturesNoSetTakesTheKeysUntilTheCaptureEndsOrItsSetGoes)
{
    auto pCapturing = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    auto pOther = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    pOther->SetBinding(1, kB, 0, 0, 0);
    int Cancelled = 0;
    // From here on the keyboard belongs to this capture, whichever set is updated.
    ASSERT_FALSE(pCapturing->CaptureBinding(0, &Cancelled));
    KeyDown('b');
    pOther->Update(0, 0);
    pCapturing->Update(0, 0);
    KeyUp('b');
    pOther->Update(0, 0);
    EXPECT_FALSE(pOther->m_State.IsSet(1)) << "a set fired while another captured";
    // B went down and up since the last look, and neither Update in between used it up, so this
    // one call both records the key and ends the capture.
    ASSERT_TRUE(pCapturing->CaptureBinding(0, &Cancelled));
    EXPECT_EQ(pCapturing->GetBinding(0).Key, kB);

    auto pGoing = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    ASSERT_FALSE(pGoing->CaptureBinding(0, &Cancelled));
    // The set is destroyed in the middle of its capture, with no call that ends it. Its going must
    // release the keyboard, or pOther would never fire again.
    pGoing.reset();
    KeyDown('b');
    pOther->Update(0, 0);
    EXPECT_TRUE(pOther->m_State.IsSet(1)) << "a set that went in the middle of a capture left the others deaf";
}

TEST_F(ControlSet, BindingsAreStoredPerPlayerAndDevice)
{
    const char* pFile = GetOptionsFile().GetFile();
    {
        auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
        // Renames control 0. The group and the name together form the key under which a binding is
        // stored, here "General Shoot".
        pSet->SetControl(0, "General", "Shoot", CONTROL_ONE_SHOT, 0, 0, 0);
        pSet->SetBinding(0, kSpace, 0, 1, 1);
        // A null section stands for the set's default one, whose name is built from the player and
        // the device.
        pSet->SaveBindings(nullptr);
    }
    char Value[64] = "";
    HalReadIniString(pFile, "NO JOYSTICK Control Configuration", "Bindings", Value, sizeof(Value));
    // The numbers are key, modifier, joystick and mouse, in decimal: Space, 0x39, is written as
    // 57. Controls without a binding are written as well.
    EXPECT_STREQ(Value, "General Shoot=57,0,1,1\nGeneral B=0,0,0,0\n");

    CConfigControl Second(1, 1, -1, 1);
    Second.SetControl(0, "General", "Shoot", CONTROL_ONE_SHOT, 0, 0, 0);
    // Only players after the first get a prefix, so both players can keep their bindings in the
    // same options file.
    EXPECT_STREQ(Second.GetDefaultSection().GetpChars(), "Player 2NO JOYSTICK Control Configuration");
    Second.LoadBindings(nullptr);
    EXPECT_EQ(Second.GetBinding(0).Key, 0) << "player 1's bindings are not player 2's";
}

TEST_F(ControlSet, SavingAnswersWhetherTheBindingsWereWritten)
{
    auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    pSet->SetBinding(0, kSpace, 0, 1, 1);
    // A file where the settings folder should be: nothing can be written below it, whoever runs the test.
    HalEnsureUserDataFolder();
    const std::string Settings = std::string(HalGetUserDataFolder().GetpChars()) + "/INI";
    // Removes the folder and what is in it, so that a plain file can take its name.
    std::filesystem::remove_all(Settings);
    std::ofstream(Settings) << "x";
    EXPECT_FALSE(pSet->SaveBindings(nullptr));
    std::filesystem::remove(Settings);
    // With the blocking file gone the same set saves without more help: the failed attempt cost it
    // no binding, and the missing folder is no obstacle.
    EXPECT_TRUE(pSet->SaveBindings(nullptr));
    char Value[64] = "";
    HalReadIniString(GetOptionsFile().GetFile(), "NO JOYSTICK Control Configuration", "Bindings", Value, sizeof(Value));
    EXPECT_STREQ(Value, "General A=57,0,1,1\nGeneral B=0,0,0,0\n");
}

TEST_F(ControlSet, BadStoredValuesKeepTheDefault)
{
    const char* pFile = GetOptionsFile().GetFile();
    // 600 digits, far more than any integer type can hold, and long enough to test the reading of
    // the text itself.
    const std::string Long(600, '7');
    // In turn: a negative key, too few numbers, a key out of range, too many numbers, a mouse mask
    // beyond the known bits, letters, a hexadecimal number, and the overlong one.
    const char* kBad[] = {"-5,0,1,1",  "1,2,3",   "99999,-1,0,0", "1,2,3,4,5",
                          "1,2,3,128", "a,b,c,d", "1, 0x2,3,4",   Long.c_str()};
    for (const char* pText : kBad)
    {
        HalWriteIniString(pFile, "NO JOYSTICK Control Configuration", "General A", pText);
        auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
        pSet->SetBinding(0, kSpace, 0, 1, 1);
        pSet->LoadBindings(nullptr);
        // A bad value is refused as a whole. "1,2,3,128" has three usable numbers, yet none of
        // them reaches the binding.
        EXPECT_EQ(pSet->GetBinding(0), (CControlBinding{kSpace, 0, 1, 1})) << pText;
    }
    HalWriteIniString(pFile, "NO JOYSTICK Control Configuration", "General A", "30,0,-1,2");
    auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    pSet->LoadBindings(nullptr);
    // A joystick value of -1 is accepted, although a negative key is not.
    EXPECT_EQ(pSet->GetBinding(0), (CControlBinding{30, 0, -1, 2}));
    // Loading does not count as a change; the SetBinding below does.
    EXPECT_FALSE(pSet->HasUnsavedChanges());
    pSet->SetBinding(0, kB, 0, 0, 0);
    EXPECT_TRUE(pSet->HasUnsavedChanges());
}

TEST_F(ControlSet, ASetReadBackNeverBindsOneKeyToTwoControls)
{
    const char* pFile = GetOptionsFile().GetFile();
    // On loading, the control with the lower index keeps a part that two of them claim and the
    // later one loses it, the reverse of SetBinding, where the newest wins. Parts are judged one
    // by one: with 30,42,1,2 and 30,42,1,4 the second control loses key, modifier and joystick but
    // keeps mouse 4.
    const struct
    {
        const char* Whole; // the set saved whole, or null
        const char* OldA;  // the earlier form's values, or null
        const char* OldB;
        CControlBinding A, B; // as loaded
    } Cases[] = {
        // Two keys swapped and saved control by control, cut short after the first.
        {nullptr, "48,0,0,0", "48,0,0,0", {kB, 0, 0, 0}, {0, 0, 0, 0}},
        {"General A=30,0,0,0\nGeneral B=30,0,0,0\n", nullptr, nullptr, {kA, 0, 0, 0}, {0, 0, 0, 0}},
        // Each part on its own: the key with its modifier, the joystick chord, the mouse buttons.
        {"General A=30,42,1,2\nGeneral B=30,42,1,4\n", nullptr, nullptr, {kA, kShift, 1, 2}, {0, 0, 0, 4}},
        {"General A=30,0,3,2\nGeneral B=48,0,3,2\n", nullptr, nullptr, {kA, 0, 3, 2}, {kB, 0, 0, 0}},
        // The same key under another modifier is another binding.
        {"General A=30,0,0,0\nGeneral B=30,42,0,0\n", nullptr, nullptr, {kA, 0, 0, 0}, {kA, kShift, 0, 0}},
        // The whole value wins over the earlier form; a control it does not name keeps its binding.
        {"General B=30,0,0,0\n", "48,0,0,0", "57,0,0,0", {kSpace, 0, 0, 0}, {kA, 0, 0, 0}},
        // A line cut short is not read.
        {"General A=48,0,0,0\nGeneral B=30,0,0", nullptr, nullptr, {kB, 0, 0, 0}, {0, 0, 0, 0}},
    };
    int Number = 0;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(++Number);
        // Each case has its own section, so values that an earlier case wrote to the same file
        // cannot leak in.
        const std::string Section = std::string("Case ") + std::to_string(Number);
        if (Case.Whole) HalWriteIniString(pFile, Section.c_str(), "Bindings", Case.Whole);
        if (Case.OldA) HalWriteIniString(pFile, Section.c_str(), "General A", Case.OldA);
        if (Case.OldB) HalWriteIniString(pFile, Section.c_str(), "General B", Case.OldB);
        auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
        // Only A starts with a binding. This shows in the case whose whole value names just B: A
        // stays on Space, even though the earlier form holds 48 for it.
        pSet->SetBinding(0, kSpace, 0, 0, 0);
        pSet->LoadBindings(Section.c_str());
        EXPECT_EQ(pSet->GetBinding(0), Case.A);
        EXPECT_EQ(pSet->GetBinding(1), Case.B);
    }
}

// Controls whose stored names begin alike keep their own bindings: the longer name's line comes first, where a line
// matched by its beginning alone would give the shorter name the longer one's binding. Read back from a saved set and
// from a set written by hand in the other order.
TEST_F(ControlSet, ControlsWhoseNamesBeginAlikeKeepTheirOwnBindingsWhenASetIsReadBack)
{
    auto Make = [] {
        auto pSet = std::make_unique<CConfigControl>(1, 0, -1, 2);
        // The control with the longer name comes first, so its line also comes first in the saved
        // text, and a search for "General A" meets "General A 2" before its own line.
        pSet->SetControl(0, "General", "A 2", CONTROL_ONE_SHOT, 0, 0, 0);
        pSet->SetControl(1, "General", "A", CONTROL_ONE_SHOT, 0, 0, 0);
        return pSet;
    };
    const CControlBinding kLonger{kB, 0, 0, 0}, kShorter{kA, kShift, 1, 2};
    auto pSaved = Make();
    pSaved->SetBinding(0, kLonger.Key, kLonger.Modifier, kLonger.Joystick, kLonger.Mouse);
    pSaved->SetBinding(1, kShorter.Key, kShorter.Modifier, kShorter.Joystick, kShorter.Mouse);
    ASSERT_TRUE(pSaved->SaveBindings(nullptr));
    const char* pFile = GetOptionsFile().GetFile();
    char Value[128] = "";
    HalReadIniString(pFile, "NO JOYSTICK Control Configuration", "Bindings", Value, sizeof(Value));
    ASSERT_STREQ(Value, "General A 2=48,0,0,0\nGeneral A=30,42,1,2\n");
    auto pRead = Make();
    pRead->LoadBindings(nullptr);
    EXPECT_EQ(pRead->GetBinding(0), kLonger);
    EXPECT_EQ(pRead->GetBinding(1), kShorter);

    // The lines stand in the opposite order here, so reading must go by the names and not by the
    // position of a line.
    HalWriteIniString(pFile, "Reversed", "Bindings", "General A=30,42,1,2\nGeneral A 2=48,0,0,0\n");
    auto pReversed = Make();
    pReversed->LoadBindings("Reversed");
    EXPECT_EQ(pReversed->GetBinding(0), kLonger);
    EXPECT_EQ(pReversed->GetBinding(1), kShorter);
}

// Saves killed at any moment, in a child process, leave the old set or the new one: two sets that swap every key,
// chord and button, so that any mix of the two would show.
TEST_F(ControlSet, ASaveKilledAtAnyMomentLeavesTheOldSetOrTheNewOne)
{
    // A mixed result would be easy to see: control 0 from the first set with control 1 from the
    // second would give A's binding twice, which matches neither set.
    const CControlBinding kSets[2][2] = {{{kA, 0, 1, 1}, {kB, kShift, 2, 2}}, {{kB, kShift, 2, 2}, {kA, 0, 1, 1}}};
    auto Apply = [&](CConfigControl* pSet, int Which) {
        for (int i = 0; i < 2; ++i)
        {
            const CControlBinding& B = kSets[Which][i];
            // Setting control 0 to the other's binding clears that one by the clash rule, but the
            // next turn of the loop sets it again, so the swap comes out complete.
            pSet->SetBinding(i, B.Key, B.Modifier, B.Joystick, B.Mouse);
        }
    };
    {
        // A complete set is saved before the first kill, so even a child that dies before it has
        // written anything leaves a good file behind.
        auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
        Apply(pSet.get(), 0);
        ASSERT_TRUE(pSet->SaveBindings(nullptr));
    }
    // The fixed seed repeats the delays, but where in a save the kill lands still depends on how
    // the processes are scheduled.
    std::mt19937 Random(107);
    int Seen[2] = {0, 0};
    for (int Round = 0; Round < 40; ++Round)
    {
        SCOPED_TRACE(Round);
        const pid_t Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0)
        {
            auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
            // The child saves without end and never leaves this loop, so it cannot run on into the
            // rest of the test. It starts with set 1, which differs from the one saved above.
            for (int Which = 1;; Which ^= 1)
            {
                Apply(pSet.get(), Which);
                pSet->SaveBindings(nullptr);
            }
        }
        // Waits from 0 to 19999 microseconds, so that the kills fall at different stages of the
        // child's work. SIGKILL cannot be caught, so the child has no chance to tidy up.
        std::this_thread::sleep_for(std::chrono::microseconds(Random() % 20000));
        kill(Child, SIGKILL);
        int Status = 0;
        // Waits until the child is really gone, so that nothing is still writing when the file is
        // read, and no zombie is left behind.
        waitpid(Child, &Status, 0);
        // A fresh set starts with no bindings, so whatever it holds after loading came from the
        // file.
        auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
        pSet->LoadBindings(nullptr);
        const bool bOld = pSet->GetBinding(0) == kSets[0][0] && pSet->GetBinding(1) == kSets[0][1];
        const bool bNew = pSet->GetBinding(0) == kSets[1][0] && pSet->GetBinding(1) == kSets[1][1];
        EXPECT_TRUE(bOld || bNew) << pSet->GetBinding(0).Key << " " << pSet->GetBinding(1).Key;
        // The tally is only printed, not checked, since the share of each set depends on timing.
        // Each round builds on the file the last one left.
        ++Seen[bNew ? 1 : 0];
    }
    std::printf("killed saves left the first set %d times and the second %d times\n", Seen[0], Seen[1]);
}

TEST_F(ControlSet, AControllerIdOutsideTheJoysticksMeansNone)
{
    // Must be written before the set is made, because the test makes no other call that could read
    // the id.
    GetOptionsFile().WriteInt("Controler ID Number", 7);
    CConfigControl Set(1, 0, -1, 1);
    EXPECT_EQ(Set.GetControllerId(), -1);
    EXPECT_STREQ(Set.GetDeviceName().GetpChars(), "NO JOYSTICK");
}

TEST_F(ControlSet, TheAnalogPositionFollowsThePointerWithinTheUnitDisc)
{
    // The values fit a disc centred on (400, 300) with a radius of 200: y 200 is 100 above the
    // centre and gives -100 / 200 = -0.5. At x 700 the offset of 300 is cut to 1.0, and the
    // pointer itself is pulled back to the rim at 600.
    const struct
    {
        int X, Y;
        float AnalogX, AnalogY;
        int PointerX, PointerY;
    } kCases[] = {
        {.X = 600, .Y = 300, .AnalogX = 1.0f, .AnalogY = 0.0f, .PointerX = 600, .PointerY = 300},
        {.X = 700, .Y = 300, .AnalogX = 1.0f, .AnalogY = 0.0f, .PointerX = 600, .PointerY = 300},
        {.X = 400, .Y = 200, .AnalogX = 0.0f, .AnalogY = -0.5f, .PointerX = 400, .PointerY = 200},
    };
    for (const auto& Case : kCases)
    {
        auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
        // The position goes in as an event would deliver it, and Update both reads it and, if it
        // lies outside the disc, moves it.
        MouseState::Instance().SetPositionFromEvent(Case.X, Case.Y);
        pSet->Update(1, 0);
        EXPECT_FLOAT_EQ(pSet->m_AnalogX, Case.AnalogX) << Case.X;
        EXPECT_FLOAT_EQ(pSet->m_AnalogY, Case.AnalogY) << Case.X;
        EXPECT_EQ(MouseState::Instance().GetPosition(), CPoint(Case.PointerX, Case.PointerY)) << Case.X;
    }
}

TEST_F(ControlSet, BindingTextNamesEachPart)
{
    if (!StartHeadlessVideo()) GTEST_SKIP() << "key names need the video subsystem";
    auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    // 0x41 is the left button, 0x01, together with wheel up, 0x40. A plus sign joins the members
    // of one part, and a comma separates the key part from the mouse part.
    pSet->SetBinding(0, kSpace, kShift, 0, 0x41);
    CJString Text;
    pSet->GetBindingText(0, Text);
    EXPECT_STREQ(Text.GetpChars(), "Left Shift+Space, Left Mouse Button+Wheel Up");
    // Keys read as on the keyboard, and buttons by their place while there is one.
    const struct
    {
        int Key, Mouse;
        const char* Text;
    } kCases[] = {{0x01, 0, "Escape"},
                  {0x4C, 0, "Keypad 5"},
                  {0x149, 0, "Page Up"},
                  {0, 0x02, "Right Mouse Button"},
                  {0, 0x04, "Middle Mouse Button"},
                  {0, 0x08, "Mouse Button 4"},
                  {0x39, 0x03, "Space, Left Mouse Button+Right Mouse Button"}};
    for (const auto& Case : kCases)
    {
        pSet->SetBinding(0, Case.Key, 0, 0, Case.Mouse);
        pSet->GetBindingText(0, Text);
        EXPECT_STREQ(Text.GetpChars(), Case.Text);
    }
    CConfigControl Second(1, 1, -1, 1);
    // The same mask names the left button for player 1. Here it adds nothing to the text, and the
    // old text must be replaced by an empty one.
    Second.SetBinding(0, 0, 0, 0, 1);
    Second.GetBindingText(0, Text);
    EXPECT_STREQ(Text.GetpChars(), "") << "only the first player uses the mouse";
}

TEST_F(ControlSet, TheStateStreamCarriesTheFiredBitsAndRefusesAShortFile)
{
    auto pSet = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    pSet->m_State.SetBit(1, true);
    CFile Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
    pSet->WriteState(&Stream);
    // The stream was empty, so the position after writing is the length of one stored state.
    const int Length = Stream.GetPos();
    ASSERT_EQ(Length, 4 + 4 + 4 + 4) << "a count, one word of bits for two controls, x and y";

    auto pAgain = MakeSet(CONTROL_ONE_SHOT, 0, 0);
    // Bit 0 is set to show that reading replaces the old bits and does not merge with them.
    pAgain->m_State.SetBit(0, true);
    ASSERT_TRUE(Stream.Seek(0));
    EXPECT_TRUE(pAgain->ReadState(&Stream));
    EXPECT_FALSE(pAgain->m_State.IsSet(0));
    EXPECT_TRUE(pAgain->m_State.IsSet(1));

    // A count beyond what the file holds: the words read stay, the rest is cleared and the read fails.
    CFile Short;
    Short.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
    // The count claims 0x7fffffff, but only a single word with bit 0 set follows it. Reading must
    // not rely on the count for how much data there is.
    Short << 0x7fffffffu << 1u;
    ASSERT_TRUE(Short.Seek(0));
    CControlBitSet Bits;
    // 64 bits take two words. Bit 40 lies in the second, which the stream cannot fill, so it shows
    // whether stale bits survive a failed read.
    Bits.Init(64);
    Bits.SetBit(40, true);
    EXPECT_FALSE(Bits.Read(&Short));
    EXPECT_TRUE(Bits.IsSet(0));
    EXPECT_FALSE(Bits.IsSet(40));
}
