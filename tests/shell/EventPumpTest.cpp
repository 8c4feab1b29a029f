// Tests of the event pump: keys and characters, releases, shortcuts, buttons, double clicks, focus and quitting.
#include "shell/EventPump.h"

#include "platform/HalEvents.h"
#include "platform/HalSettings.h"
#include "shell/GameBase.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "support/HeadlessVideo.h"
#include "support/PlatformEvents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Milliseconds read by the pump in place of the real clock. Tests move it forward by hand, so the
// gap between two clicks is exact.
u32 g_Now = 100000;
u32 TestClock()
{
    return g_Now;
}

// The full-screen shortcut stores its choice in the settings, so each test has its own home folder.
class EventPumpTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The events pushed below need a running video subsystem, so this comes before the first
        // pump.
        ASSERT_TRUE(StartHeadlessVideo(true));
        SetEventPumpClock(TestClock);
        PumpSDLEvents(); // drop anything the platform queued
        // The last click time survives from test to test; 100000 ms is far outside the 300 ms
        // double-click span.
        g_Now += 100000; // far from any earlier click
        KeyboardState::Instance().Reset(true);
        // Code 0 is a key like the others here: a press with neither a table row nor a character
        // lands on it, so it is let go as well.
        KeyboardState::Instance().OnKeyUp(0);
        // PopTypedChar returns 0 once the queue is empty, which ends the loop.
        while (KeyboardState::Instance().PopTypedChar() != 0)
        {
        }
        MouseState& Mouse = MouseState::Instance();
        // The mouse state is shared by the whole process, so buttons, remembered presses and wheel
        // steps of an earlier test would be counted in this one.
        Mouse.m_Buttons = 0;
        Mouse.m_PressedButtons = 0;
        Mouse.m_DoubleClicks = 0;
        Mouse.m_Wheel = 0.0f;
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override
    {
        SetEventPumpClock(nullptr);
        // A Ctrl key left down in SDL's table would turn the next test's clicks into Ctrl+clicks.
        SetAllKeysUp();
        TempDirTest::TearDown();
    }

    // Queues a hand-made key event. The modifiers travel inside the event; pushing it changes
    // neither SDL's key table nor its modifier state, so Ctrl+click tests must set those
    // themselves.
    static void PushKey(Uint8 Type, SDLKey Key, int Mods, Uint16 Unicode)
    {
        SDL_Event Event;
        SDL_memset(&Event, 0, sizeof(Event));
        Event.type = Type;
        Event.key.type = Type;
        Event.key.state = Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        Event.key.keysym.sym = Key;
        Event.key.keysym.mod = static_cast<SDLMod>(Mods);
        Event.key.keysym.unicode = Unicode;
        ASSERT_EQ(SDL_PushEvent(&Event), 0);
    }
    static void Press(SDLKey Key, Uint16 Unicode, int Mods = KMOD_NONE) { PushKey(SDL_KEYDOWN, Key, Mods, Unicode); }
    // Releases carry no character, as on the platform.
    static void Release(SDLKey Key, int Mods = KMOD_NONE) { PushKey(SDL_KEYUP, Key, Mods, 0); }

    // The position stays 0, 0 from the memset. Tests that check where a click happened use
    // PushPlatformButton instead.
    static void PushButton(Uint8 Type, Uint8 Button)
    {
        SDL_Event Event;
        SDL_memset(&Event, 0, sizeof(Event));
        Event.type = Type;
        Event.button.type = Type;
        Event.button.button = Button;
        Event.button.state = Type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&Event), 0);
    }
    // Press and release are queued together and handled by one pump, so afterwards the button is
    // up again but its press is still remembered.
    static void Click(Uint8 Button)
    {
        PushButton(SDL_MOUSEBUTTONDOWN, Button);
        PushButton(SDL_MOUSEBUTTONUP, Button);
        PumpSDLEvents();
    }
    static void PushFocus(int Gain)
    {
        SDL_Event Event;
        SDL_memset(&Event, 0, sizeof(Event));
        Event.type = SDL_ACTIVEEVENT;
        Event.active.type = SDL_ACTIVEEVENT;
        Event.active.gain = static_cast<Uint8>(Gain);
        // Marks the change as one of keyboard focus, as opposed to the pointer entering or leaving
        // the window.
        Event.active.state = SDL_APPINPUTFOCUS;
        ASSERT_EQ(SDL_PushEvent(&Event), 0);
    }
    // The platform's own key table: the pump reads Ctrl from it for Ctrl+click.
    static void SetKeyDown(SDLKey Key, bool Down)
    {
        int NumKeys = 0;
        // SDL hands out a pointer to its own array, so writing here changes what later readers of
        // the key state see.
        Uint8* pKeys = SDL_GetKeyState(&NumKeys);
        if (pKeys && Key < NumKeys) pKeys[Key] = Down ? 1 : 0;
    }
    static void SetAllKeysUp()
    {
        SetKeyDown(SDLK_LCTRL, false);
        SetKeyDown(SDLK_RCTRL, false);
    }
    // The flags read 3 after a press and 2 after the release: bit 1 means held, bit 2 means that a
    // press is remembered.
    static u32 Flags(unsigned Code) { return KeyboardState::Instance().GetKeyFlags(Code); }
    // Drains the queue as it reads, so a second call in the same test returns just what was typed
    // since. Codes above 127 can turn negative as char and must be cast back before comparing.
    static std::string Typed()
    {
        std::string Text;
        while (int c = KeyboardState::Instance().PopTypedChar())
            Text += static_cast<char>(c);
        return Text;
    }
};

