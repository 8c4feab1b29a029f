// The alerts shown before the game's screen and content exist: a start-up that cannot go on, and the questions and
// results of installing a round set opened from the desktop.
#pragma once

#include "foundation/Rect.h"

#include <string>
#include <vector>

// Prints Title and Text, then shows them in a small window of their own with the default face and waits for a key,
// a mouse button or the window's closing. Without a display to show it on (the dummy video driver, or a driver that
// draws into the terminal in coloured letters, where no text could be read) it only prints.
void ShowStartUpAlert(const char* Title, const char* Text);

// Asks in the alert's window: Title, Text and the buttons Yes and No, waiting for a click on one (Y or Return is
// Yes; N, Escape or closing the window is No). Prints nothing. 1 for Yes, 0 for No (a stop signal too), -1 when no
// window can be shown (no display, the dummy video driver while no driver below is set, or a driver that draws into
// the terminal: the caller asks in the terminal's text instead).
int AskStartUpAlert(const char* Title, const char* Text);
// Shows Title and Text in the alert's window with an OK button until it is clicked, a key pressed or the window
// closed: a result told where its question was asked. Prints nothing; false when no window can be shown.
bool ShowStartUpAlertWindow(const char* Title, const char* Text);

// Whether a game started now would run where nobody sees it: no video driver was asked for (SDL_VIDEODRIVER unset),
// neither standard input nor standard output is a terminal (a desktop launcher whose display went away), and SDL,
// left to pick a driver, picks one that draws into a terminal, since no display could be opened. SDL's video is
// started to learn which driver it picks (the coloured letters drawing nowhere, whatever CACA_DRIVER names), and
// stopped again when it is one of those.
bool WouldRunUnseen();

// What an alert window shows once drawn: its texts and its buttons, each with its rectangle in the window.
struct SStartUpAlertShown
{
    std::string Title;
    std::string Text;
    std::vector<std::string> Buttons;
    std::vector<CRect> ButtonRects;
};
// For tests that drive the alerts as a player would: called each time an alert window has been drawn, before the
// wait for an answer; the dummy video driver then counts as a display. Null (the default): none.
void SetStartUpAlertDriver(void (*pDriver)(const SStartUpAlertShown& Shown));
