// Tests of KeyboardState: recording, the readers, blocking, modifiers, names, clearing and the hooks.
#include "shell/KeyboardState.h"

#include "support/HeadlessVideo.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace
{
// KeyboardState is one shared instance, so keys, queue and blocking would carry over from one test
// to the next. The fixture resets them before each test, along with SDL's own modifier state.
class KeyboardStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyboardState::SetInputBlocked(0);
        Keyboard().Reset(true);
        // Clearing skips entry 0, and one test below leaves that key held, so it is released
        // separately here.
        Keyboard().OnKeyUp(0);
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override
    {
        // Blocking and SDL's modifiers are global, so they are also restored afterwards for tests
        // that don't use this fixture.
        KeyboardState::SetInputBlocked(0);
        SDL_SetModState(KMOD_NONE);
    }
    static KeyboardState& Keyboard() { return KeyboardState::Instance(); }
};

// Hooks cannot be removed, so each test's hooks act only while it is the one running.
struct HookLog
{
    bool Active = false;
    // No test sends -1 as a key, so by default the hooks log keys without taking them.
    int TakeKey = -1;
    std::vector<std::string> Calls;
};
HookLog g_Log;

// Serves for both key-down and key-up hooks. The pointer given at registration comes back as pName
// and labels the log entry, and a return of 1 takes the key.
int FirstKeyDownHook(void* pName, int Key)
{
    // Returning 0 while inactive passes the key on, so hooks left over from one test don't change
    // another.
    if (!g_Log.Active) return 0;
    g_Log.Calls.push_back(std::string(static_cast<const char*>(pName)) + ":" + std::to_string(Key));
    return Key == g_Log.TakeKey ? 1 : 0;
}
} // namespace

TEST_F(KeyboardStateTest, TheTypedQueueKeepsTheLatestNine)
{
    // Twelve characters go into a queue that holds nine, so the oldest three, a, b and c, are
    // dropped.
    for (char c : std::string("abcdefghijkl"))
        Keyboard().OnCharacterTyped(c);
    std::string Read;
    // An empty queue returns 0, which ends the loop. Typing character 0 therefore reads the same
    // as having typed nothing.
    while (int c = Keyboard().PopTypedChar())
        Read += static_cast<char>(c);
    EXPECT_EQ(Read, "defghijkl");
    Keyboard().OnCharacterTyped(0);
    EXPECT_EQ(Keyboard().PopTypedChar(), 0);
    // Characters 128 to 255 arrive sign-extended and are read back as bytes.
    Keyboard().OnCharacterTyped(static_cast<signed char>(0xE9));
    // As a signed char 0xE9 is -23, and it must come back as 233, not as a negative number.
    EXPECT_EQ(Keyboard().PopTypedChar(), 0xE9);
}

TEST_F(KeyboardStateTest, AHeldKeyAnswersEveryTimeAndItsLastPressOnceAfterRelease)
{
    Keyboard().OnKeyDown('x');
    Keyboard().OnKeyDown('x'); // platform repeat
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Keyboard().ConsumeKeyPress('x'));
    // The earlier reads used up the first press, so a new one is recorded before the release. It
    // outlives the release for one read, and then no flags remain.
    Keyboard().OnKeyDown('x');
    Keyboard().OnKeyUp('x');
    EXPECT_TRUE(Keyboard().ConsumeKeyPress('x'));
    EXPECT_FALSE(Keyboard().ConsumeKeyPress('x'));
    EXPECT_EQ(Keyboard().GetKeyFlags('x'), 0u);
}

TEST_F(KeyboardStateTest, CodesBeyondTheTableChangeNothing)
{
    Keyboard().OnKeyDown(512);
    Keyboard().OnKeyDown(0x3A9);
    EXPECT_FALSE(Keyboard().ConsumeKeyPress(512));
    EXPECT_EQ(Keyboard().GetNextHeldOrPressedKey(), 0u);
    Keyboard().OnKeyUp(0xFFFFFFFFu);
}

TEST_F(KeyboardStateTest, KeyHooksRunInOrderUntilOneTakesTheKey)
{
    // The static flag keeps the hooks from being added twice if the test is repeated in the same
    // process, which would double the log entries.
    static bool s_Added = false;
    if (!s_Added)
    {
        Keyboard().AddKeyDownHook(FirstKeyDownHook, const_cast<char*>("first"));
        Keyboard().AddKeyDownHook(FirstKeyDownHook, const_cast<char*>("second"));
        Keyboard().AddKeyUpHook(FirstKeyDownHook, const_cast<char*>("up"));
        s_Added = true;
    }
    // A fresh log drops the calls and the taken key of any earlier run.
    g_Log = HookLog();
    g_Log.Active = true;
    g_Log.TakeKey = 'k';
    Keyboard().OnKeyDown('k'); // taken by the first hook
    Keyboard().OnKeyDown('k'); // repeat: no hooks
    Keyboard().OnKeyDown('m');
    Keyboard().OnKeyUp('m');
    Keyboard().OnKeyUp('m'); // not held: no hooks
    g_Log.Active = false;
    // The letters k and m are codes 107 and 109. The first hook takes k, so "second" never sees
    // it, while m passes through both and its release is reported once.
    EXPECT_EQ(g_Log.Calls, (std::vector<std::string>{"first:107", "first:109", "second:109", "up:109"}));
    // A taken key is still recorded.
    EXPECT_EQ(Keyboard().GetKeyFlags('k'), 3u);
}

