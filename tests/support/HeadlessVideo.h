// Starts SDL's video subsystem for tests, on the dummy driver unless the environment names another.
#pragma once

// Starts video (and opens a small window surface when WithSurface) unless it runs already; false when SDL refuses.
bool StartHeadlessVideo(bool WithSurface = false);
