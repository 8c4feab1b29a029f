// The player's ship: its bodies (the default one and the four selectable ones, each a run of frames from banked left
// through level to banked right), the five shields, the thruster flames and the two gun looks below
// "Resources/Player Ship" and "Resources/Player Parts", the "Ship Thruster" burst, and the sounds of the catch field
// ("Electric/Can Catch.wav", "Electric/Hold.wav", "Electric/Catch.wav") and "Thrust.wav".
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"

#include "files/File.h"

#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const double kPi = 3.14159265358979;
// Every ship layer is drawn centred on the ship's position: the body below the shield, whose poles sit 16 pixels
// above the centre.
const int kShipWidth = 96;
const int kShipHeight = 64;
const double kCx = kShipWidth / 2.0;
const double kCy = kShipHeight / 2.0;
const int kBankFrames = 9;

struct SShipColours
{
    SColour Hull;
    SColour Trim;
    SColour Canopy;
};

std::vector<const CContentCanvas*> Pointers(const std::vector<CContentCanvas>& Frames)
{
    std::vector<const CContentCanvas*> Out;
    for (const CContentCanvas& Frame : Frames)
        Out.push_back(&Frame);
    return Out;
}

// The hull seen from behind, tilted by Bank (-1 left wing down ... 1 right wing down): a swept wing, a fuselage with
// a canopy and a stripe of trim; Stripes adds the trim twice more along the wings.
CContentCanvas DrawBody(const SShipColours& Colours, double Bank, bool bStripes, float Opacity)
{
    CContentCanvas Picture(kShipWidth, kShipHeight);
    const double Tilt = Bank * 6.0; // wing tips move up and down by this much
    agg::path_storage Wing;
    Wing.move_to(kCx - 34, kCy + 6 - Tilt);
    Wing.line_to(kCx - 12, kCy - 6);
    Wing.line_to(kCx + 12, kCy - 6);
    Wing.line_to(kCx + 34, kCy + 6 + Tilt);
    Wing.line_to(kCx + 24, kCy + 12 + Tilt * 0.6);
    Wing.line_to(kCx - 24, kCy + 12 - Tilt * 0.6);
    Wing.close_polygon();
    Picture.Fill(Wing, [&](double, double y) {
        return WithAlpha(
            Mix(Mix(Colours.Hull, Rgb(255, 255, 255), 0.35f), Colours.Hull, static_cast<float>((y - kCy + 8) / 20.0)),
            Opacity);
    });
    agg::path_storage WingEdge;
    WingEdge.move_to(kCx - 34, kCy + 6 - Tilt);
    WingEdge.line_to(kCx - 12, kCy - 6);
    WingEdge.line_to(kCx + 12, kCy - 6);
    WingEdge.line_to(kCx + 34, kCy + 6 + Tilt);
    Picture.Stroke(WingEdge, 1.2, WithAlpha(Colours.Trim, Opacity));
    if (bStripes)
        for (double Side : {-1.0, 1.0})
        {
            agg::path_storage Stripe;
            Stripe.move_to(kCx + Side * 18, kCy + 1 + Side * Tilt * 0.5);
            Stripe.line_to(kCx + Side * 28, kCy + 6 + Side * Tilt * 0.8);
            Picture.Stroke(Stripe, 2.0, WithAlpha(Colours.Trim, Opacity));
        }
    agg::path_storage Fuselage = RoundedRectangle(kCx - 9, kCy - 10, kCx + 9, kCy + 16, 7);
    Picture.Fill(Fuselage, [&](double x, double) {
        return WithAlpha(Mix(Mix(Colours.Hull, Rgb(255, 255, 255), 0.5f), Mix(Colours.Hull, Rgb(0, 0, 0), 0.35f),
                             static_cast<float>((x - kCx + 9 + Bank * 4) / 18.0)),
                         Opacity);
    });
    agg::path_storage Trim = Rectangle(kCx - 9, kCy + 4, kCx + 9, kCy + 7);
    Picture.Fill(Trim, WithAlpha(Colours.Trim, Opacity));
    agg::path_storage Canopy = Circle(kCx + Bank * 2.0, kCy - 3, 4.5);
    Picture.Fill(Canopy, WithAlpha(Colours.Canopy, Opacity));
    agg::path_storage Glint = Circle(kCx + Bank * 2.0 - 1.5, kCy - 4.5, 1.5);
    Picture.Fill(Glint, Rgb(255, 255, 255, static_cast<int>(220 * Opacity)));
    return Picture;
}