// Constructing one is enough for the pump to find it as the current game, and its life ends with
// the test. Calls keeps the order in which the pump reported changes.
class FakeGame : public CGameBase
{
public:
    bool SetInputActive(bool Active) override
    {
        Calls.push_back(Active ? "active" : "inactive");
        return CGameBase::SetInputActive(Active);
    }
    void OnScreenModeChanged() override { Calls.push_back("mode"); }
    // This is not a screen window, merely a non-null answer to the question whether there is one.
    // Nothing may be called or read through the pointer.
    CScreenWindow* GetScreenWindow() override { return WindowsOpen ? reinterpret_cast<CScreenWindow*>(this) : nullptr; }
    bool AreWindowsOpen(int Mode) override { return Mode == 0 && WindowsOpen; }

    std::vector<std::string> Calls;
    bool WindowsOpen = false;
};

int g_QuitHookCalls = 0;
// -1 means that the exit function was not called, since 0 and 1 are both real results.
int g_ExitStatus = -1;
bool g_ShuttingDownAtHook = false;
} // namespace

// A table row wins over the character: Delete carries 127 but gives 17, and keypad Enter carries
// nothing but gives 13. Without a row the character is the code, so SDLK_a with 'A' gives 'A', and
// F3 with no character gives 0.
TEST(TranslateSDLKey, TableKeysGetEngineCodesAndOthersTheirCharacter)
{
    const struct
    {
        SDLKey Key;
        Uint16 Unicode;
        int Code;
    } Cases[] = {{SDLK_F5, 0, 2},       {SDLK_HOME, 0, 5},      {SDLK_UP, 0, 6},        {SDLK_BACKSPACE, 8, 8},
                 {SDLK_RETURN, 13, 13}, {SDLK_KP_ENTER, 0, 13}, {SDLK_DELETE, 127, 17}, {SDLK_F2, 0, 30},
                 {SDLK_F3, 0, 0},       {SDLK_ESCAPE, 27, 27},  {SDLK_a, 'A', 'A'},     {SDLK_WORLD_0, 0x3A9, 0x3A9}};
    for (const auto& Case : Cases)
    {
        SDL_KeyboardEvent Event;
        SDL_memset(&Event, 0, sizeof(Event));
        Event.keysym.sym = Case.Key;
        Event.keysym.unicode = Case.Unicode;
        EXPECT_EQ(TranslateSDLKey(Event), Case.Code) << Case.Key;
    }
}

TEST(HalGetKeyName, ScanCodesNameTheirKeys)
{
    ASSERT_TRUE(StartHeadlessVideo());
    const struct
    {
        // Codes go beyond a byte and must not be cut to one: 69 is pause, while 325, which is 69 +
        // 256, is numlock.
        int ScanCode;
        const char* Name;
    } Cases[] = {{1, "escape"},     {12, "_"},     {13, "+"},        {56, "left alt"},
                 {29, "left ctrl"}, {69, "pause"}, {325, "numlock"}, {284, "enter"},
                 {59, "f1"},        {88, "f12"},   {338, "insert"},  {348, "right super"},
                 {57, "space"}};
    for (const auto& Case : Cases)
    {
        ASSERT_NE(HalGetKeyName(Case.ScanCode), nullptr) << Case.ScanCode;
        EXPECT_STREQ(HalGetKeyName(Case.ScanCode), Case.Name) << Case.ScanCode;
    }
    // A code without a key gives null instead of an empty name, so callers have to check before
    // using the result. This holds for 0, for a gap inside the range and for 349, just after the
    // last name above.
    EXPECT_EQ(HalGetKeyName(0), nullptr);
    EXPECT_EQ(HalGetKeyName(84), nullptr);
    EXPECT_EQ(HalGetKeyName(349), nullptr);
}

