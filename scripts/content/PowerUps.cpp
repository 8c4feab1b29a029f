// The power-ups: one type file per kind below "Resources/Power Ups" (with "!None" and "Extra Ball"), a laser gun and
// a spark-trail plug-in among them; their capsule icons below "Resources/Power Up Icons"; the laser gun's barrels and
// shot; the activation sounds, "Multiply 8.wav" and "Laser Shot.wav" below "Sounds".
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
const int kCapsuleWidth = 32;
const int kCapsuleHeight = 16;
const int kCapsuleFrames = 8;

struct SKind
{
    const char* Name;   // the type's file and display name
    const char* Class;  // the power-up class
    const char* Letter; // lettered on the capsule
    int Red, Green, Blue;
    int Karma;         // 0 neutral, 1 good, 2 bad
    int Weight;        // occurrence frequency weighting
    double Notes[3];   // the activation jingle (MIDI notes)
    const char* Extra; // the kind's own lines
};

const SKind kKinds[] = {
    {"Extra Ball", "CPowerUpExtraBall", "+", 220, 60, 200, 1, 4, {72, 76, 84}, ""},
    {"Slow", "CPowerUpSlow", "S", 60, 170, 90, 1, 12, {79, 74, 67}, "New Speed=0.74\r\n"},
    {"Fast", "CPowerUpFast", "F", 230, 70, 50, 2, 10, {67, 74, 79}, "New Speed=1.35\r\n"},
    {"Split Ball", "CPowerUpSplitBall", "3", 60, 120, 230, 1, 10, {72, 79, 84}, "New Ball Count=3\r\n"},
    {"Expand Paddle", "CPowerUpExpandPaddle", "E", 40, 160, 200, 1, 10, {65, 69, 72}, ""},
    {"Shrink Paddle", "CPowerUpShrinkPaddle", "R", 170, 80, 40, 2, 8, {72, 69, 65}, ""},
    {"Ball Catcher", "CPowerUpBallCatcher", "C", 230, 190, 40, 1, 10, {76, 79, 76}, ""},
    {"Normal Ball", "CPowerUpNormalBall", "N", 140, 140, 150, 0, 6, {70, 70, 74}, ""},
    {"Small Ball", "CPowerUpSmallBall", "s", 120, 60, 160, 2, 8, {84, 81, 77}, ""},
    {"Normal Ship", "CPowerUpNormalShip", "P", 110, 130, 170, 0, 6, {62, 67, 62}, ""},
    {"Laser Gun",
     "CPowerUpAddAccessoryToShip",
     "L",
     240,
     40,
     40,
     1,
     10,
     {84, 88, 91},
     "Ship Accessory=CAccessoryGunLaser\r\n{\r\nLeft Gun Sequence=Laser Gun Left\r\n"
     "Right Gun Sequence=Laser Gun Right\r\nTop Gun Sequence=Laser Gun Top\r\nShot Sound=Laser Shot.wav\r\n"
     "Shot Type=CShotGunLaser\r\n{\r\nShot Sequence=Laser Shot\r\nShot Speed=500\r\n}\r\n}\r\n"},
    {"Spark Trail",
     "CPowerUpAddPlugInToBall",
     "T",
     250,
     150,
     40,
     1,
     8,
     {79, 83, 86},
     "Plug-In to add to balls=CBallPlugInType1\r\n{\r\nParticle Generator=Ball Hit Wall Small\r\n}\r\n"},
};