TEST_F(KeyboardStateTest, ATypedCharacterHookKeepsItsCharacterOutOfTheQueue)
{
    static bool s_Added = false;
    if (!s_Added)
    {
        // The lambda captures nothing and so converts to a plain function pointer. It reads g_Log
        // when called, which lets the test switch it off afterwards.
        Keyboard().AddTypedCharHook([](void*, int c) { return g_Log.Active && c == '#' ? 1 : 0; }, nullptr);
        s_Added = true;
    }
    g_Log.Active = true;
    Keyboard().OnCharacterTyped('#');
    Keyboard().OnCharacterTyped('+');
    g_Log.Active = false;
    EXPECT_EQ(Keyboard().PopTypedChar(), '+');
    EXPECT_EQ(Keyboard().PopTypedChar(), 0);
}

TEST_F(KeyboardStateTest, BlockedInputHidesPressesUntilUnblocked)
{
    // SetInputBlocked returns the previous setting, here 0 and later 1, so a caller can put back
    // what it found.
    EXPECT_EQ(KeyboardState::SetInputBlocked(1), 0);
    Keyboard().OnKeyDown('q');
    Keyboard().OnCharacterTyped('q');
    // Blocking stops the readers, not the recording. A refused read must not use up the press or
    // the character, because both are read after unblocking.
    EXPECT_FALSE(Keyboard().ConsumeKeyPress('q'));
    EXPECT_FALSE(Keyboard().ConsumeKeyPressWithModifiers('q', 0, 0, 0));
    EXPECT_EQ(Keyboard().GetNextHeldOrPressedKey(), 0u);
    EXPECT_EQ(Keyboard().GetNextPressedKey(), 0u);
    EXPECT_EQ(Keyboard().GetNextPressedKeyExcept(0), 0u);
    EXPECT_EQ(Keyboard().PopTypedChar(), 0);
    EXPECT_EQ(KeyboardState::SetInputBlocked(0), 1);
    EXPECT_EQ(Keyboard().GetNextPressedKey(), static_cast<unsigned>('q'));
    EXPECT_EQ(Keyboard().PopTypedChar(), 'q');
}

TEST_F(KeyboardStateTest, NextKeyScansFindKeysFromTheLowestCode)
{
    // Key 6 stays held, 40 is pressed and released, and 300 is held, so each scan meets a
    // different mix of flags.
    Keyboard().OnKeyDown(6);
    Keyboard().OnKeyDown(40);
    Keyboard().OnKeyUp(40);
    Keyboard().OnKeyDown(300);
    // Held keys keep answering; pressed-only keys answer once.
    EXPECT_EQ(Keyboard().GetNextHeldOrPressedKey(), 6u);
    // The scan before this one returned 6 and also used up its press, so the pressed-only scan
    // starts with 40.
    EXPECT_EQ(Keyboard().GetNextPressedKey(), 40u);
    EXPECT_EQ(Keyboard().GetNextPressedKey(), 300u);
    EXPECT_EQ(Keyboard().GetNextPressedKey(), 0u);
    EXPECT_EQ(Keyboard().GetNextHeldOrPressedKey(), 6u);

    Keyboard().Reset(true);
    Keyboard().OnKeyDown(6);
    Keyboard().OnKeyDown(9);
    Keyboard().OnKeyDown(12);
    // The excepted key's press is cleared on the way.
    EXPECT_EQ(Keyboard().GetNextPressedKeyExcept(6), 9u);
    // Key 9 was used up by the call before, and excepting 0 holds back none of these keys, so 12
    // is next.
    EXPECT_EQ(Keyboard().GetNextPressedKeyExcept(0), 12u);
    EXPECT_EQ(Keyboard().GetNextPressedKey(), 0u);
}

