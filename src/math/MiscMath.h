// Small integer helpers shared across the engine: range limiting.
#pragma once

#include "foundation/Assert.h"

// Value limited to [MinVal, MaxVal]; the range must not be empty.
inline int Clamp(int Value, int MinVal, int MaxVal)
{
    JASSERT(MinVal <= MaxVal);
    return Value < MinVal ? MinVal : (Value > MaxVal ? MaxVal : Value);
}
