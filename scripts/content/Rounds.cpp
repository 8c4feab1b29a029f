// A round's start and end: the plotter that lays the bricks (the general object "Brick Layer" and its four
// sequences), the round and ball sounds, and the pictures of the game-over and completed-game screens with their
// overlay options.
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"

#include "files/File.h"
#include "shell/FrameOverlayOptions.h"

#include <agg_conv_curve.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;

// ---- The plotter ----------------------------------------------------------------------------------------------
// All three gantry parts are drawn centred at x = 320 at the carriage's height: the bar spans the play area, each
// gear sits at its end of a frame as wide as the bar.
constexpr int kGantryWidth = 620;
constexpr int kGearRadius = 11;
constexpr int kGearTeeth = 8;
constexpr int kGearFrames = 6;
// One turn of a tooth's pitch per this many pixels of travel: the gears' "frames per second" is read as that length.
constexpr float kGearTravel = 24.f;
constexpr int kCarriageFrames = 8;

const SColour kSteel = Rgb(150, 170, 186), kSteelDark = Rgb(64, 78, 92), kBrass = Rgb(222, 176, 76);

agg::path_storage Gear(double cx, double cy, double Turn)
{
    agg::path_storage Path;
    const int Points = kGearTeeth * 4;
    for (int i = 0; i < Points; ++i)
    {
        const double Angle = Turn + 2.0 * kPi * i / Points;
        const double r = (i % 4 < 2) ? kGearRadius : kGearRadius - 3.5;
        const double x = cx + std::cos(Angle) * r, y = cy + std::sin(Angle) * r;
        if (i == 0)
            Path.move_to(x, y);
        else
            Path.line_to(x, y);
    }
    Path.close_polygon();
    return Path;
}

bool MakeGears(const char* Name, bool bLeft)
{
    std::vector<CContentCanvas> Frames;
    const int Height = kGearRadius * 2 + 4;
    const double cx = bLeft ? kGearRadius + 2 : kGantryWidth - kGearRadius - 2, cy = Height / 2.0;
    for (int f = 0; f < kGearFrames; ++f)
    {
        CContentCanvas Picture(kGantryWidth, Height);
        // Left and right turn opposite ways as the bar travels.
        const double Turn = (bLeft ? 1.0 : -1.0) * (2.0 * kPi / kGearTeeth) * f / kGearFrames;
        agg::path_storage Wheel = Gear(cx, cy, Turn);
        Picture.Fill(Wheel, [&](double, double y) {
            return Mix(Mix(kBrass, Rgb(255, 240, 190), 0.4f), kBrass,
                       static_cast<float>((y - cy + kGearRadius) / Height));
        });
        Picture.Stroke(Wheel, 1.0, Mix(kBrass, Rgb(0, 0, 0), 0.5f));
        agg::path_storage Hub = Circle(cx, cy, 3.5);
        Picture.Fill(Hub, kSteelDark);
        Frames.push_back(std::move(Picture));
    }
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Picture : Frames)
        Pointers.push_back(&Picture);
    SSequenceOptions Options;
    Options.FramesPerSecond = kGearTravel;
    return WriteSequence("Resources/Brick Layer", Name, Pointers, Options);
}

bool MakeBar()
{
    CContentCanvas Picture(kGantryWidth, 8);
    agg::path_storage Rail = RoundedRectangle(kGearRadius, 1, kGantryWidth - kGearRadius, 7, 2.5);
    Picture.Fill(Rail, [](double, double y) { return Mix(Rgb(210, 224, 234), kSteelDark, static_cast<float>(y / 8)); });
    // Rivets along the rail.
    for (int x = 30; x < kGantryWidth - 20; x += 40)
    {
        agg::path_storage Rivet = Circle(x, 4, 1.3);
        Picture.Fill(Rivet, kSteelDark);
    }
    SSequenceOptions Options;
    Options.FramesPerSecond = 1.f;
    return WriteSequence("Resources/Brick Layer", "Bar", {&Picture}, Options);
}