TEST_F(EventPumpTest, CharacterKeysAreTypedPressedAndReleased)
{
    Press(SDLK_a, 'a');
    Press(SDLK_SPACE, ' ');
    PumpSDLEvents();
    EXPECT_EQ(Typed(), "a ");
    EXPECT_EQ(Flags('a'), 3u);
    EXPECT_EQ(Flags(' '), 3u);
    // The release carries no character but still lets go of the key its press made.
    Release(SDLK_a);
    Release(SDLK_SPACE);
    PumpSDLEvents();
    // The release clears the held bit and leaves the press bit, 3 - 1 = 2, so a reader that comes
    // late still learns of the press.
    EXPECT_EQ(Flags('a'), 2u);
    EXPECT_EQ(Flags(' '), 2u);
}

TEST_F(EventPumpTest, ARepeatWithAnotherCharacterLetsGoOfTheFirst)
{
    // The same key goes down twice with different characters and comes up once. The second press
    // has to let go of 'a' before it takes 'A', because the release names no character and frees
    // just the code remembered last.
    Press(SDLK_a, 'a');
    Press(SDLK_a, 'A', KMOD_LSHIFT);
    Release(SDLK_a);
    PumpSDLEvents();
    EXPECT_EQ(Flags('a') & KeyboardState::kKeyHeld, 0u);
    EXPECT_EQ(Flags('A') & KeyboardState::kKeyHeld, 0u);
    EXPECT_EQ(Typed(), "aA");
}

TEST_F(EventPumpTest, EngineCodesCharactersBeyondByteAndCodeZero)
{
    Press(SDLK_UP, 0);
    Press(SDLK_WORLD_1, 0x1F0); // a character above 255: pressed, not typed
    // 0x1F0 is 496, inside the 512 key codes but too big for a typed byte; 0x3A9 on the next line
    // is 937 and has no entry.
    Press(SDLK_WORLD_2, 0x3A9); // above 511: ignored
    Press(SDLK_LSHIFT, 0);      // no row, no character: a press of 0
    Press(SDLK_e, 0xE9);
    PumpSDLEvents();
    EXPECT_EQ(Flags(6), 3u);
    EXPECT_EQ(Flags(0x1F0), 3u);
    EXPECT_EQ(Flags(0), 3u);
    std::string Text = Typed();
    // Just the arrow's code 6 and the byte 0xE9 were queued. The press of 0 is not typed, as a 0
    // in the queue would look like its end.
    ASSERT_EQ(Text.size(), 2u);
    EXPECT_EQ(Text[0], 6);
    EXPECT_EQ(static_cast<u8>(Text[1]), 0xE9);
    Release(SDLK_UP);
    Release(SDLK_WORLD_1);
    Release(SDLK_LSHIFT);
    PumpSDLEvents();
    EXPECT_EQ(Flags(6), 2u);
    EXPECT_EQ(Flags(0x1F0), 2u);
    EXPECT_EQ(Flags(0), 2u);
}

TEST_F(EventPumpTest, CtrlArrowsTurnTheWheelInsteadOfPressingKeys)
{
    // The modifier in the event decides: Ctrl with Down takes one from the wheel and Ctrl with Up
    // adds one, so -1 + 2 gives the 1 expected below.
    Press(SDLK_DOWN, 0, KMOD_LCTRL);
    PumpSDLEvents();
    EXPECT_EQ(MouseState::Instance().m_Wheel, -1.0f);
    Press(SDLK_UP, 0, KMOD_RCTRL);
    Press(SDLK_UP, 0, KMOD_RCTRL);
    PumpSDLEvents();
    EXPECT_EQ(MouseState::Instance().m_Wheel, 1.0f);
    // A press taken as a wheel step leaves no trace on the keyboard, neither as a flag nor as a
    // typed code.
    EXPECT_EQ(Flags(6), 0u);
    EXPECT_EQ(Flags(10), 0u);
    EXPECT_EQ(Typed(), "");
    // The wheel buttons: up -1, down +1.
    Click(SDL_BUTTON_WHEELUP);
    Click(SDL_BUTTON_WHEELUP);
    Click(SDL_BUTTON_WHEELDOWN);
    // Starting from 1, two steps up and one down give 1 - 1 - 1 + 1 = 0. Note that the signs run
    // opposite to the Ctrl arrows. Wheel buttons set no held bit.
    EXPECT_EQ(MouseState::Instance().m_Wheel, 0.0f);
    EXPECT_EQ(MouseState::Instance().GetButtons(), 0u);
}

