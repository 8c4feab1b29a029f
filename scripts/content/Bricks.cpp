// The bricks of the first rounds: the bevelled 32 x 18 brick in four colours and its darker armoured cousin (looping
// sequences with a passing glint), their chips and the pop of a break, the break and clink sounds, the break particle
// generator, the style sheets "Normal" (and its colours) and "Nearly Indestructible", and one older brick information
// record of each type. The first entries of the sequence, sound, particle-generator and style-sheet lists are the
// "!None" entries, which every choice of those lists reads as none.
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"

#include "frames/Sequence.h"
#include "object/Object.h"
#include "sound/SoundList.h"
#include "sprites/ParticleGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kBrickWidth = 32, kBrickHeight = 18;
// Bevel width in pixels.
constexpr double kBevel = 2.0;
// The loop: a glint crosses the face in the first frames, then the brick rests.
constexpr int kBrickFrames = 16;
constexpr int kGlintFrames = 7;

struct SBrickColour
{
    const char* Name;    // of the sequence and the chips: "Brick <Name>", "Chip <Name>"
    const char* Sheet;   // the style sheet's file name below "Resources/Brick Style Sheets"
    const char* Display; // the style sheet's "Name"
    SColour Colour;
};

// The brick's face, lit from the top left: the face's gradient, the bevel strips lighter on the top and left and
// darker on the bottom and right, and a faint line of shine under the top bevel.
void DrawBevelledBrick(CContentCanvas& Picture, const SColour& Colour, bool bArmoured)
{
    const double w = kBrickWidth, h = kBrickHeight, b = kBevel;
    const SColour Light = Mix(Colour, Rgb(255, 255, 255), bArmoured ? 0.30f : 0.50f);
    const SColour Dark = Mix(Colour, Rgb(0, 0, 0), bArmoured ? 0.60f : 0.50f);
    agg::path_storage Face = Rectangle(b, b, w - b, h - b);
    Picture.Fill(Face, [&](double, double y) {
        const float t = static_cast<float>((y - b) / (h - 2 * b));
        return t < 0.45f ? Mix(Mix(Colour, Light, 0.35f), Colour, t / 0.45f)
                         : Mix(Colour, Mix(Colour, Dark, 0.35f), (t - 0.45f) / 0.55f);
    });
    agg::path_storage Top, Left, Bottom, Right;
    Top.move_to(0, 0), Top.line_to(w, 0), Top.line_to(w - b, b), Top.line_to(b, b), Top.close_polygon();
    Left.move_to(0, 0), Left.line_to(b, b), Left.line_to(b, h - b), Left.line_to(0, h), Left.close_polygon();
    Bottom.move_to(0, h), Bottom.line_to(b, h - b), Bottom.line_to(w - b, h - b), Bottom.line_to(w, h);
    Bottom.close_polygon();
    Right.move_to(w, 0), Right.line_to(w, h), Right.line_to(w - b, h - b), Right.line_to(w - b, b);
    Right.close_polygon();
    Picture.Fill(Top, Light);
    Picture.Fill(Left, Mix(Light, Colour, 0.3f));
    Picture.Fill(Bottom, Dark);
    Picture.Fill(Right, Mix(Dark, Colour, 0.2f));
    agg::path_storage Shine = Rectangle(b + 1, b, w - b - 1, b + 1);
    Picture.Fill(Shine, Rgb(255, 255, 255, bArmoured ? 40 : 70));
    if (!bArmoured) return;
    // Armour: a seam across the middle and a rivet in each corner of the face.
    agg::path_storage Seam = Rectangle(b + 1, h / 2 - 0.5, w - b - 1, h / 2 + 0.5);
    Picture.Fill(Seam, WithAlpha(Dark, 0.9f));
    agg::path_storage SeamLight = Rectangle(b + 1, h / 2 + 0.5, w - b - 1, h / 2 + 1.2);
    Picture.Fill(SeamLight, Rgb(255, 255, 255, 35));
    for (double x : {b + 3.5, w - b - 3.5})
        for (double y : {b + 3.0, h - b - 3.0})
        {
            agg::path_storage Rivet = Circle(x, y, 1.4);
            Picture.Fill(Rivet, Dark);
            agg::path_storage Head = Circle(x - 0.4, y - 0.4, 0.7);
            Picture.Fill(Head, Mix(Light, Rgb(255, 255, 255), 0.4f));
        }
}

