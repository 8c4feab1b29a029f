// Content of the settings screens: the error buzz a refused control binding plays.
#include "Content.h"
#include "ContentAudio.h"

#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Two short low square-ish blips, the second lower: clearly "no", and quiet enough to repeat.
bool MakeErrorBuzz()
{
    SStereo Buzz(22050, 0.26);
    double Phase = 0.0;
    for (std::size_t i = 0; i < Buzz.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Buzz.Rate;
        const bool bSecond = t >= 0.13;
        const double Local = bSecond ? t - 0.13 : t;
        const double Frequency = bSecond ? 150.0 : 190.0;
        Phase += kTwoPi * Frequency / Buzz.Rate;
        // A few odd harmonics: a soft square.
        const double Wave = std::sin(Phase) + std::sin(3.0 * Phase) / 3.0 + std::sin(5.0 * Phase) / 5.0;
        const double Envelope = std::min(1.0, Local / 0.004) * std::max(0.0, 1.0 - Local / 0.12);
        Buzz.Add(i, static_cast<float>(0.45 * Wave * Envelope), 0.f);
    }
    return WriteWave("Sounds/Player Error.wav", Buzz, true);
}
} // namespace

bool MakeFrontEnd3()
{
    return MakeErrorBuzz();
}
