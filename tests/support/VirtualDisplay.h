// A virtual X display for tests that must see the program's window, or take it away: Xvfb on a free display number.
#pragma once

#include <sys/types.h>

#include <string>

// Whether Name is an executable file in one of PATH's folders.
bool IsProgramInPath(const char* Name);

// What the program prints when it could not open a display that was there: under a loaded server the platform layer
// now and then fails to open one that answers (it opens it twice). Only that failure, word for word, is worth one more
// start, on a new server.
extern const char* const kCannotOpenDisplay;

class CVirtualDisplay
{
public:
    CVirtualDisplay() = default;
    CVirtualDisplay(const CVirtualDisplay&) = delete;
    CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;
    ~CVirtualDisplay() { Stop(); }

    // Starts Xvfb (1024x768 at 24 bits, no network) on a free display, which it names on a pipe; false when it does
    // not start. A server already running is stopped first.
    bool Start();
    // Ends the server (SIGTERM) and waits for it: its clients lose their connections.
    void Stop();
    // The display's number as text ("99"); empty while no server runs.
    const std::string& Number() const { return m_Number; }

private:
    pid_t m_Server = -1;
    std::string m_Number;
};

// Inside a program that shows its SDL window on an X display: destroys the window (its top level) through a
// connection of its own, as another client would (a window manager, `xdotool windowclose`). False when there is no X
// window or the display cannot be opened.
bool DestroyOwnWindowAsAnotherClient();
