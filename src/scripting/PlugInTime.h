// Time in brick plug-ins: every update counts 1/60 s, and durations read from rounds are made safe to count with.
#pragma once

#include <cmath>

// The single-precision value of 1/60 that plug-ins count per update, whatever step the caller passes.
inline constexpr float kPlugInUpdateSeconds = 0.016666668f;

// A duration a plug-in divides by or counts down: 0, a negative number and a value that is not finite (a damaged
// or hand-edited round) all become Replacement, the plug-in's stand-in for 0.
inline float SafePlugInSeconds(float Seconds, float Replacement)
{
    return (Seconds > 0.0f && std::isfinite(Seconds)) ? Seconds : Replacement;
}

// The colour component Value x Brightness / 255, rounded to whole numbers with halves away from zero, as the
// level editor draws plug-ins: light for a selected brick (255), black otherwise (0).
inline unsigned EditorColourComponent(float Value, float Brightness)
{
    const float v = Value * (Brightness * 0.003921569f);
    return v > 0.0f ? static_cast<unsigned>(v + 0.5f) : 0u;
}