// Frame Index of the brick's loop: the brick with a diagonal band of light crossing its face in the first frames.
CContentCanvas BrickFrame(const SColour& Colour, bool bArmoured, int Index)
{
    CContentCanvas Picture(kBrickWidth, kBrickHeight);
    DrawBevelledBrick(Picture, Colour, bArmoured);
    if (Index < kGlintFrames)
    {
        // The band's centre along x + y / 2 runs from before the left edge to past the right one.
        const double Centre = -8.0 + (kBrickWidth + 24.0) * (Index + 0.5) / kGlintFrames;
        const double HalfWidth = 5.0;
        const int Strength = bArmoured ? 70 : 110;
        agg::path_storage Face = Rectangle(0, 0, kBrickWidth, kBrickHeight);
        Picture.Fill(Face, [=](double x, double y) {
            const double d = std::fabs(x + y * 0.5 - Centre) / HalfWidth;
            return Rgb(255, 255, 255, static_cast<int>(Strength * std::max(0.0, 1.0 - d * d)));
        });
    }
    return Picture;
}

bool WriteBrickSequence(const SBrickColour& Brick, bool bArmoured)
{
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < kBrickFrames; ++i)
        Frames.push_back(BrickFrame(Brick.Colour, bArmoured, i));
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Frame : Frames)
        Pointers.push_back(&Frame);
    SSequenceOptions Options;
    Options.FramesPerSecond = 12.f;
    return WriteSequence("Resources/Bricks", std::string("Brick ") + Brick.Name, Pointers, Options);
}

// A chip of a broken brick: a small shard turning a sixth of a turn each frame.
bool WriteChipSequence(const SBrickColour& Brick)
{
    constexpr int kSize = 9, kFrames = 6;
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < kFrames; ++i)
    {
        CContentCanvas Picture(kSize, kSize);
        const double Angle = i * kPi / 3.0, c = std::cos(Angle), s = std::sin(Angle);
        const double Points[4][2] = {{-3.6, -1.4}, {2.4, -2.6}, {3.4, 1.6}, {-1.6, 2.8}};
        agg::path_storage Shard;
        for (int k = 0; k < 4; ++k)
        {
            const double x = kSize / 2.0 + Points[k][0] * c - Points[k][1] * s;
            const double y = kSize / 2.0 + Points[k][0] * s + Points[k][1] * c;
            if (k == 0)
                Shard.move_to(x, y);
            else
                Shard.line_to(x, y);
        }
        Shard.close_polygon();
        Picture.Fill(Shard, [&](double, double y) {
            return Mix(Mix(Brick.Colour, Rgb(255, 255, 255), 0.4f), Mix(Brick.Colour, Rgb(0, 0, 0), 0.3f),
                       static_cast<float>(y / kSize));
        });
        Frames.push_back(std::move(Picture));
    }
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Frame : Frames)
        Pointers.push_back(&Frame);
    SSequenceOptions Options;
    Options.FramesPerSecond = 20.f;
    return WriteSequence("Resources/Bricks", std::string("Chip ") + Brick.Name, Pointers, Options);
}

// The puff where a brick broke: a soft ring of light spreading over the brick's place and fading.
bool WritePopSequence()
{
    constexpr int kWidth = 48, kHeight = 32, kFrames = 8;
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < kFrames; ++i)
    {
        CContentCanvas Picture(kWidth, kHeight);
        const double t = (i + 0.5) / kFrames; // the last frame still shows a trace
        const double Rx = 8.0 + 14.0 * t, Ry = 5.0 + 9.0 * t, Ring = 2.5 + 2.0 * t;
        const int Alpha = static_cast<int>(230 * (1.0 - t * t));
        agg::path_storage Area = Rectangle(0, 0, kWidth, kHeight);
        Picture.Fill(Area, [=](double x, double y) {
            const double dx = (x - kWidth / 2.0) / Rx, dy = (y - kHeight / 2.0) / Ry;
            const double d = (std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(Rx, Ry) / Ring;
            return Rgb(255, 250, 225, static_cast<int>(Alpha * std::max(0.0, 1.0 - d * d)));
        });
        Frames.push_back(std::move(Picture));
    }
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Frame : Frames)
        Pointers.push_back(&Frame);
    SSequenceOptions Options;
    Options.FramesPerSecond = 24.f;
    return WriteSequence("Resources/Bricks", "Brick Pop", Pointers, Options);
}

