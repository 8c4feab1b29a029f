// The alert of a start-up that cannot go on: shown before the game's screen and content exist.
#pragma once

// Prints Title and Text, then shows them in a small window of their own with the default face and waits for a key,
// a mouse button or the window's closing. Without a display to show it on (the dummy video driver) it only prints.
void ShowStartUpAlert(const char* Title, const char* Text);
