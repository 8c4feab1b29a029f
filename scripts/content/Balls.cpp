// The balls: the "Ball" and "Small Ball" sequences (shaded steel spheres) and the "Ball Spark" sequence below
// "Resources/Balls", the particle generators of the ball's hits (walls, bricks, the ship, each with a "Small" form)
// below "Resources/Particles", and "Sounds/Bounce.wav".
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"

#include "files/File.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A sphere lit from the upper left: a cool steel body, a soft rim and a bright highlight.
CContentCanvas DrawSphere(int Size, double Radius)
{
    CContentCanvas Picture(Size, Size);
    const double c = Size / 2.0;
    const double Lx = c - Radius * 0.35, Ly = c - Radius * 0.4;
    agg::path_storage Body = Circle(c, c, Radius);
    Picture.Fill(Body, [=](double x, double y) {
        const double d = std::hypot(x - Lx, y - Ly) / (Radius * 1.6);
        const double Edge = std::hypot(x - c, y - c) / Radius;
        SColour Colour = Mix(Rgb(236, 242, 250), Rgb(62, 78, 104), static_cast<float>(d));
        // The rim darkens towards the edge.
        return Mix(Colour, Rgb(28, 34, 48), static_cast<float>(std::max(0.0, Edge - 0.75) * 2.0));
    });
    agg::path_storage Highlight = Circle(Lx, Ly, Radius * 0.28);
    Picture.Fill(Highlight, Rgb(255, 255, 255, 200));
    return Picture;
}

// A glowing dot that shrinks and cools over the frames.
std::vector<CContentCanvas> DrawSparks()
{
    std::vector<CContentCanvas> Frames;
    const int kFrames = 5;
    for (int i = 0; i < kFrames; ++i)
    {
        CContentCanvas Picture(7, 7);
        const float t = static_cast<float>(i) / (kFrames - 1);
        agg::path_storage Glow = Circle(3.5, 3.5, 3.2 - 1.8 * t);
        Picture.Fill(Glow, WithAlpha(Mix(Rgb(255, 250, 210), Rgb(255, 120, 40), t), 1.0f - 0.6f * t));
        Frames.push_back(Picture);
    }
    return Frames;
}

// A burst definition in the engine's text form: Count particles of "Ball Spark" at Velocity pixels per second
// within Cone radians.
bool WriteGenerator(const std::string& Name, int Count, float Velocity, float Cone)
{
    char Text[512];
    std::snprintf(Text, sizeof Text,
                  "CParticleGeneratorInfo\r\n{\r\nParticles=%d\r\nVelocity=%g\r\nCone Angle=%g\r\n"
                  "Particle Types=Array\r\n{\r\nArray Count=1\r\nArray Item=CParticleType\r\n{\r\n"
                  "Particle Type=Ball Spark\r\nWeight=10\r\n}\r\n}\r\n}\r\n",
                  Count, static_cast<double>(Velocity), static_cast<double>(Cone));
    const std::string Path = "Resources/Particles/" + Name + ".PGen";
    CFile Out;
    const int Length = static_cast<int>(std::strlen(Text));
    if (!Out.Open(Path.c_str(), CFile::modeCreateFolders | CFile::modeCreate | CFile::modeWrite) ||
        Out.Write(Text, Length) != Length || !Out.Close())
    {
        std::fprintf(stderr, "Cannot write %s\n", Path.c_str());
        return false;
    }
    return true;
}

// A short bright knock: a high FM pluck over a damped low thump.
bool WriteBounce()
{
    const int Rate = 22050;
    SStereo Bounce(Rate, 0.25);
    AddBell(Bounce, 0.0, 88, 0.6f, 0.f, 0.06, 3.5, 1.5);
    AddBell(Bounce, 0.0, 64, 0.5f, 0.f, 0.04, 1.0, 0.8);
    FadeOut(Bounce, 0.1);
    Master(Bounce, 0.7f);
    return WriteWave("Sounds/Bounce.wav", Bounce, true);
}
} // namespace

bool MakeBalls()
{
    const CContentCanvas Ball = DrawSphere(18, 8.5);
    const CContentCanvas Small = DrawSphere(8, 3.5);
    const std::vector<CContentCanvas> Sparks = DrawSparks();
    std::vector<const CContentCanvas*> SparkFrames;
    for (const CContentCanvas& Frame : Sparks)
        SparkFrames.push_back(&Frame);
    SSequenceOptions SparkOptions;
    SparkOptions.FramesPerSecond = 20.f;
    // Each burst hits where the ball meets something: the small ball's bursts are smaller and slower.
    const struct
    {
        const char* Name;
        int Count;
        float Velocity;
        float Cone;
    } kGenerators[] = {
        {"Ball Hit Wall", 5, 90.f, 1.4f},   {"Ball Hit Wall Small", 3, 70.f, 1.4f},
        {"Ball Hit Brick", 7, 110.f, 1.8f}, {"Ball Hit Brick Small", 4, 80.f, 1.8f},
        {"Ball Hit Ship", 6, 100.f, 1.2f},  {"Ball Hit Ship Small", 3, 75.f, 1.2f},
    };
    bool bMade = WriteSequence("Resources/Balls", "Ball", {&Ball}, SSequenceOptions()) &&
                 WriteSequence("Resources/Balls", "Small Ball", {&Small}, SSequenceOptions()) &&
                 WriteSequence("Resources/Balls", "Ball Spark", SparkFrames, SparkOptions) && WriteBounce();
    for (const auto& Generator : kGenerators)
        bMade = bMade && WriteGenerator(Generator.Name, Generator.Count, Generator.Velocity, Generator.Cone);
    return bMade;
}