// The carriage lowers a clamp onto the brick: frame 0 retracted, the last frame a brick set (a flash at the clamp).
bool MakeCarriage()
{
    // As wide as a brick, so that the clamp covers the brick it sets.
    std::vector<CContentCanvas> Frames;
    const int Width = 76, Height = 64;
    for (int f = 0; f < kCarriageFrames; ++f)
    {
        const double t = static_cast<double>(f) / (kCarriageFrames - 1);
        CContentCanvas Picture(Width, Height);
        agg::path_storage Body = RoundedRectangle(18, 4, 58, 24, 5);
        Picture.Fill(Body,
                     [](double, double y) { return Mix(Rgb(210, 222, 232), kSteel, static_cast<float>(y / 24)); });
        Picture.Stroke(Body, 1.2, kSteelDark);
        const double Reach = 24 + 16 * t;
        for (const double x : {26.0, 46.0})
        {
            agg::path_storage Arm = Rectangle(x, 24, x + 4, Reach);
            Picture.Fill(Arm, kSteelDark);
        }
        agg::path_storage Clamp = RoundedRectangle(4, Reach, 72, Reach + 6, 3);
        Picture.Fill(Clamp,
                     [](double, double y) { return Mix(Rgb(255, 226, 140), kBrass, static_cast<float>(y / 64)); });
        Picture.Stroke(Clamp, 1.0, Mix(kBrass, Rgb(0, 0, 0), 0.5f));
        if (f == kCarriageFrames - 1)
        {
            agg::path_storage Flash = RoundedRectangle(2, Reach - 4, 74, Reach + 12, 8);
            Picture.Fill(Flash, [&](double x, double y) {
                const double d = std::fmin(1.0, std::hypot((x - 38) / 36.0, (y - Reach - 3) / 8.0));
                return Rgb(255, 246, 200, static_cast<int>(150 * (1.0 - d)));
            });
        }
        agg::path_storage Lamp = Circle(38, 13, 3);
        Picture.Fill(Lamp, Rgb(120, 230, 255));
        Frames.push_back(std::move(Picture));
    }
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Picture : Frames)
        Pointers.push_back(&Picture);
    SSequenceOptions Options;
    // Setting a brick takes the sequence's length: half a second at the machine's first speed.
    Options.FramesPerSecond = 16.f;
    return WriteSequence("Resources/Brick Layer", "Carriage", Pointers, Options);
}

bool WriteText(const char* Path, const char* Text)
{
    CFile File;
    const int Length = static_cast<int>(std::strlen(Text));
    if (!File.Open(Path, CFile::modeCreateFolders | CFile::modeCreate | CFile::modeWrite) ||
        File.Write(Text, Length) != Length || !File.Close())
    {
        std::fprintf(stderr, "Cannot write %s\n", Path);
        return false;
    }
    return true;
}

// ---- Sounds ---------------------------------------------------------------------------------------------------
bool MakeSounds()
{
    // A ball lost: a bell sliding down a fifth.
    SStereo LostBall(kRate, 0.9);
    AddBell(LostBall, 0.0, 72, 0.6f, 0.f, 0.3, 1.0, 2.5);
    AddBell(LostBall, 0.16, 65, 0.6f, 0.f, 0.5, 1.0, 2.5);
    AddBass(LostBall, 0.16, 0.5, 41, 0.5f);
    FadeOut(LostBall, 0.3);
    Master(LostBall, 0.8f);

    // Game over: three falling minor notes and a low chord.
    SStereo GameOver(kRate, 2.6);
    const int Falling[3] = {69, 65, 62};
    for (int i = 0; i < 3; ++i)
        AddBell(GameOver, 0.3 * i, Falling[i], 0.5f, 0.f, 0.6, 2.0, 1.2);
    for (int Note : {50, 53, 57})
        AddPadNote(GameOver, 0.9, 1.2, Note, 0.45f, 0.f);
    AddBass(GameOver, 0.9, 1.2, 38, 0.5f);
    AddReverb(GameOver, 0.7f, 0.5f, 0.8f, false);
    FadeOut(GameOver, 0.6);
    Master(GameOver, 0.8f);

    // A round starts: a quick rising arpeggio.
    SStereo StartRound(kRate, 1.0);
    const int Rising[4] = {67, 71, 74, 79};
    for (int i = 0; i < 4; ++i)
        AddBell(StartRound, 0.07 * i, Rising[i], 0.45f, -0.3f + 0.2f * i, 0.3, 2.0, 1.4);
    AddReverb(StartRound, 0.5f, 0.5f, 0.6f, false);
    FadeOut(StartRound, 0.3);
    Master(StartRound, 0.8f);

    // The ball comes into play: one bright ping.
    SStereo BallInPlay(kRate, 0.5);
    AddBell(BallInPlay, 0.0, 84, 0.6f, 0.f, 0.2, 3.5, 1.0);
    FadeOut(BallInPlay, 0.2);
    Master(BallInPlay, 0.75f);

    // Points cashed in: a two-note coin.
    SStereo Score(kRate, 0.4);
    AddBell(Score, 0.0, 83, 0.5f, 0.f, 0.08, 2.0, 0.8);
    AddBell(Score, 0.06, 88, 0.5f, 0.f, 0.2, 2.0, 0.8);
    FadeOut(Score, 0.12);
    Master(Score, 0.75f);

    // A round cleared: a little fanfare ending on a major chord.
    SStereo Ending(kRate, 2.8);
    const int Fanfare[5] = {60, 64, 67, 72, 76};
    for (int i = 0; i < 5; ++i)
        AddBell(Ending, 0.12 * i, Fanfare[i], 0.45f, -0.4f + 0.2f * i, 0.35, 2.0, 1.3);
    for (int Note : {72, 76, 79, 84})
        AddBell(Ending, 0.7, Note, 0.38f, Note == 79 ? 0.3f : -0.2f, 1.2, 3.5, 1.0);
    for (int Note : {48, 55, 64})
        AddPadNote(Ending, 0.6, 1.4, Note, 0.4f, 0.f);
    AddBass(Ending, 0.7, 1.4, 36, 0.55f);
    AddReverb(Ending, 0.8f, 0.4f, 1.0f, false);
    FadeOut(Ending, 0.7);
    Master(Ending, 0.85f);

    // A brick set: a short filtered knock with a low body. The brick layers set their bricks one after another, the
    // main menu's every minute, so the knock is a tick under the music bed rather than an event of its own.
    SStereo Placed(kRate, 0.18);
    CNoise Noise(0x5EB1C0);
    CStateVariableFilter Knock;
    Knock.Set(900.0, kRate, 0.6);
    for (std::size_t i = 0; i < Placed.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        Knock.Step(Noise.Next() * static_cast<float>(std::exp(-t * 60.0)));
        const float Body = static_cast<float>(std::sin(2.0 * kPi * 140.0 * t) * std::exp(-t * 30.0));
        Placed.Add(i, Knock.Band * 1.5f + Body * 0.6f, 0.f);
    }
    Master(Placed, 0.015f);

    return WriteWave("Sounds/Lost Ball.WAV", LostBall, true) && WriteWave("Sounds/Game Over.WAV", GameOver, true) &&
           WriteWave("Sounds/Start Round.wav", StartRound, true) &&
           WriteWave("Sounds/Ball In Play.wav", BallInPlay, true) && WriteWave("Sounds/Score.wav", Score, true) &&
           WriteWave("Sounds/Level Ending Tune.WAV", Ending, false) &&
           WriteWave("Sounds/Brick Placed.WAV", Placed, true);
}