TEST_F(KeyboardStateTest, ModifiersComeFromThePlatformState)
{
    // Identifier 0 asks for no modifier and is met even with none down. Left and right are told
    // apart: left shift answers 0x2A but not 0x36. Control also answers 0x38 or 0x138 for its
    // side, as Meta does, while Alt does not answer 0x38 and Meta does not answer 0x1D.
    const struct
    {
        int Mods;
        int Identifier;
        bool Down;
    } Cases[] = {
        {KMOD_NONE, 0, true},       {KMOD_NONE, 0x2A, false},
        {KMOD_LSHIFT, 0x2A, true},  {KMOD_RSHIFT, 0x36, true},
        {KMOD_LSHIFT, 0x36, false}, {KMOD_LCTRL, 0x1D, true},
        {KMOD_RCTRL, 0x11D, true},  {KMOD_LMETA, 0x38, true},
        {KMOD_RMETA, 0x138, true},  {KMOD_LCTRL, 0x38, true},
        {KMOD_RCTRL, 0x138, true},  {KMOD_LALT, 0x38, false},
        {KMOD_LMETA, 0x1D, false},  {KMOD_LSHIFT | KMOD_CAPS, 0x3A, false},
    };
    for (const auto& Case : Cases)
    {
        // Setting SDL's state directly stands in for real modifier keys, since IsModifierDown
        // reads that state and not the recorded key table.
        SDL_SetModState(static_cast<SDLMod>(Case.Mods));
        EXPECT_EQ(KeyboardState::IsModifierDown(Case.Identifier), Case.Down)
            << std::hex << Case.Mods << " " << Case.Identifier;
    }
    SDL_SetModState(KMOD_NONE);
    EXPECT_FALSE(KeyboardState::IsAnyModifierDown());
    SDL_SetModState(KMOD_RSHIFT);
    EXPECT_TRUE(KeyboardState::IsAnyModifierDown());
}

TEST_F(KeyboardStateTest, PressesWithModifiersNeedThePressAndEveryModifier)
{
    Keyboard().OnKeyDown('c');
    // A call that fails for want of a modifier leaves the press in place. Two calls fail here, and
    // the third still finds the press once control alone is required.
    EXPECT_FALSE(Keyboard().ConsumeKeyPressWithModifiers('c', 0x38, 0, 0));
    SDL_SetModState(KMOD_LCTRL);
    EXPECT_FALSE(Keyboard().ConsumeKeyPressWithModifiers('c', 0x38, 0x2A, 0));
    EXPECT_TRUE(Keyboard().ConsumeKeyPressWithModifiers('c', 0x38, 0, 0));
    // Held but no longer pressed.
    EXPECT_FALSE(Keyboard().ConsumeKeyPressWithModifiers('c', 0x38, 0, 0));
}

TEST_F(KeyboardStateTest, KeyNamesOfEngineCodes)
{
    ASSERT_TRUE(StartHeadlessVideo()); // the platform names its keys once video runs
    EXPECT_STREQ(KeyboardState::GetKeyName(6), "up");
    EXPECT_STREQ(KeyboardState::GetKeyName(13), "return");
    EXPECT_STREQ(KeyboardState::GetKeyName('a'), "a");
    // Upper and lower case letters share one name, so the name can't be turned back into the exact
    // code.
    EXPECT_STREQ(KeyboardState::GetKeyName('A'), "a");
    EXPECT_STREQ(KeyboardState::GetKeyName(' '), "space");
    // Codes without a name give a fixed text, not null or an empty string, so callers that test
    // for a missing name must compare with it.
    EXPECT_STREQ(KeyboardState::GetKeyName(0), "No Key Mapping");
    EXPECT_STREQ(KeyboardState::GetKeyName(400), "No Key Mapping");
}

TEST_F(KeyboardStateTest, ClearingLeavesEntryZeroAlone)
{
    Keyboard().OnKeyDown(0);
    Keyboard().OnKeyDown(5);
    Keyboard().OnCharacterTyped('z');
    Keyboard().ClearPressedFlags(true);
    // Flag value 1 means held and 2 means pressed, so a key just pressed has 3 and keeps 1 once
    // its press is cleared.
    EXPECT_EQ(Keyboard().GetKeyFlags(5), 1u);
    // Clearing again with nothing pressed keeps them; a key pressed since is cleared.
    Keyboard().ClearPressedFlags(true);
    Keyboard().OnKeyDown(7);
    Keyboard().ClearPressedFlags(true);
    EXPECT_EQ(Keyboard().GetKeyFlags(7), 1u);
    Keyboard().ClearDownFlags(true);
    EXPECT_EQ(Keyboard().GetKeyFlags(5), 0u);
    // Key 0 still has both flags after each of the clearing calls, while key 5 has lost both.
    EXPECT_EQ(Keyboard().GetKeyFlags(0), 3u);
    // The typed queue is separate from the key flags, so z survives until ClearTypedQueue is
    // called.
    EXPECT_EQ(Keyboard().PopTypedChar(), 'z');
    Keyboard().OnCharacterTyped('z');
    Keyboard().ClearTypedQueue(true);
    EXPECT_EQ(Keyboard().PopTypedChar(), 0);
}
