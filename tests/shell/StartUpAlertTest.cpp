// The start-up alerts on SDL's drivers that draw into the terminal: no window there, the terminal's text instead.
#include "shell/StartUpAlert.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
int s_NumShown = 0;

// Answers a window as a player would (Return: the first button), counting the windows shown.
void AnswerWindow(const SStartUpAlertShown&)
{
    ++s_NumShown;
    SDL_Event Event = {};
    Event.type = SDL_KEYDOWN;
    Event.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&Event);
}

// Video stopped and the driver named, as at the program's start; the environment as it was afterwards.
class TextModeAlert : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* pDriver = std::getenv("SDL_VIDEODRIVER");
        m_bHadDriver = pDriver != nullptr;
        if (pDriver) m_SavedDriver = pDriver;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "caca", 1);
        // The terminal is the test's own: the driver draws nowhere.
        setenv("CACA_DRIVER", "null", 1);
        s_NumShown = 0;
        SetStartUpAlertDriver(AnswerWindow);
    }
    void TearDown() override
    {
        SetStartUpAlertDriver(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (m_bHadDriver)
            setenv("SDL_VIDEODRIVER", m_SavedDriver.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        unsetenv("CACA_DRIVER");
    }
    bool m_bHadDriver = false;
    std::string m_SavedDriver;
};
} // namespace

// Asked for by name before video runs, or running already as the program started it (as it does when SDL picks it
// for want of an X display): the question and the result find no window, so their callers ask and tell in the
// terminal's text; a driver running is stopped, giving the terminal back for that text.
TEST_F(TextModeAlert, AlertsOnADriverThatDrawsIntoTheTerminalShowNoWindowAndGiveTheTerminalBack)
{
    EXPECT_EQ(AskStartUpAlert("Install Round Set", "Would you like to install it?"), -1);
    EXPECT_FALSE(ShowStartUpAlertWindow("Round Set Installed", "It has been installed."));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) GTEST_SKIP() << "SDL has no text-mode driver here: " << SDL_GetError();
    char Driver[32] = "";
    ASSERT_NE(SDL_VideoDriverName(Driver, sizeof Driver), nullptr);
    ASSERT_STREQ(Driver, "caca");
    EXPECT_EQ(AskStartUpAlert("Install Round Set", "Would you like to install it?"), -1);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the driver still holds the terminal";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    EXPECT_FALSE(ShowStartUpAlertWindow("Round Set Installed", "It has been installed."));
    EXPECT_EQ(s_NumShown, 0) << "a window was drawn into the terminal";
}
