// The developer words: code words typed during play that change the game for testing it. Only a development install
// registers them, and every word that changes a score or a saved record marks the running game as cheated.
#pragma once

// Registers the thirteen words with the cheat list once per process and turns word matching on. Each word acts only
// while the game object answers that it is a development install.
void RegisterDeveloperWords();