// A glossy capsule of the kind's colour with its letter; a shine sweeps across it over the frames.
std::vector<CContentCanvas> DrawCapsule(const SKind& Kind, CGlyphPaths& Glyphs)
{
    std::vector<CContentCanvas> Frames;
    const SColour Body = Rgb(Kind.Red, Kind.Green, Kind.Blue);
    const double r = kCapsuleHeight / 2.0 - 0.5;
    for (int f = 0; f < kCapsuleFrames; ++f)
    {
        CContentCanvas Picture(kCapsuleWidth, kCapsuleHeight);
        agg::path_storage Shell = RoundedRectangle(0.5, 0.5, kCapsuleWidth - 0.5, kCapsuleHeight - 0.5, r);
        const double Shine = -8.0 + (kCapsuleWidth + 16.0) * f / kCapsuleFrames;
        Picture.Fill(Shell, [=](double x, double y) {
            // Lit from above, darker at the bottom, with a moving diagonal glint.
            const float Shade = static_cast<float>(y / kCapsuleHeight);
            SColour Colour = Mix(Mix(Body, Rgb(255, 255, 255), 0.45f), Mix(Body, Rgb(0, 0, 0), 0.45f), Shade);
            const double Glint = std::fabs((x - Shine) + (y - kCapsuleHeight / 2.0) * 0.6);
            if (Glint < 2.5) Colour = Mix(Colour, Rgb(255, 255, 255), static_cast<float>(0.6 * (1.0 - Glint / 2.5)));
            return Colour;
        });
        Picture.Stroke(Shell, 1.0, Rgb(20, 20, 30, 220));
        agg::path_storage Letter;
        const double Width = Glyphs.Measure(Kind.Letter);
        Glyphs.Append(Letter, Kind.Letter, (kCapsuleWidth - Width) / 2.0, kCapsuleHeight / 2.0 + 4.5);
        Picture.Fill(Letter, Rgb(255, 255, 255));
        Frames.push_back(Picture);
    }
    return Frames;
}

// Three quick bell notes: rising for good news, falling for bad.
bool WriteJingle(const std::string& Path, const double (&Notes)[3], double Ratio)
{
    const int Rate = 22050;
    SStereo Sound(Rate, 0.5);
    for (int i = 0; i < 3; ++i)
        AddBell(Sound, 0.07 * i, Notes[i], 0.5f, 0.f, 0.18, Ratio, 1.2);
    FadeOut(Sound, 0.12);
    Master(Sound, 0.7f);
    return WriteWave(Path, Sound, true);
}

// A short zap: bright FM pings falling fast.
bool WriteLaserShot()
{
    const int Rate = 22050;
    SStereo Sound(Rate, 0.2);
    for (int i = 0; i < 6; ++i)
        AddBell(Sound, 0.012 * i, 100 - 4 * i, 0.35f, 0.f, 0.03, 2.5, 3.0);
    FadeOut(Sound, 0.08);
    Master(Sound, 0.6f);
    return WriteWave("Sounds/Laser Shot.wav", Sound, true);
}

// A rising spray of notes as one ball becomes several.
bool WriteMultiply()
{
    const int Rate = 22050;
    SStereo Sound(Rate, 0.8);
    const double kNotes[] = {72, 76, 79, 84, 88, 91, 96, 100};
    for (int i = 0; i < 8; ++i)
        AddBell(Sound, 0.045 * i, kNotes[i], 0.4f, (i % 2 ? 0.4f : -0.4f), 0.25, 1.0, 0.9);
    FadeOut(Sound, 0.2);
    Master(Sound, 0.7f);
    return WriteWave("Sounds/Multiply 8.wav", Sound, true);
}

// The laser barrels as the ship's layers draw them, centred on the ship: each barrel 33 pixels off the centre, the
// muzzle 8 pixels above it; the top part a small mount between them.
bool WriteLaserGun()
{
    const int Width = 80, Height = 24;
    const double Centre = Width / 2.0, Middle = Height / 2.0;
    auto Barrel = [&](double x) {
        CContentCanvas Picture(Width, Height);
        agg::path_storage Body = RoundedRectangle(x - 2.5, Middle - 9.0, x + 2.5, Middle + 3.0, 1.5);
        Picture.Fill(Body, [=](double px, double) {
            return Mix(Rgb(230, 230, 240), Rgb(90, 90, 110), static_cast<float>(std::fabs(px - x) / 2.5));
        });
        agg::path_storage Tip = Rectangle(x - 1.5, Middle - 10.0, x + 1.5, Middle - 8.0);
        Picture.Fill(Tip, Rgb(255, 60, 40));
        return Picture;
    };
    const CContentCanvas Left = Barrel(Centre - 33.0);
    const CContentCanvas Right = Barrel(Centre + 33.0);
    CContentCanvas Top(Width, Height);
    agg::path_storage Mount = RoundedRectangle(Centre - 6.0, Middle - 5.0, Centre + 6.0, Middle + 1.0, 2.0);
    Top.Fill(Mount, Rgb(200, 40, 40));
    return WriteSequence("Resources/Power Up Icons", "Laser Gun Left", {&Left}, SSequenceOptions()) &&
           WriteSequence("Resources/Power Up Icons", "Laser Gun Right", {&Right}, SSequenceOptions()) &&
           WriteSequence("Resources/Power Up Icons", "Laser Gun Top", {&Top}, SSequenceOptions());
}

