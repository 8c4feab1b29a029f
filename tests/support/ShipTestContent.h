// The content the ship looks up by name, made small for tests that start a game.
#pragma once

// What the ship looks up by name, as the build's content supplies it: its sequences (one transparent 1 by 1 frame
// each, so they never touch anything), the two catch hums (tiny WAVE files below Data/Sounds, loaded into the sound
// list) and the thruster generator. Fixtures that initialise the sequence list themselves call it again after.
void AddShipTestContent();
// Empties the three lists again.
void RemoveShipTestContent();
