// The level-editor question and its hook.
#include "frames/LevelEditorState.h"

namespace
{
bool (*g_pLevelEditorOpenHook)() = nullptr;
}

bool IsLevelEditorOpen()
{
    return g_pLevelEditorOpenHook && g_pLevelEditorOpenHook();
}

void SetLevelEditorOpenHook(bool (*pHook)())
{
    g_pLevelEditorOpenHook = pHook;
}