// The sequence list's none entry: one clear pixel, drawn as it stands.
bool WriteNoneSequence()
{
    const CContentCanvas Clear(1, 1);
    SSequenceOptions Options;
    Options.bCropColour0 = false;
    Options.bRunLength = false;
    Options.bCentreHotSpot = false;
    return WriteSequence("Resources", "!None", {&Clear}, Options);
}

// The break: a short pitched pop falling an octave and a half, over a click of filtered noise.
bool WritePopSound()
{
    SStereo Pop(22050, 0.22);
    CNoise Noise(0x90B);
    CStateVariableFilter Crack;
    Crack.Set(2600.0, Pop.Rate, 0.7);
    double Phase = 0.0;
    for (std::size_t i = 0; i < Pop.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Pop.Rate;
        const double Frequency = 300.0 + 700.0 * std::exp(-t / 0.025);
        Phase += 2.0 * kPi * Frequency / Pop.Rate;
        const double Body = std::sin(Phase) * std::min(1.0, t / 0.002) * std::exp(-t / 0.045);
        Crack.Step(Noise.Next());
        const double Click = Crack.Band * std::exp(-t / 0.006);
        Pop.Add(i, static_cast<float>(0.8 * Body + 0.6 * Click), 0.f);
    }
    FadeOut(Pop, 0.03);
    Master(Pop, 0.8f);
    return WriteWave("Sounds/Pop Brick.wav", Pop, true);
}

// The armour shrugging off a hit: a bright, inharmonic metallic clink.
bool WriteClinkSound()
{
    SStereo Clink(22050, 0.5);
    AddBell(Clink, 0.0, 98, 0.6f, 0.f, 0.06, 3.41, 2.2);
    AddBell(Clink, 0.0, 91, 0.4f, 0.f, 0.09, 1.47, 1.4);
    AddBell(Clink, 0.004, 105, 0.25f, 0.f, 0.03, 2.76, 1.0);
    FadeOut(Clink, 0.08);
    Master(Clink, 0.75f);
    return WriteWave("Sounds/Indestructible Clink.wav", Clink, true);
}

// The sound list's none entry: a moment of silence.
bool WriteNoneSound()
{
    const SStereo Silence(22050, 0.01);
    return WriteWave("Sounds/!None.wav", Silence, true);
}

// An object read from its text form (so every list name in it is looked up as the game will) and written back in
// the engine's own form below the data root.
bool WriteObjectText(const std::string& Text, const std::string& Path)
{
    std::unique_ptr<CObject> pObject(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    if (!pObject)
    {
        std::fprintf(stderr, "Cannot read the object for %s\n", Path.c_str());
        return false;
    }
    return WriteObject(pObject.get(), Path);
}

// A text property line.
std::string Line(const std::string& Name, const std::string& Value)
{
    return Name + "=" + Value + "\r\n";
}

// The chips of a style sheet's break, as the style sheet's or the generator's weighted particle types.
std::string ParticleTypes(const char* Property, const std::vector<std::string>& Chips)
{
    std::string Text = Property + std::string("=Array\r\n{\r\nArray Count=") + std::to_string(Chips.size()) + "\r\n";
    for (const std::string& Chip : Chips)
        Text += "Array Item=CParticleType\r\n{\r\n" + Line("Particle Type", "Bricks/Chip " + Chip) +
                Line("Weight", "10") + "}\r\n";
    return Text + "}\r\n";
}

// The brick's collision box, within its 32 x 18 picture, and its place on the layout grid.
const char* const kCollisionPoly = "-15.75,-8.75,15.75,-8.75,15.75,8.75,-15.75,8.75,-15.75,-8.75";
const char* const kGridPolygon = "-16,-9,16,-9,16,9,-16,9,-16,-9";

std::string StyleSheetText(const char* Class, const SBrickColour& Brick, int Score, const char* Description,
                           const std::string& Extra)
{
    const std::string Sequence = std::string("Bricks/Brick ") + Brick.Name;
    return std::string(Class) + "\r\n{\r\n" + Line("Name", Brick.Display) + Line("Description", Description) +
           Line("Editor Button Sequence", Sequence) + Line("Score", std::to_string(Score)) +
           ParticleTypes("Break Particle Types", {Brick.Name}) + Line("Collision Poly", kCollisionPoly) +
           Line("Grid Polygon", kGridPolygon) + Line("Primary Sequence", Sequence) +
           Line("Destroyed Seq", "Bricks/Brick Pop") + Line("Destroyed Sound", "Pop Brick.wav") +
           Line("Break Particle Gen", "Particles/Brick Chips") + Extra + "}\r\n";
}
} // namespace