TEST_F(EventPumpTest, CtrlGTogglesTheGrabWithoutAKeyPress)
{
    // With Ctrl the platform reports G as control character 7, so both the letter and that code
    // are checked for a stray press.
    Press(SDLK_g, 7, KMOD_LCTRL);
    Release(SDLK_g, KMOD_LCTRL);
    PumpSDLEvents();
    EXPECT_EQ(Flags('g'), 0u);
    EXPECT_EQ(Flags(7), 0u);
    EXPECT_EQ(Typed(), "");
}

TEST_F(EventPumpTest, CtrlLettersArriveAsTheirLetters)
{
    // Ctrl+C arrives as control character 3, or with no character at all as in the next line. The
    // letter is therefore rebuilt from the key, and Shift makes it a capital.
    Press(SDLK_c, 3, KMOD_LCTRL);
    Press(SDLK_v, 0, KMOD_RCTRL | KMOD_LSHIFT);
    PumpSDLEvents();
    EXPECT_EQ(Flags('c'), 3u);
    EXPECT_EQ(Flags('V'), 3u);
    EXPECT_EQ(Typed(), "cV");
}

TEST_F(EventPumpTest, AltReturnTogglesFullScreenButAltKeypadEnterIsAKey)
{
    FakeGame Game;
    CScreenFrame* pScreen = GetScreenFrame();
    const bool Before = pScreen->IsFullScreen();
    Press(SDLK_RETURN, 13, KMOD_LALT);
    PumpSDLEvents();
    EXPECT_NE(pScreen->IsFullScreen(), Before);
    // The default of -1 differs from both stored values, so a choice that was never written fails
    // the check.
    EXPECT_EQ(GetOptionsFile().ReadInt("Full Screen", -1), Before ? 0 : 1);
    EXPECT_EQ(Game.Calls, std::vector<std::string>{"mode"});
    EXPECT_EQ(Flags(13), 0u);
    // The other Alt key works too, and the second toggle puts the screen mode back for the tests
    // that follow.
    Press(SDLK_RETURN, 13, KMOD_RALT);
    PumpSDLEvents();
    EXPECT_EQ(pScreen->IsFullScreen(), Before);

    // This key has the same code 13 and the same Alt as the shortcut, so the two can be told apart
    // just by the SDL key, before translation.
    Press(SDLK_KP_ENTER, 13, KMOD_LALT);
    PumpSDLEvents();
    EXPECT_EQ(Flags(13), 3u);
    EXPECT_EQ(Typed(), "\r");
}

TEST_F(EventPumpTest, TwoPressesWithinThreeHundredMillisecondsMakeADoubleClick)
{
    MouseState& Mouse = MouseState::Instance();
    Click(SDL_BUTTON_LEFT);
    // The limit is inclusive: a gap of 300 ms still counts, and 301 ms below does not.
    g_Now += 300;
    Click(SDL_BUTTON_LEFT);
    EXPECT_TRUE(Mouse.ConsumeDoubleClick(MouseState::kButtonLeft));

    g_Now += 10000;
    Click(SDL_BUTTON_LEFT);
    g_Now += 301;
    Click(SDL_BUTTON_LEFT);
    EXPECT_FALSE(Mouse.ConsumeDoubleClick(MouseState::kButtonLeft));

    // Quick presses: the second makes one, the third starts anew, the fourth makes the next.
    g_Now += 10000;
    // Presses come 50 ms apart, so time alone would pair each with the one before. A finished
    // double click must forget its press time, which makes presses 2 and 4 the double ones and not
    // 3.
    for (int i = 1; i <= 4; ++i)
    {
        Click(SDL_BUTTON_LEFT);
        EXPECT_EQ(Mouse.ConsumeDoubleClick(MouseState::kButtonLeft), i % 2 == 0) << "press " << i;
        g_Now += 50;
    }
}

