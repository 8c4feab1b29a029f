// CFrame: the class record of frames.
#include "frames/Frame.h"

// STAND-IN: registration only until the frames layer is built.
IMPLEMENT_CLASS_INFO(CFrame, CObject, 1.0f)