// ---- Pictures -------------------------------------------------------------------------------------------------
void DrawDeepWater(CContentCanvas& Picture, const SColour& Top, const SColour& Bottom)
{
    const double Height = Picture.Height();
    Picture.Paint([&](double, double y) { return Mix(Top, Bottom, static_cast<float>(y / Height)); });
}

// Text centred on x with its baseline at y, filled by a vertical gradient with a dark outline.
bool DrawCentredText(CContentCanvas& Picture, const std::string& Face, const std::string& Text, double Size, double x,
                     double y, const SColour& Upper, const SColour& Lower)
{
    CGlyphPaths Glyphs;
    if (!Glyphs.Open(Face, Size)) return false;
    agg::path_storage Path;
    Glyphs.Append(Path, Text, x - Glyphs.Measure(Text, Size * 0.04) / 2.0, y, Size * 0.04);
    agg::conv_curve<agg::path_storage> Curves(Path);
    CContentCanvas Shadow(Picture.Width(), Picture.Height());
    Shadow.Fill(Curves, Rgb(0, 0, 0, 200));
    Shadow.Blur(4);
    Picture.DrawOver(Shadow, 2, 3);
    Picture.Fill(Curves, [&](double, double py) {
        return Mix(Upper, Lower, static_cast<float>(std::fmin(1.0, std::fmax(0.0, (py - (y - Size)) / Size))));
    });
    return true;
}

bool WriteOverlayOptions(const std::string& Path)
{
    CFrameOverlayOptions Overlay;
    Overlay.SetPropertiesToDefaults();
    return WriteObject(&Overlay, Path);
}

bool MakeGameOver(const std::string& Face)
{
    CContentCanvas Picture(360, 96);
    agg::path_storage Plate = RoundedRectangle(2, 2, 358, 94, 14);
    Picture.Fill(Plate,
                 [](double, double y) { return Mix(Rgb(40, 16, 30), Rgb(12, 6, 14), static_cast<float>(y / 96)); });
    Picture.Stroke(Plate, 2.0, Rgb(220, 90, 90));
    if (!DrawCentredText(Picture, Face, "GAME OVER", 42, 180, 64, Rgb(255, 200, 180), Rgb(220, 60, 60))) return false;
    SFrameOptions Options;
    return WriteFrame("Resources/Game Over", Picture, Options) && WriteOverlayOptions("Resources/Game Over.FOO");
}

