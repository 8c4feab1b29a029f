// The level editor's entry points.
#include "leveleditor/LevelEditor.h"

#include <cstdio>

// STAND-IN: the level editor window is Level editor 1's (issue 64); until then opening it is logged and nothing opens.
void OpenLevelEditor()
{
    std::fprintf(stderr, "The level editor is not built yet.\n");
}

void OpenLevelEditorAtRound(int Round)
{
    std::fprintf(stderr, "The level editor is not built yet (round %d).\n", Round);
}
