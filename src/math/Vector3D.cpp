// CVector3D: the engine's vector of three floats.
#include "math/Vector3D.h"

#include <cstdio>

// Formats into a static buffer, so two calls within one print statement both yield the text
// written last.
const char* CVector3D::GetDescription() const
{
    static char s_Description[256];
    std::snprintf(s_Description, sizeof(s_Description), "3DVector: x = %.2f : y = %.2f : z = %.2f",
                  static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
    return s_Description;
}