bool WriteBody(const std::string& Name, const SShipColours& Colours, bool bStripes, float Opacity)
{
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < kBankFrames; ++i)
        Frames.push_back(DrawBody(Colours, -1.0 + 2.0 * i / (kBankFrames - 1), bStripes, Opacity));
    SSequenceOptions Options;
    Options.FramesPerSecond = 15.f;
    return WriteSequence("Resources/Player Ship", Name, Pointers(Frames), Options);
}

// A glowing bar whose two poles lie HalfWidth to each side, 16 pixels above the ship's centre; its glow pulses over
// the frames.
bool WriteShield(const std::string& Name, double HalfWidth)
{
    const int kFrames = 6;
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < kFrames; ++i)
    {
        const float Pulse = 0.5f + 0.5f * static_cast<float>(std::sin(2.0 * kPi * i / kFrames));
        CContentCanvas Picture(kShipWidth, kShipHeight);
        const double Top = kCy - 16;
        agg::path_storage Bar;
        Bar.move_to(kCx - HalfWidth, Top);
        Bar.curve3(kCx, Top - 5, kCx + HalfWidth, Top);
        agg::conv_curve<agg::path_storage> Curve(Bar);
        CContentCanvas Glow(kShipWidth, kShipHeight);
        {
            agg::conv_stroke<agg::conv_curve<agg::path_storage>> Wide(Curve);
            Wide.width(7.0);
            Wide.line_cap(agg::round_cap);
            Glow.Fill(Wide, Rgb(120, 170, 255, static_cast<int>(120 + 80 * Pulse)));
        }
        Glow.Blur(2);
        Picture.DrawOver(Glow, 0, 0);
        agg::conv_stroke<agg::conv_curve<agg::path_storage>> Core(Curve);
        Core.width(3.0);
        Core.line_cap(agg::round_cap);
        Picture.Fill(Core, Mix(Rgb(190, 215, 255), Rgb(255, 255, 255), Pulse));
        for (double Side : {-1.0, 1.0})
        {
            agg::path_storage Pole = Circle(kCx + Side * HalfWidth, Top, 2.5);
            Picture.Fill(Pole, Rgb(235, 240, 255));
        }
        Frames.push_back(std::move(Picture));
    }
    SSequenceOptions Options;
    Options.FramesPerSecond = 12.f;
    return WriteSequence("Resources/Player Ship", Name, Pointers(Frames), Options);
}

// A jet that flares and dies out over its frames, pointing away to one side below the wing (the layer's offset
// places it).
bool WriteThrust(const std::string& Name, double Side)
{
    const int kFrames = 6;
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < kFrames; ++i)
    {
        const float t = static_cast<float>(i) / (kFrames - 1);
        const double Length = 14.0 * (1.0 - 0.7 * t);
        CContentCanvas Picture(kShipWidth, kShipHeight);
        const double x0 = kCx + Side * 20, y0 = kCy;
        agg::path_storage Jet;
        Jet.move_to(x0, y0 - 3);
        Jet.line_to(x0 + Side * Length, y0);
        Jet.line_to(x0, y0 + 3);
        Jet.close_polygon();
        Picture.Fill(Jet, [&](double x, double) {
            const float d = static_cast<float>(std::fabs(x - x0) / (Length + 1.0));
            return WithAlpha(Mix(Rgb(255, 255, 230), Rgb(90, 140, 255), d), (1.0f - d) * (1.0f - 0.6f * t));
        });
        Frames.push_back(std::move(Picture));
    }
    SSequenceOptions Options;
    Options.FramesPerSecond = 24.f;
    return WriteSequence("Resources/Player Parts", Name, Pointers(Frames), Options);
}