TEST_F(EventPumpTest, ButtonsSetAndClearTheirHeldBits)
{
    MouseState& Mouse = MouseState::Instance();
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    PumpSDLEvents();
    EXPECT_EQ(Mouse.GetButtons(), 7u);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE);
    PumpSDLEvents();
    // 7 - 4 = 3: the middle button owns bit 4, and left and right share the lower two.
    EXPECT_EQ(Mouse.GetButtons(), 3u);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    PumpSDLEvents();
    EXPECT_EQ(Mouse.GetButtons(), 0u);
    // Every press is remembered until taken, released or not; wheel steps are no presses.
    EXPECT_EQ(Mouse.TakePressedButtons(), 7u);
    EXPECT_EQ(Mouse.TakePressedButtons(), 0u);
    Click(SDL_BUTTON_RIGHT);
    Click(SDL_BUTTON_WHEELDOWN);
    EXPECT_EQ(Mouse.TakePressedButtons(), static_cast<u32>(MouseState::kButtonRight));
    Mouse.m_Wheel = 0.0f;
}

// Ctrl with the left button is a left click (the level editor toggles its selection with it), pressed and released
// as one, and it counts towards the left button's double click.
TEST_F(EventPumpTest, ACtrlClickStaysALeftClick)
{
    MouseState& Mouse = MouseState::Instance();
    // Both the key table and the modifier state are set, as they would be with a real key, since
    // the pushed button event carries no modifiers.
    SetKeyDown(SDLK_LCTRL, true);
    SDL_SetModState(KMOD_LCTRL);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PumpSDLEvents();
    EXPECT_EQ(Mouse.GetButtons(), static_cast<u32>(MouseState::kButtonLeft));
    // The release must clear the bit its press set, whatever Ctrl does in between; otherwise the
    // button would stay held.
    SetKeyDown(SDLK_LCTRL, false); // Ctrl let go before the button
    SDL_SetModState(KMOD_NONE);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PumpSDLEvents();
    EXPECT_EQ(Mouse.GetButtons(), 0u);
    SetKeyDown(SDLK_RCTRL, true);
    SDL_SetModState(KMOD_RCTRL);
    // 100 ms after the first press, so this one completes a double click. It counts for the left
    // button although both clicks were made with Ctrl.
    g_Now += 100;
    Click(SDL_BUTTON_LEFT);
    EXPECT_TRUE(Mouse.ConsumeDoubleClick(MouseState::kButtonLeft));
    EXPECT_FALSE(Mouse.ConsumeDoubleClick(MouseState::kButtonRight));
    SDL_SetModState(KMOD_NONE);
}

