// Starts SDL's video subsystem for tests.
#include "support/HeadlessVideo.h"

#include <SDL.h>

#include <cstdlib>

// Brings up SDL video, on the dummy driver unless the environment names another, with a surface
// only if asked.
bool StartHeadlessVideo(bool WithSurface)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    if (WithSurface && !SDL_GetVideoSurface() && !SDL_SetVideoMode(320, 240, 16, 0)) return false;
    return true;
}
