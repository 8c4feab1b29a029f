// Content of the settings screens: the error buzz a refused control binding plays, and the picture at the head of
// the credits roll ("Credits Logo").
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"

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
// Three interlocking rings over a dark well, as wide as a heading line.
bool MakeCreditsLogo()
{
    CContentCanvas Picture(180, 64);
    Picture.Paint([](double, double) { return Rgb(0, 0, 0, 0); });
    agg::path_storage Well = RoundedRectangle(2, 2, 178, 62, 10);
    Picture.Fill(Well, Rgb(8, 24, 48, 220));
    Picture.Stroke(Well, 1.5, Rgb(80, 120, 170));
    const double Centres[3] = {62, 90, 118};
    const SColour Colours[3] = {Rgb(120, 196, 255), Rgb(255, 214, 110), Rgb(150, 230, 170)};
    for (int i = 0; i < 3; ++i)
    {
        agg::path_storage Ring = Circle(Centres[i], 32, 20);
        Picture.Stroke(Ring, 4.0, Colours[i]);
    }
    SFrameOptions Options;
    return WriteFrame("Resources/Credits Logo", Picture, Options);
}
} // namespace

bool MakeFrontEnd3()
{
    return MakeErrorBuzz() && MakeCreditsLogo();
}
