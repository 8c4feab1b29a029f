// A virtual X display for tests that must see the program's window, or take it away: Xvfb on a free display number.
#include "support/VirtualDisplay.h"

#include "support/ChildProcess.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

const char* const kCannotOpenDisplay = "SDL_Init() failed: Couldn't open X11 display";

bool IsProgramInPath(const char* Name)
{
    const char* Path = std::getenv("PATH");
    std::string Paths = Path ? Path : "";
    std::size_t Start = 0;
    while (Start <= Paths.size())
    {
        const std::size_t End = Paths.find(':', Start);
        const std::string Dir = Paths.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
        if (!Dir.empty() && access((Dir + "/" + Name).c_str(), X_OK) == 0) return true;
        if (End == std::string::npos) break;
        Start = End + 1;
    }
    return false;
}

// Xvfb writes the display's number to descriptor 3. SDL opens and closes a connection to probe the display before it
// opens its own: a server that resets when its last client leaves would then refuse the next one, so the server keeps
// running without clients (-noreset).
bool CVirtualDisplay::Start()
{
    Stop();
    int Pipe[2];
    if (pipe(Pipe) != 0) return false;
    m_Server = StartChild({"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                          {}, {.Output = {}, .bErrorsToOutput = true, .DescriptorThree = Pipe[1]});
    close(Pipe[1]);
    pollfd Wait{Pipe[0], POLLIN, 0};
    char c = 0;
    while (m_Server > 0 && poll(&Wait, 1, 10000) > 0 && read(Pipe[0], &c, 1) == 1 && c != '\n')
        m_Number += c;
    close(Pipe[0]);
    if (m_Number.empty()) Stop();
    return !m_Number.empty();
}

void CVirtualDisplay::Stop()
{
    if (m_Server > 0)
    {
        kill(m_Server, SIGTERM);
        WaitForChild(m_Server, 10);
    }
    m_Server = -1;
    m_Number.clear();
}

bool DestroyOwnWindowAsAnotherClient()
{
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (SDL_GetWMInfo(&Info) != 1 || Info.subsystem != SDL_SYSWM_X11) return false;
    Display* pOther = XOpenDisplay(nullptr);
    if (!pOther) return false;
    XDestroyWindow(pOther, Info.info.x11.wmwindow);
    XSync(pOther, False);
    XCloseDisplay(pOther);
    return true;
}