TEST_F(EventPumpTest, MotionMovesThePointer)
{
    SDL_Event Event;
    SDL_memset(&Event, 0, sizeof(Event));
    Event.type = SDL_MOUSEMOTION;
    Event.motion.type = SDL_MOUSEMOTION;
    Event.motion.x = 123;
    Event.motion.y = 45;
    ASSERT_EQ(SDL_PushEvent(&Event), 0);
    PumpSDLEvents();
    int x = 0, y = 0;
    MouseState::Instance().GetPosition(x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
}

// The windows read the pointer and the buttons once an update: a press or a release is handed over with the pointer
// where it happened, and the motion that follows it waits for the next pump. A press's own position counts when no
// motion came before it (a tap). Wheel steps hold no motion back.
TEST_F(EventPumpTest, AButtonIsHandedOverWithThePointerWhereItHappenedAndLaterMotionWaitsForTheNextPump)
{
    enum EKind { kMotion, kPress, kRelease, kWheel };
    struct SEvent
    {
        EKind Kind;
        int x, y;
    };
    struct SCase
    {
        const char* Name;
        std::vector<SEvent> Events;
        std::vector<CPoint> AfterEachPump;
        u32 Pressed; // taken after the first pump
    };
    // The drag shows the rule. Pump 1 stops after the press at 10, 20; pump 2 runs through both
    // motions up to the release at 60, 20; pump 3 takes the last motion. In the wheel case nothing
    // stops the queue, so one pump reaches 30, 40.
    const SCase Cases[] = {
        {"a click and a move away",
         {{kMotion, 10, 20}, {kPress, 10, 20}, {kRelease, 10, 20}, {kMotion, 300, 200}},
         {CPoint(10, 20), CPoint(300, 200)},
         MouseState::kButtonLeft},
        {"a tap with no motion before it", {{kPress, 70, 80}, {kRelease, 70, 80}}, {CPoint(70, 80)},
         MouseState::kButtonLeft},
        {"a drag",
         {{kPress, 10, 20}, {kMotion, 40, 20}, {kMotion, 60, 20}, {kRelease, 60, 20}, {kMotion, 90, 20}},
         {CPoint(10, 20), CPoint(60, 20), CPoint(90, 20)},
         MouseState::kButtonLeft},
        {"the wheel turned while moving", {{kMotion, 10, 20}, {kWheel, 10, 20}, {kMotion, 30, 40}}, {CPoint(30, 40)},
         0},
    };
    // Points are compared as pairs because GoogleTest can print those when a check fails.
    auto XY = [](const CPoint& Point) { return std::pair(Point.x, Point.y); };
    MouseState& Mouse = MouseState::Instance();
    for (const SCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // No case uses 5, 5, so a position that was never updated shows.
        Mouse.SetPositionFromEvent(5, 5);
        for (const SEvent& Event : Case.Events)
        {
            if (Event.Kind == kMotion) PushPlatformMotion(Event.x, Event.y);
            if (Event.Kind == kPress || Event.Kind == kRelease)
                PushPlatformButton(Event.Kind == kPress, SDL_BUTTON_LEFT, Event.x, Event.y);
            if (Event.Kind == kWheel) PushPlatformButton(true, SDL_BUTTON_WHEELDOWN, Event.x, Event.y);
        }
        for (size_t i = 0; i < Case.AfterEachPump.size(); ++i)
        {
            PumpSDLEvents();
            EXPECT_EQ(XY(Mouse.GetPosition()), XY(Case.AfterEachPump[i])) << "after pump " << i + 1;
            if (i == 0)
            {
                // Presses are taken once, after the first pump, where even a click already
                // released must still be reported.
                EXPECT_EQ(Mouse.TakePressedButtons(), Case.Pressed);
            }
        }
        // One pump more than the case needs: position and buttons must stay as they are, which
        // shows that the queue was emptied.
        PumpSDLEvents();
        EXPECT_EQ(XY(Mouse.GetPosition()), XY(Case.AfterEachPump.back())) << "the pumps left an event behind";
        EXPECT_EQ(Mouse.GetButtons(), 0u);
        Mouse.m_Wheel = 0.0f;
        g_Now += 1000;
    }
}

TEST_F(EventPumpTest, FocusChangesInAWindowTellTheGameAndClearTheKeyboard)
{
    // Focus matters to the pump just in a window, so the flag is set explicitly instead of relying
    // on an earlier test.
    GetScreenFrame()->SetFullScreenFlag(false);
    FakeGame Game;
    Game.WindowsOpen = true;
    Press(SDLK_x, 'x');
    PumpSDLEvents();
    PushFocus(0);
    PumpSDLEvents(); // inactive with a window open: waits a little, then returns
    EXPECT_FALSE(IsApplicationActive());
    // 0 and not 2: losing focus wipes the remembered press too, where a plain release would keep
    // it.
    EXPECT_EQ(Flags('x'), 0u);
    EXPECT_FALSE(MouseState::Instance().IsInputGrabbed());
    PushFocus(0); // unchanged: nothing happens
    // Pressed while inactive. Once focus is back its flag must read 0, so no key gets through from
    // the time away.
    Press(SDLK_y, 'y');
    PushFocus(1);
    PumpSDLEvents();
    EXPECT_TRUE(IsApplicationActive());
    EXPECT_EQ(Flags('y'), 0u);
    // Three focus events but two calls, since the repeated loss changed nothing.
    EXPECT_EQ(Game.Calls, (std::vector<std::string>{"inactive", "active"}));

    // In full screen the application stays active.
    GetScreenFrame()->SetFullScreenFlag(true);
    PushFocus(0);
    PumpSDLEvents();
    EXPECT_TRUE(IsApplicationActive());
    // Still the two calls from before: in full screen the loss is not passed on to the game.
    EXPECT_EQ(Game.Calls.size(), 2u);
    GetScreenFrame()->SetFullScreenFlag(false);
}

TEST_F(EventPumpTest, FocusChangesWithoutAGameOnlyTrackTheFlag)
{
    // The games of other tests must be gone by now, or the pump would report to one and clear the
    // keyboard.
    ASSERT_EQ(GetCurrentGame(), nullptr);
    Press(SDLK_x, 'x');
    PushFocus(0);
    PumpSDLEvents();
    EXPECT_FALSE(IsApplicationActive());
    EXPECT_EQ(Flags('x'), 3u); // no game: the keyboard is left alone
    // Focus is given back so that the next test starts with an active application.
    PushFocus(1);
    PumpSDLEvents();
    EXPECT_TRUE(IsApplicationActive());
}

// The quit sequence ends with status 0 when the game's hook kept all its work, and with 1 when it lost some.
TEST_F(EventPumpTest, QuitShortcutsRunTheQuitSequence)
{
    // Static, so that the hook below can read it without a capture.
    static bool s_bKept = true;
    const struct
    {
        SDLKey Key;
        int Mods;
        bool bKept;
        int Status;
    } Cases[] = {{SDLK_q, KMOD_LMETA, true, 0}, {SDLK_q, KMOD_RCTRL, true, 0}, {SDLK_q, KMOD_RCTRL, false, 1}};
    for (const auto& Case : Cases)
    {
        // The quit sequence of the previous case closed the platform, so each case starts it
        // again.
        ASSERT_TRUE(StartHeadlessVideo(true));
        g_QuitHookCalls = 0;
        g_ExitStatus = -1;
        s_bKept = Case.bKept;
        SetQuitHook([] {
            ++g_QuitHookCalls;
            // Noted inside the hook, because the shutdown flag has to be set before the game saves
            // its work.
            g_ShuttingDownAtHook = IsApplicationShuttingDown();
            return s_bKept;
        });
        // Replaces the real exit, so the test process lives on and can look at the status.
        SetProcessExitFunction([](int Status) { g_ExitStatus = Status; });
        Press(Case.Key, 'q', Case.Mods);
        PumpSDLEvents();
        SetQuitHook(nullptr);
        SetProcessExitFunction(nullptr);
        EXPECT_EQ(g_QuitHookCalls, 1);
        EXPECT_TRUE(g_ShuttingDownAtHook);
        EXPECT_EQ(g_ExitStatus, Case.Status) << (Case.bKept ? "work kept" : "work lost");
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u); // the platform was closed before the exit
        // The shortcut is used up by quitting and never reaches the keyboard as a letter.
        EXPECT_EQ(Flags('q'), 0u);
    }
    // The last case left the platform closed, while TearDown and later tests expect it running.
    ASSERT_TRUE(StartHeadlessVideo(true));
}