bool MakeBricks()
{
    const SBrickColour Colours[] = {
        {"Blue", "Normal", "Normal", Rgb(70, 128, 232)},
        {"Red", "Normal Red", "Normal (Red)", Rgb(222, 72, 64)},
        {"Green", "Normal Green", "Normal (Green)", Rgb(60, 184, 112)},
        {"Gold", "Normal Gold", "Normal (Gold)", Rgb(232, 176, 48)},
    };
    const SBrickColour Armoured = {"Armoured", "Nearly Indestructible", "Nearly Indestructible", Rgb(96, 106, 128)};

    if (!WriteNoneSequence() || !WritePopSequence()) return false;
    for (const SBrickColour& Brick : Colours)
        if (!WriteBrickSequence(Brick, false) || !WriteChipSequence(Brick)) return false;
    if (!WriteBrickSequence(Armoured, true) || !WriteChipSequence(Armoured)) return false;
    if (!WriteNoneSound() || !WritePopSound() || !WriteClinkSound()) return false;

    // The style sheets and records name sequences and sounds: the lists are read from what was written.
    g_SequenceList.Init("Sequences", "Resources", 0);
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");

    std::vector<std::string> AllChips;
    for (const SBrickColour& Brick : Colours)
        AllChips.push_back(Brick.Name);
    AllChips.push_back(Armoured.Name);
    if (!WriteObjectText("CParticleGeneratorInfo\r\n{\r\n" + Line("Particles", "0") + "}\r\n",
                         "Resources/!None.PGen") ||
        !WriteObjectText("CParticleGeneratorInfo\r\n{\r\n" + Line("Particles", "8") + Line("Velocity", "70") +
                             ParticleTypes("Particle Types", AllChips) + "}\r\n",
                         "Resources/Particles/Brick Chips.PGen"))
        return false;
    g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);

    const std::string Folder = "Resources/Brick Style Sheets/";
    // The first style sheet is the none entry: a brick of it shows and sounds nothing and scores nothing.
    if (!WriteObjectText("CBrickStyleSheetNormal\r\n{\r\n" + Line("Name", "None") + Line("Score", "0") +
                             Line("Destroyed Sound", "!None.wav") + "}\r\n",
                         Folder + "!None.BrickStyleSheet"))
        return false;
    for (const SBrickColour& Brick : Colours)
        if (!WriteObjectText(StyleSheetText("CBrickStyleSheetNormal", Brick, 10, "Breaks at the first hit.",
                                            Line("Destroyed Tutorial", "Tutorial/Bricks")),
                             Folder + Brick.Sheet + ".BrickStyleSheet"))
            return false;
    if (!WriteObjectText(StyleSheetText("CBrickStyleSheetNearlyIndestructible", Armoured, 50,
                                        "Shrugs off 24 hits and breaks at the 25th; the round never waits for it.",
                                        Line("Indestructible Sound", "Indestructible Clink.wav") +
                                            Line("Hit Tutorial", "Tutorial/Armoured Bricks")),
                         Folder + Armoured.Sheet + ".BrickStyleSheet"))
        return false;

    // One record of each older brick type, for the conversion into style sheets.
    const std::string Record = Line("Destroyed Seq", "Bricks/Brick Pop") + Line("Destroyed Sound", "Pop Brick.wav") +
                               Line("Break Particle Gen", "Particles/Brick Chips");
    return WriteObjectText("CBrickInfo\r\n{\r\n" + Line("Brick Type", "Normal") +
                               Line("Primary Sequence", "Bricks/Brick Red") + Line("Score Value", "3") + Record +
                               ParticleTypes("Break Particle Types", {"Red"}) + "}\r\n",
                           "Resources/Brick Info/Normal.BrickInfo") &&
           WriteObjectText("CBrickInfo\r\n{\r\n" + Line("Brick Type", "Indestructible") +
                               Line("Primary Sequence", "Bricks/Brick Armoured") + Line("Score Value", "20") + Record +
                               Line("Indestructible Sound", "Indestructible Clink.wav") +
                               ParticleTypes("Break Particle Types", {"Armoured"}) + "}\r\n",
                           "Resources/Brick Info/Indestructible.BrickInfo");
}
