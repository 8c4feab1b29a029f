// Content of the tutorial and the player screens: the tutorial pages with a small picture each, their display
// options with an open and a close sound, and two ships a player may choose.
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"
#include "files/File.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

std::vector<const CContentCanvas*> PointersTo(const std::vector<CContentCanvas>& Frames)
{
    std::vector<const CContentCanvas*> Out;
    for (const CContentCanvas& Frame : Frames)
        Out.push_back(&Frame);
    return Out;
}

// A 96 x 64 card with a rounded frame; Symbol draws the page's motif, pulsing with Phase (0 ... 1).
template <class TSymbol> bool WritePicture(const std::string& Name, SColour Tint, TSymbol Symbol)
{
    const int kFrames = 4;
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < kFrames; ++i)
    {
        const double Phase = 0.5 + 0.5 * std::sin(2.0 * kPi * i / kFrames);
        CContentCanvas Picture(96, 64);
        agg::path_storage Card = RoundedRectangle(1, 1, 95, 63, 8);
        Picture.Fill(Card, [&](double, double y) { return Mix(Tint, Rgb(16, 24, 40), static_cast<float>(y / 64.0)); });
        Picture.Stroke(Card, 1.5, Rgb(230, 235, 245));
        Symbol(Picture, Phase);
        Frames.push_back(std::move(Picture));
    }
    SSequenceOptions Options;
    Options.FramesPerSecond = 6.f;
    return WriteSequence("Resources/Tutorial Art", Name, PointersTo(Frames), Options);
}

void Star(CContentCanvas& Picture, double Phase)
{
    agg::path_storage Shape;
    for (int k = 0; k < 10; ++k)
    {
        const double Radius = (k % 2 ? 9.0 : 22.0) * (0.9 + 0.1 * Phase);
        const double Angle = -kPi / 2 + k * kPi / 5;
        const double x = 48 + Radius * std::cos(Angle), y = 33 + Radius * std::sin(Angle);
        if (k == 0)
            Shape.move_to(x, y);
        else
            Shape.line_to(x, y);
    }
    Shape.close_polygon();
    Picture.Fill(Shape, Rgb(255, 150, 90));
}

void Arrow(CContentCanvas& Picture, double Phase, bool bUp)
{
    const double Lift = 4.0 * Phase * (bUp ? -1.0 : 1.0);
    const double Tip = bUp ? 12.0 : 54.0, Base = bUp ? 34.0 : 32.0, End = bUp ? 54.0 : 12.0;
    agg::path_storage Head;
    Head.move_to(48, Tip + Lift);
    Head.line_to(66, Base + Lift);
    Head.line_to(30, Base + Lift);
    Head.close_polygon();
    Picture.Fill(Head, bUp ? Rgb(250, 110, 90) : Rgb(110, 220, 140));
    agg::path_storage Shaft = Rectangle(42, std::min(Base, End) + Lift, 54, std::max(Base, End) + Lift);
    Picture.Fill(Shaft, bUp ? Rgb(250, 110, 90) : Rgb(110, 220, 140));
}

void Pencil(CContentCanvas& Picture, double Phase, bool bCrossed)
{
    agg::path_storage Body;
    Body.move_to(24, 50);
    Body.line_to(62, 12 + 2 * Phase);
    Body.line_to(70, 20 + 2 * Phase);
    Body.line_to(32, 58);
    Body.close_polygon();
    Picture.Fill(Body, Rgb(250, 210, 80));
    agg::path_storage Point;
    Point.move_to(24, 50);
    Point.line_to(32, 58);
    Point.line_to(20, 62);
    Point.close_polygon();
    Picture.Fill(Point, Rgb(60, 50, 40));
    if (!bCrossed) return;
    agg::path_storage Cross;
    Cross.move_to(20, 14);
    Cross.line_to(76, 56);
    Picture.Stroke(Cross, 5.0, Rgb(230, 60, 60));
}

bool MakeTutorialPictures()
{
    return WritePicture("Starfish", Rgb(40, 90, 150), Star) &&
           WritePicture("Easier", Rgb(40, 110, 80), [](CContentCanvas& P, double t) { Arrow(P, t, false); }) &&
           WritePicture("Harder", Rgb(120, 50, 60), [](CContentCanvas& P, double t) { Arrow(P, t, true); }) &&
           WritePicture("Editor", Rgb(70, 70, 120), [](CContentCanvas& P, double t) { Pencil(P, t, false); }) &&
           WritePicture("Editor Cannot Modify", Rgb(90, 60, 90),
                        [](CContentCanvas& P, double t) { Pencil(P, t, true); });
}