TEST_F(EventPumpTest, AQuitEventEndsTheProcessWithStatusZero)
{
    // The statement runs in a child process with the real exit function. If the pump came back,
    // abort would end the child by a signal, which is not an exit with code 0.
    ASSERT_EXIT(
        {
            SetEventPumpClock(nullptr);
            SDL_Event Quit;
            SDL_memset(&Quit, 0, sizeof(Quit));
            Quit.type = SDL_QUIT;
            SDL_PushEvent(&Quit);
            PumpSDLEvents();
            std::abort(); // not reached
        },
        ::testing::ExitedWithCode(0), "");
}

namespace
{
// -1 means that the hook was never told anything; afterwards it holds the last visibility it was
// given.
int g_PlatformCursorShown = -1;
} // namespace

// Pointer motion over the window must not leave the user without a pointer when the game draws none.
TEST_F(EventPumpTest, MotionKeepsThePlatformPointerWhileNoGameCursorIsSet)
{
    MouseState::SetSystemCursorHook([](int Visible) { g_PlatformCursorShown = Visible; });
    // A null sequence means that the game draws no pointer of its own, so the platform's has to
    // stay visible.
    MouseState::Instance().SetCursorSequence(nullptr, 1, 0);
    SDL_Event Event;
    SDL_memset(&Event, 0, sizeof(Event));
    Event.type = SDL_MOUSEMOTION;
    Event.motion.type = SDL_MOUSEMOTION;
    Event.motion.x = 40;
    Event.motion.y = 30;
    ASSERT_EQ(SDL_PushEvent(&Event), 0);
    PumpSDLEvents();
    // Taken off before the checks, so that the hook does not stay behind for other tests.
    MouseState::SetSystemCursorHook(nullptr);
    EXPECT_EQ(g_PlatformCursorShown, 1);
    EXPECT_EQ(MouseState::Instance().GetPosition(), CPoint(40, 30));
}
