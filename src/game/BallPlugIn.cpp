// The ball plug-ins' base.
#include "game/BallPlugIn.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CBallPlugIn, CObject, 1.0f)
