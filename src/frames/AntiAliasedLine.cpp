// DrawAALine: anti-aliased lines.
#include "frames/AntiAliasedLine.h"

// STAND-IN: draws nothing until the anti-aliased line drawing is built.
void DrawAALine(CFrameInterface*, float, float, float, float, const CColor&) {}
