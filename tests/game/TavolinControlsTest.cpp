// The game's control sets: default bindings per slot, the conflict rule, press and held bits, and the timeout key
// opening the pause menu over a game that then stands still.
#include "game/TavolinControls.h"

#include "GameTestSupport.h"
#include "frames/Frame.h"
#include "game/ConfigControl.h"
#include "frontend/TavolinPauseMenu.h"
#include "game/Playfield.h"
#include "program/Tavolin.h"
#include "object/ObjectArray.h"
#include "shell/windows/ScreenWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Replaces the input reader with one key chosen by the test, then follows it through a control
// set's bindings and state bits to the pause menu. The default bindings and the conflict rule are
// checked on sets created directly; the fixture tests use the game's own set, which reads the fake
// key on each update.
int g_DownKey = 0;
bool IsKeyDown(int ScanCode)
{
    return ScanCode == g_DownKey;
}
bool IsNoButtonDown(int)
{
    return false;
}

class Controls : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        g_DownKey = 0;
        // The reader is shared by all control sets, so it is installed for this fixture only and
        // taken out again in TearDown.
        CConfigControl::SetInputReader(IsKeyDown, IsNoButtonDown);
    }
    void TearDown() override
    {
        CConfigControl::SetInputReader(nullptr, nullptr);
        GameObjectTest::TearDown();
    }
};
} // namespace

TEST(TavolinControls, EachSlotHasItsDefaultBindingsAndOnlySlotZeroATimeout)
{
    const struct
    {
        int Slot, ShootKey, ShootJoystick, ShootMouse;
        int TimeoutKey = 0, TimeoutJoystick = 0, TimeoutMouse = 0; // none unless a case names them
    } kCases[] = {
        {.Slot = 0,
         .ShootKey = 0x39,
         .ShootJoystick = 1,
         .ShootMouse = 1,
         .TimeoutKey = 0x01,
         .TimeoutJoystick = 2,
         .TimeoutMouse = 2},
        {.Slot = 1, .ShootKey = 0x4C, .ShootJoystick = 1, .ShootMouse = 0},
        {.Slot = 2, .ShootKey = 0x1D, .ShootJoystick = 1, .ShootMouse = 0},
    };
    for (const auto& Case : kCases)
    {
        // The created set belongs to the caller, hence the unique_ptr.
        std::unique_ptr<CConfigControl> pSet(CreateTavolinControls(Case.Slot));
        ASSERT_EQ(pSet->GetNumControls(), 2);
        const auto& Shoot = pSet->GetBinding(kControlShoot);
        const auto& Timeout = pSet->GetBinding(kControlTimeout);
        EXPECT_EQ(Shoot.Key, Case.ShootKey) << "slot " << Case.Slot;
        EXPECT_EQ(Shoot.Joystick, Case.ShootJoystick) << "slot " << Case.Slot;
        EXPECT_EQ(Shoot.Mouse, Case.ShootMouse) << "slot " << Case.Slot;
        EXPECT_EQ(Timeout.Key, Case.TimeoutKey) << "slot " << Case.Slot;
        EXPECT_EQ(Timeout.Joystick, Case.TimeoutJoystick) << "slot " << Case.Slot;
        EXPECT_EQ(Timeout.Mouse, Case.TimeoutMouse) << "slot " << Case.Slot;
    }
}

TEST(TavolinControls, BindingShootToEscapeTakesEscapeFromTimeout)
{
    std::unique_ptr<CConfigControl> pSet(CreateTavolinControls(0));
    pSet->SetBinding(kControlShoot, 0x01, 0, 1, 1);
    // Only the colliding part is cleared: the key goes to 0, while mouse button 2 stays because
    // Shoot uses button 1.
    EXPECT_EQ(pSet->GetBinding(kControlTimeout).Key, 0);
    EXPECT_EQ(pSet->GetBinding(kControlTimeout).Mouse, 2);
}

TEST_F(Controls, APressSetsTheStateBitOnceAndTheHeldBitWhileDown)
{
    CConfigControl* pSet = m_pGame->GetControls(0);
    g_DownKey = 0x39;
    pSet->Update(0, 0);
    EXPECT_TRUE(pSet->m_State.IsSet(kControlShoot));
    EXPECT_TRUE(pSet->m_Held.IsSet(kControlShoot));
    pSet->Update(0, 0);
    // The key is still down, but the state bit marks only the update in which it went down; the
    // held bit lasts until release.
    EXPECT_FALSE(pSet->m_State.IsSet(kControlShoot));
    EXPECT_TRUE(pSet->m_Held.IsSet(kControlShoot));
    g_DownKey = 0;
    pSet->Update(0, 0);
    EXPECT_FALSE(pSet->m_Held.IsSet(kControlShoot));
}

TEST_F(Controls, TimeoutInPlayOpensThePauseMenuAndThePlayfieldStandsStill)
{
    CFrame Target;
    Target.Create(800, 600, 16);
    m_pGame->InitWindows(&Target, m_pFont.get(), nullptr);
    UseTestBrickLayer();
    AddMainMenuOptions(); // the pause menu's High Scores caption
    m_pGame->StartNewGame(1, 0);
    // Two updates are needed before the round time runs; the assert below makes sure it does, or
    // standing still would prove nothing.
    m_pGame->Update(1.0f / 60.0f); // laid
    m_pGame->Update(1.0f / 60.0f); // in play
    const float RoundTime = GetWorld()->m_RoundTime;
    ASSERT_GT(RoundTime, 0.0f);
    g_DownKey = 0x01;
    m_pGame->Update(1.0f / 60.0f);
    CJWindow* pFront = m_pGame->GetScreenWindow()->GetFrontChild();
    ASSERT_NE(pFront, nullptr);
    EXPECT_NE(dynamic_cast<CTavolinPauseMenu*>(pFront), nullptr);
    // Held on: no second menu; the world does not advance while the menu is open.
    const float Paused = GetWorld()->m_RoundTime;
    for (int i = 0; i < 10; ++i)
        m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(GetWorld()->m_RoundTime, Paused);
    // No sibling beside the front window: ten updates with the key held opened no further menu.
    EXPECT_EQ(pFront->GetNextSibling(), nullptr);
}