bool WritePage(const std::string& Name, const char* Art, const char* Text)
{
    std::string Body = "CTutorial\r\n{\r\n";
    if (Art) Body += std::string("Art=Tutorial Art/") + Art + "\r\n";
    Body += std::string("Text=") + Text + "\r\n}\r\n";
    return WriteTextFile("Resources/Tutorial/" + Name + ".Tutorial.txt", Body);
}

bool MakePages()
{
    // "!None" sorts first: index 0 is never shown, so it only holds the place.
    return WritePage("!None", nullptr, "") &&
           WritePage("Editor", "Editor",
                     "This is the level editor. Pick a brick on the left, click in the playfield to place it, and "
                     "press Test Play to try your round.") &&
           WritePage("Editor Cannot Modify", "Editor Cannot Modify",
                     "This round belongs to a round set that cannot be changed. Save a copy under a new name to "
                     "edit it.") &&
           WritePage("Starfish", "Starfish",
                     "A starfish! Catch it with your ship before it drifts away: it is worth a bonus.") &&
           WritePage("Suggest Easier Setting", "Easier",
                     "This check point seems hard going. You can choose an easier setting when you start a new "
                     "game.") &&
           WritePage("Suggest Harder Setting", "Harder",
                     "You are doing very well. Try a harder setting next time for more of a challenge.");
}

// A rising two-note chime, and a falling one for closing.
bool WriteChime(const std::string& Path, double FirstNote, double SecondNote)
{
    SStereo Sound(22050, 0.35);
    for (std::size_t i = 0; i < Sound.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Sound.Rate;
        const bool bSecond = t >= 0.12;
        const double Local = bSecond ? t - 0.12 : t;
        const double Frequency = NoteFrequency(bSecond ? SecondNote : FirstNote);
        const double Envelope = std::min(1.0, Local / 0.005) * std::exp(-Local * 14.0);
        const double Wave = std::sin(2.0 * kPi * Frequency * Local) + 0.3 * std::sin(4.0 * kPi * Frequency * Local);
        Sound.Add(i, static_cast<float>(0.3 * Wave * Envelope), 0.f);
    }
    return WriteWave(Path, Sound, true);
}

bool MakeDisplayOptions()
{
    return WriteChime("Sounds/Tutorial/Open.wav", 76, 83) && WriteChime("Sounds/Tutorial/Close.wav", 83, 76) &&
           WriteTextFile("Resources/Tutorial Display Options.Object.txt",
                             "CTutorialDisplayOptions\r\n{\r\nJWindow Skin Theme=Tavolin\r\n"
                             "Horizontal Center Position=400\r\nVertical Center Position=280\r\n"
                             "Maximum Text Width=420\r\nOpen Sound=Tutorial/Open.wav\r\n"
                             "Close Sound=Tutorial/Close.wav\r\n}\r\n");
}

// A dart-shaped ship seen from above, banking over the frames.
bool WriteSelectableShip(const std::string& Name, SColour Hull, SColour Trim)
{
    const int kFrames = 5;
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < kFrames; ++i)
    {
        const double Bank = -1.0 + 2.0 * i / (kFrames - 1);
        CContentCanvas Picture(80, 40);
        agg::path_storage Wings;
        Wings.move_to(40, 8);
        Wings.line_to(76, 26 + 3 * Bank);
        Wings.line_to(40, 20);
        Wings.line_to(4, 26 - 3 * Bank);
        Wings.close_polygon();
        Picture.Fill(Wings, Hull);
        Picture.Stroke(Wings, 1.2, Trim);
        agg::path_storage Body = RoundedRectangle(33, 10, 47, 34, 6);
        Picture.Fill(Body, Mix(Hull, Rgb(255, 255, 255), 0.3f));
        agg::path_storage Canopy = Circle(40 + 2 * Bank, 17, 3.5);
        Picture.Fill(Canopy, Trim);
        Frames.push_back(std::move(Picture));
    }
    SSequenceOptions Options;
    Options.FramesPerSecond = 15.f;
    return WriteSequence("Resources/Player Ship/Selectable Player Ships", Name, PointersTo(Frames), Options);
}
} // namespace

bool MakeTutorial()
{
    return MakeTutorialPictures() && MakePages() && MakeDisplayOptions() &&
           WriteSelectableShip("Azure Dart", Rgb(60, 130, 220), Rgb(240, 220, 90)) &&
           WriteSelectableShip("Ember Dart", Rgb(200, 80, 50), Rgb(250, 240, 220));
}