// Small gun barrels on the wings (RecoilFrames > 1: the barrel slides back and returns).
bool WriteGuns(const std::string& Name, int RecoilFrames)
{
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < RecoilFrames; ++i)
    {
        const double Back = RecoilFrames > 1 ? 3.0 * std::sin(kPi * i / (RecoilFrames - 1)) : 0.0;
        CContentCanvas Picture(kShipWidth, kShipHeight);
        for (double Side : {-1.0, 1.0})
        {
            agg::path_storage Barrel =
                RoundedRectangle(kCx + Side * 22 - 2, kCy - 12 + Back, kCx + Side * 22 + 2, kCy + 2 + Back, 1.5);
            Picture.Fill(Barrel, [](double x, double) {
                return Mix(Rgb(210, 215, 225), Rgb(80, 86, 100), static_cast<float>(std::fmod(x, 4.0) / 4.0));
            });
        }
        Frames.push_back(std::move(Picture));
    }
    SSequenceOptions Options;
    Options.FramesPerSecond = 30.f;
    return WriteSequence("Resources/Player Ship", Name, Pointers(Frames), Options);
}

// A hot blue-white fleck that cools as it flies.
bool WriteThrusterSpark()
{
    std::vector<CContentCanvas> Frames;
    const int kFrames = 5;
    for (int i = 0; i < kFrames; ++i)
    {
        const float t = static_cast<float>(i) / (kFrames - 1);
        CContentCanvas Picture(5, 5);
        agg::path_storage Dot = Circle(2.5, 2.5, 2.2 - 1.2 * t);
        Picture.Fill(Dot, WithAlpha(Mix(Rgb(235, 245, 255), Rgb(70, 110, 255), t), 1.0f - 0.7f * t));
        Frames.push_back(std::move(Picture));
    }
    SSequenceOptions Options;
    Options.FramesPerSecond = 20.f;
    return WriteSequence("Resources/Player Parts", "Thruster Spark", Pointers(Frames), Options);
}

// The burst behind a moving ship: a few slow flecks in a narrow cone (the ship scales the count with its speed).
bool WriteThrusterGenerator()
{
    return WriteTextFile("Resources/Particles/Ship Thruster.PGen",
                     "CParticleGeneratorInfo\r\n{\r\nParticles=2\r\nVelocity=60\r\nCone Angle=0.6\r\n"
                     "Particle Types=Array\r\n{\r\nArray Count=1\r\nArray Item=CParticleType\r\n{\r\n"
                     "Particle Type=Thruster Spark\r\nWeight=10\r\n}\r\n}\r\n}\r\n");
}

// A mains-like electric hum: a low fundamental with odd harmonics and a crackle of filtered noise. Seconds long,
// built to repeat seamlessly (whole periods, no fades).
SStereo MakeHum(double Fundamental, double Seconds, float Crackle, uint32_t Seed)
{
    const int Rate = 22050;
    SStereo Hum(Rate, Seconds);
    CNoise Noise(Seed);
    CStateVariableFilter Filter;
    Filter.Set(3000.0, Rate, 0.8);
    for (std::size_t i = 0; i < Hum.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Rate;
        double s = 0.0;
        for (int h = 1; h <= 7; h += 2)
            s += std::sin(2.0 * kPi * Fundamental * h * t) / h;
        Filter.Step(Noise.Next());
        const float Flutter = 0.5f + 0.5f * static_cast<float>(std::sin(2.0 * kPi * 4.0 * t));
        Hum.Add(i, static_cast<float>(s * 0.5) + Filter.Band * Crackle * Flutter, 0.f);
    }
    Master(Hum, 0.45f);
    return Hum;
}

