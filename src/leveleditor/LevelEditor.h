// The level editor's entry points for the game: open it over the current round or over another round of the set.
#pragma once

// Opens the level editor on the current round; an open editor stays the one editor.
void OpenLevelEditor();
// Opens the level editor on round Round of the current set; a round outside the set does nothing.
void OpenLevelEditorAtRound(int Round);
// OpenLevelEditor from the game's queue: a test play that ends hands back to the editor.
void PostOpenLevelEditor();