// A bright red bolt with a soft glow, flickering between two frames.
bool WriteLaserShotSequence()
{
    std::vector<CContentCanvas> Frames;
    for (int f = 0; f < 2; ++f)
    {
        CContentCanvas Picture(6, 16);
        agg::path_storage Glow = RoundedRectangle(0.5, 0.5, 5.5, 15.5, 2.5);
        Picture.Fill(Glow, Rgb(255, 60, 30, f ? 110 : 80));
        agg::path_storage Core = RoundedRectangle(2.0, 1.5, 4.0, 14.5, 1.0);
        Picture.Fill(Core, Rgb(255, 230, 200));
        Frames.push_back(Picture);
    }
    SSequenceOptions Options;
    Options.FramesPerSecond = 20.f;
    return WriteSequence("Resources/Power Up Icons", "Laser Shot", {&Frames[0], &Frames[1]}, Options);
}

std::string TypeText(const SKind& Kind, const std::string& Sequence, const std::string& Sound)
{
    char Common[512];
    std::snprintf(Common, sizeof Common,
                  "Name=%s\r\nPrimary Sequence=%s\r\nActivation Sound=%s\r\nKarma Type=%s\r\n"
                  "Occurrence Frequency Weighting=%d\r\nTutorial=Tutorial/Power-Up\r\n",
                  Kind.Name, Sequence.c_str(), Sound.c_str(),
                  Kind.Karma == 1   ? "Good Effect"
                  : Kind.Karma == 2 ? "Bad Effect"
                                    : "Neutral Effect",
                  Kind.Weight);
    return std::string(Kind.Class) + "\r\n{\r\n" + Common + Kind.Extra + "}\r\n";
}
} // namespace

bool MakePowerUps(const std::string& LetterFace)
{
    CGlyphPaths Glyphs;
    if (!Glyphs.Open(LetterFace, 12.0)) return false;
    bool bMade = WriteLaserGun() && WriteLaserShotSequence() && WriteLaserShot() && WriteMultiply();
    // The no-power-up type: never drawn by weight, silent, worth nothing.
    bMade = bMade && WriteTextFile("Resources/Power Ups/!None.PowerUp",
                               "CPowerUpBase\r\n{\r\nName=No Power-Up\r\nCall a Power-up in HUD=0\r\n"
                               "Collection Score=0\r\nOccurrence Frequency Weighting=0\r\n}\r\n");
    for (const SKind& Kind : kKinds)
    {
        if (!bMade) break;
        const std::string Sequence = std::string("Capsule ") + Kind.Name;
        const std::string Sound = std::string("Power Up ") + Kind.Name + ".wav";
        const std::vector<CContentCanvas> Frames = DrawCapsule(Kind, Glyphs);
        std::vector<const CContentCanvas*> Pointers;
        for (const CContentCanvas& Frame : Frames)
            Pointers.push_back(&Frame);
        SSequenceOptions Options;
        Options.FramesPerSecond = 12.f;
        bMade =
            WriteSequence("Resources/Power Up Icons", Sequence, Pointers, Options) &&
            WriteJingle("Sounds/" + Sound, Kind.Notes, Kind.Karma == 2 ? 1.41 : 2.0) &&
            WriteTextFile(std::string("Resources/Power Ups/") + Kind.Name + ".PowerUp", TypeText(Kind, Sequence, Sound));
    }
    return bMade;
}