// A cup with two handles on a stepped base, lit from the left.
void DrawTrophy(CContentCanvas& Picture, double cx, double Top)
{
    auto Gold = [&](double x, double) {
        const float Light = static_cast<float>(std::fmax(0.0, std::fmin(1.0, 0.5 - (x - cx) / 140.0)));
        return Mix(Rgb(170, 110, 20), Rgb(255, 236, 150), Light);
    };
    agg::path_storage Cup;
    Cup.move_to(cx - 70, Top);
    Cup.line_to(cx + 70, Top);
    Cup.curve3(cx + 66, Top + 110, cx + 12, Top + 140);
    Cup.line_to(cx + 10, Top + 190);
    Cup.line_to(cx - 10, Top + 190);
    Cup.line_to(cx - 12, Top + 140);
    Cup.curve3(cx - 66, Top + 110, cx - 70, Top);
    Cup.close_polygon();
    agg::conv_curve<agg::path_storage> CupCurves(Cup);
    for (const double Side : {-1.0, 1.0})
    {
        agg::path_storage Handle;
        Handle.move_to(cx + Side * 66, Top + 20);
        Handle.curve3(cx + Side * 120, Top + 20, cx + Side * 56, Top + 100);
        agg::conv_curve<agg::path_storage> HandleCurves(Handle);
        agg::path_storage Stroked;
        Stroked.concat_path(HandleCurves);
        Picture.Stroke(Stroked, 9.0, Rgb(200, 140, 40));
    }
    Picture.Fill(CupCurves, Gold);
    agg::path_storage Base1 = RoundedRectangle(cx - 48, Top + 190, cx + 48, Top + 206, 3);
    Picture.Fill(Base1, Gold);
    agg::path_storage Base2 = RoundedRectangle(cx - 64, Top + 206, cx + 64, Top + 228, 4);
    Picture.Fill(Base2, Rgb(60, 40, 30));
    agg::path_storage Shine = RoundedRectangle(cx - 48, Top + 12, cx - 34, Top + 90, 7);
    Picture.Fill(Shine, Rgb(255, 255, 255, 70));
}

bool MakeCompletedScreens(const std::string& Face)
{
    CContentCanvas Won(800, 600);
    DrawDeepWater(Won, Rgb(10, 40, 82), Rgb(2, 10, 26));
    for (int i = 0; i < 14; ++i)
    {
        // Rays behind the cup.
        const double a0 = 2.0 * kPi * i / 14, a1 = a0 + kPi / 28;
        agg::path_storage Ray;
        Ray.move_to(400, 250);
        Ray.line_to(400 + std::cos(a0) * 700, 250 + std::sin(a0) * 700);
        Ray.line_to(400 + std::cos(a1) * 700, 250 + std::sin(a1) * 700);
        Ray.close_polygon();
        Won.Fill(Ray, Rgb(140, 200, 255, 22));
    }
    DrawTrophy(Won, 400, 120);
    if (!DrawCentredText(Won, Face, "ROUND PACK COMPLETE", 44, 400, 90, Rgb(255, 244, 200), Rgb(240, 170, 60)))
        return false;

    CContentCanvas Generic(800, 600);
    DrawDeepWater(Generic, Rgb(8, 36, 70), Rgb(2, 8, 20));
    if (!DrawCentredText(Generic, Face, "CONGRATULATIONS", 52, 400, 200, Rgb(220, 244, 255), Rgb(90, 180, 240)))
        return false;
    if (!DrawCentredText(Generic, Face, "Every round cleared", 28, 400, 260, Rgb(200, 230, 250), Rgb(140, 190, 230)))
        return false;

    SFrameOptions Options;
    // Full-screen pictures drawn whole: black is part of them.
    Options.bRunLength = false;
    Options.bCropColour0 = false;
    return WriteFrame("Resources/Completed Game", Won, Options) &&
           WriteOverlayOptions("Resources/Completed Game.FOO") &&
           WriteFrame("Resources/Completed Generic", Generic, Options) &&
           WriteOverlayOptions("Resources/Completed Generic.FOO");
}
} // namespace

bool MakeRoundContent(const std::string& TitleFace)
{
    return MakeGears("Left Gears", true) && MakeGears("Right Gears", false) && MakeBar() && MakeCarriage() &&
           WriteText("Resources/Brick Layer.Object.txt", "CBrickLayerGantryPloter\r\n{\r\n}\r\n") && MakeSounds() &&
           MakeGameOver(TitleFace) && MakeCompletedScreens(TitleFace);
}
