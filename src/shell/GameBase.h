// The running game object's services that engine code below the shell uses.
#pragma once

class CFont;

// STAND-IN: the application base (CGameBase) is not built yet. The font it supplies for labelling points of
// outlines drawn for editing comes from here; until then there is none (null) and no labels are drawn.
CFont* GetGameDefaultFont();

// Hands a text about a programming error (one the program can carry on from) to the running application object.
// STAND-IN: the application object and its text hook are not built yet; the text goes nowhere.
void ReportProgrammingError(const char* Text);
