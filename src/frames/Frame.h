// CFrame: an image in memory that can be drawn and drawn into.
#pragma once

#include "object/Object.h"

// STAND-IN: the frames layer is not built yet. This is only the reflected base class, so that classes derived from
// frames (the screen frame) can register with the class list; pixels, drawing and loading come with the real class.
class CFrame : public CObject
{
    DECLARE_CLASS_INFO(CFrame)
    static void DeclareProperties() {}
};
