// Whether the game's level editor is open: the engine asks, the game answers through a hook it installs.
#pragma once

// False until the game installs its answer.
bool IsLevelEditorOpen();
void SetLevelEditorOpenHook(bool (*pHook)());