bool WriteSounds()
{
    const int Rate = 22050;
    // 1 second holds whole periods of 60 and 90 Hz and of the 4 Hz flutter: both hums loop without a click.
    const SStereo CanCatch = MakeHum(60.0, 1.0, 0.25f, 0x5EED01);
    const SStereo Hold = MakeHum(90.0, 1.0, 0.6f, 0x5EED02);

    // The catch: a zap sweeping down over a noise burst.
    SStereo Catch(Rate, 0.35);
    CNoise Noise(0x5EED03);
    double Phase = 0.0;
    for (std::size_t i = 0; i < Catch.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Rate;
        Phase += 2.0 * kPi * (1800.0 * std::exp(-t * 9.0) + 120.0) / Rate;
        const float Env = static_cast<float>(std::exp(-t * 10.0));
        Catch.Add(i, (static_cast<float>(std::sin(Phase)) * 0.7f + Noise.Next() * 0.3f) * Env, 0.f);
    }
    Master(Catch, 0.7f);

    // The thruster: a short whoosh of low-passed noise.
    SStereo Thrust(Rate, 0.3);
    CStateVariableFilter Filter;
    Filter.Set(900.0, Rate, 1.2);
    CNoise Air(0x5EED04);
    for (std::size_t i = 0; i < Thrust.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Rate;
        Filter.Step(Air.Next());
        Thrust.Add(i, Filter.Low * Envelope(t, 0.02, 0.1, 0.5, 0.15, 0.15), 0.f);
    }
    Master(Thrust, 0.5f);

    return WriteWave("Sounds/Electric/Can Catch.wav", CanCatch, true) &&
           WriteWave("Sounds/Electric/Hold.wav", Hold, true) && WriteWave("Sounds/Electric/Catch.wav", Catch, true) &&
           WriteWave("Sounds/Thrust.wav", Thrust, true);
}
} // namespace

bool MakeShip()
{
    // The default ship and the four a player may choose.
    const struct
    {
        const char* Name;
        SShipColours Colours;
        bool bStripes;
        float Opacity;
    } kBodies[] = {
        {"Default Player Ship", {Rgb(70, 120, 200), Rgb(250, 200, 60), Rgb(40, 230, 255)}, false, 1.f},
        {"Number8", {Rgb(40, 40, 46), Rgb(240, 240, 240), Rgb(200, 200, 210)}, true, 1.f},
        {"Flame Player Ship", {Rgb(130, 50, 170), Rgb(255, 210, 40), Rgb(255, 150, 60)}, true, 1.f},
        {"number26", {Rgb(220, 225, 235), Rgb(40, 90, 220), Rgb(60, 160, 255)}, true, 1.f},
        {"translucent", {Rgb(200, 215, 230), Rgb(255, 255, 255), Rgb(150, 220, 255)}, false, 0.6f},
    };
    const struct
    {
        const char* Name;
        double HalfWidth;
    } kShields[] = {
        {"RS Small Shield", 13}, {"RS Small Shield 2", 20}, {"RS Normal Shield", 16},
        {"RS Long Shield", 21},  {"RS Biggest Shield", 33},
    };
    bool bMade = true;
    for (const auto& Body : kBodies)
        bMade = bMade && WriteBody(Body.Name, Body.Colours, Body.bStripes, Body.Opacity);
    for (const auto& Shield : kShields)
        bMade = bMade && WriteShield(Shield.Name, Shield.HalfWidth);
    return bMade && WriteThrust("Thrust Left", -1.0) && WriteThrust("Thrust Right", 1.0) &&
           WriteGuns("RS Small Guns", 1) && WriteGuns("RS Small Guns Recoil Left", 5) && WriteThrusterSpark() &&
           WriteThrusterGenerator() && WriteSounds();
}
