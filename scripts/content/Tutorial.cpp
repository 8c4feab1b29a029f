// Content of the tutorial and the player screens: the tutorial pages with a small picture each (the first brick, the
// armour, rings, power-ups, the starfish, the difficulty suggestions, the editor), their display options with an
// open and a close sound, and two ships a player may choose.
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"
#include "files/File.h"
#include "frontend/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The pointers refer to the caller's elements: Frames must outlive the result and must not grow
// while it is in use.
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
        // The four frames get the phases 0.5, 1, 0.5 and 0, so the last leads back into the first
        // and the pulse loops without a jump.
        const double Phase = 0.5 + 0.5 * std::sin(2.0 * kPi * i / kFrames);
        CContentCanvas Picture(96, 64);
        agg::path_storage Card = RoundedRectangle(1, 1, 95, 63, 8);
        Picture.Fill(Card, [&](double, double y) { return Mix(Tint, Rgb(16, 24, 40), static_cast<float>(y / 64.0)); });
        Picture.Stroke(Card, 1.5, Rgb(230, 235, 245));
        // Called after the card is filled and outlined, so the motif lies on top. Any callable
        // taking the canvas and a double will do, which lets plain functions and lambdas share
        // this template.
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
        // Even points are the tips at radius 22, odd ones the notches at 9. Phase scales both
        // between 0.9 and 1, so the star keeps its shape as it pulses.
        const double Radius = (k % 2 ? 9.0 : 22.0) * (0.9 + 0.1 * Phase);
        // Steps of 36 degrees starting at -90, which is straight up because y grows downwards.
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
    // The arrow shifts in the direction it points: by 0 to 4 pixels up, or 0 to 4 down.
    const double Lift = 4.0 * Phase * (bUp ? -1.0 : 1.0);
    // Base is where head and shaft meet and End is the tail. Pointing up they are 34 and 54,
    // pointing down 32 and 12, so the shaft's rectangle below needs min and max to put its top
    // first.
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
    // The blunt end moves by 2 pixels with Phase while the lower corners stay put, so the pencil
    // rocks about its point.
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
    // The stroke across comes last so that it covers the pencil; without bCrossed the picture is
    // complete here.
    if (!bCrossed) return;
    agg::path_storage Cross;
    Cross.move_to(20, 14);
    Cross.line_to(76, 56);
    Picture.Stroke(Cross, 5.0, Rgb(230, 60, 60));
}

void Brick(CContentCanvas& Picture, double Phase, SColour Colour, bool bArmoured)
{
    // Bricks of 32 x 18 as the game draws them, the middle one cracking apart.
    const double Gap = bArmoured ? 0.0 : 3.0 * Phase;
    for (int i = 0; i < 3; ++i)
    {
        const double x = 12 + 25 * i, Shift = i == 1 ? Gap : 0.0;
        // Each brick is two halves meeting at x + 11. With a Shift of 3 the middle one has its
        // left half reaching up and left, to 34 and 21, and its right half lowered by 3 and
        // reaching right to 62.
        agg::path_storage Left = RoundedRectangle(x - Shift, 24 - Shift, x + 11, 42, 2);
        agg::path_storage Right = RoundedRectangle(x + 11, 24 + Shift, x + 22 + Shift, 42 + Shift, 2);
        Picture.Fill(Left, Colour);
        Picture.Fill(Right, Colour);
        Picture.Stroke(Left, 1.0, Mix(Colour, Rgb(255, 255, 255), 0.5f));
        Picture.Stroke(Right, 1.0, Mix(Colour, Rgb(255, 255, 255), 0.5f));
    }
    if (!bArmoured) return;
    // Rivets that glint.
    for (int i = 0; i < 3; ++i)
    {
        // Centred on each brick: 12 + 11 = 23 across, and 33 is midway between 24 and 42. The
        // radius swings between 2 and 3.
        agg::path_storage Rivet = Circle(23 + 25 * i, 33, 2.0 + Phase);
        Picture.Fill(Rivet, Rgb(230, 235, 245));
    }
}

void Ring(CContentCanvas& Picture, double Phase, double x, double y, double Radius)
{
    // The radius given is the largest one; the ring shrinks to 85 per cent of it at Phase 0.
    agg::path_storage Outer = Circle(x, y, Radius * (0.85 + 0.15 * Phase));
    Picture.Stroke(Outer, 3.0, Rgb(250, 210, 90));
}

void Rings(CContentCanvas& Picture, double Phase)
{
    // Odd rings get the opposite phase, so neighbours swell and shrink in turn.
    for (int i = 0; i < 5; ++i)
        Ring(Picture, i % 2 ? 1.0 - Phase : Phase, 16 + 16 * i, 33, 6);
}

void RingsToBall(CContentCanvas& Picture, double Phase)
{
    for (int i = 0; i < 3; ++i)
        Ring(Picture, Phase, 18, 16 + 16 * i, 5);
    // This local name hides the function Arrow for the rest of the body, so that function can't be
    // called below it.
    agg::path_storage Arrow;
    Arrow.move_to(36, 28);
    Arrow.line_to(50, 28);
    Arrow.line_to(50, 22);
    Arrow.line_to(60, 33);
    Arrow.line_to(50, 44);
    Arrow.line_to(50, 38);
    Arrow.line_to(36, 38);
    Arrow.close_polygon();
    Picture.Fill(Arrow, Rgb(230, 235, 245));
    agg::path_storage Ball = Circle(76, 33, 8 + 2 * Phase);
    Picture.Fill(Ball, [](double x, double y) {
        return Mix(Rgb(255, 255, 255), Rgb(90, 150, 240), static_cast<float>(std::hypot(x - 73, y - 30) / 12));
    });
}

void Capsule(CContentCanvas& Picture, double Phase)
{
    // The capsule moves between y = 14 and 24. It is 16 high, so its lower edge gets to 40 at most
    // and stays clear of the ship at 50.
    const double y = 14 + 10 * Phase;
    agg::path_storage Body = RoundedRectangle(30, y, 66, y + 16, 8);
    Picture.Fill(Body, [&](double, double py) {
        return Mix(Rgb(120, 230, 160), Rgb(30, 120, 70), static_cast<float>((py - y) / 16));
    });
    Picture.Stroke(Body, 1.2, Rgb(230, 235, 245));
    agg::path_storage Ship = RoundedRectangle(26, 50, 70, 56, 3);
    Picture.Fill(Ship, Rgb(200, 205, 215));
}

bool MakeTutorialPictures()
{
    // The && chain stops at the first picture that fails; those written before it stay on disk.
    // MakePages refers to these pictures by name, so a renamed picture needs the same change
    // there.
    return WritePicture("Bricks", Rgb(40, 70, 120),
                        [](CContentCanvas& P, double t) { Brick(P, t, Rgb(222, 72, 64), false); }) &&
           WritePicture("Armoured Bricks", Rgb(60, 60, 80),
                        [](CContentCanvas& P, double t) { Brick(P, t, Rgb(96, 106, 128), true); }) &&
           WritePicture("All Rings", Rgb(40, 80, 110), Rings) &&
           WritePicture("Extra Ball From Rings", Rgb(50, 70, 120), RingsToBall) &&
           WritePicture("Power-Up", Rgb(40, 90, 90), Capsule) && WritePicture("Starfish", Rgb(40, 90, 150), Star) &&
           WritePicture("Easier", Rgb(40, 110, 80), [](CContentCanvas& P, double t) { Arrow(P, t, false); }) &&
           WritePicture("Harder", Rgb(120, 50, 60), [](CContentCanvas& P, double t) { Arrow(P, t, true); }) &&
           WritePicture("Editor", Rgb(70, 70, 120), [](CContentCanvas& P, double t) { Pencil(P, t, false); }) &&
           WritePicture("Editor Cannot Modify", Rgb(90, 60, 90),
                        [](CContentCanvas& P, double t) { Pencil(P, t, true); });
}

bool WritePage(const std::string& Name, const char* Art, const char* Text)
{
    // Builds the page as a text object with CRLF line ends. Without Art the whole line is left out
    // rather than written empty, and Text goes in as it stands, on a single line.
    std::string Body = "CTutorial\r\n{\r\n";
    if (Art) Body += std::string("Art=Tutorial Art/") + Art + "\r\n";
    Body += std::string("Text=") + Text + "\r\n}\r\n";
    return WriteTextFile("Resources/Tutorial/" + Name + ".Tutorial.txt", Body);
}

// The first argument names the page and its file, the second the picture. They usually match, but
// "Suggest Easier Setting" uses the picture "Easier" and its counterpart "Harder".
bool MakePages()
{
    // "!None" sorts first: index 0 is never shown, so it only holds the place.
    return WritePage("!None", nullptr, "") &&
           WritePage("Bricks", "Bricks",
                     "You broke your first brick! A round is cleared when every brick it waits for is gone. Steer "
                     "the ship with the mouse to keep the ball in play: where the ball meets the ship decides where "
                     "it goes.") &&
           WritePage("Armoured Bricks", "Armoured Bricks",
                     "Armoured bricks shrug off most hits. The round does not wait for them: clear the others.") &&
           WritePage("All Rings", "All Rings",
                     "Every ring of this round collected! That earns bonus rings and points. Any ball or shot "
                     "passing through a ring picks it up.") &&
           WritePage("Extra Ball From Rings", "Extra Ball From Rings",
                     "Your rings bought an extra Ion Sphere: one more ball to play with. Rings collected over the "
                     "game keep counting towards the next one.") &&
           WritePage("Power-Up", "Power-Up",
                     "You caught a power-up. Capsules fall from power-up bricks: most help (an extra ball, a wider "
                     "ship, a slower ball, a gun), some do not, so watch what falls before you catch it.") &&
           WritePage("Editor", "Editor",
                     "This is the level editor. Choose a brick in the palette on the right, then click in the "
                     "playfield with the right mouse button to place it; the left button selects and moves "
                     "bricks. Press Test Play Round (F6) to try your round.") &&
           WritePage("Editor Cannot Modify", "Editor Cannot Modify",
                     "This round belongs to a round set that cannot be changed. To make rounds of your own, choose "
                     "File > Select/Create Round Set and press New. To build on this round, choose Edit > Edit "
                     "Round Set and press Copy (or Copy All for every round), then open your own set and press "
                     "Paste in that window.") &&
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
        // Time restarts at the second note, so its wave and its envelope both begin at 0 and it
        // sets in without a click.
        const double Local = bSecond ? t - 0.12 : t;
        const double Frequency = NoteFrequency(bSecond ? SecondNote : FirstNote);
        // A rise over 5 milliseconds, then an exponential decay. The first note is down to about
        // 0.19 when the second takes over, and the second to about 0.04 when the sound ends.
        const double Envelope = std::min(1.0, Local / 0.005) * std::exp(-Local * 14.0);
        // The second term is a quieter partial one octave up. The sum stays within 1.3, so after
        // the factor 0.3 a sample stays below 0.4.
        const double Wave = std::sin(2.0 * kPi * Frequency * Local) + 0.3 * std::sin(4.0 * kPi * Frequency * Local);
        Sound.Add(i, static_cast<float>(0.3 * Wave * Envelope), 0.f);
    }
    return WriteWave(Path, Sound, true);
}

bool MakeDisplayOptions()
{
    // The same two notes in opposite order make the pair. The options name the sounds without the
    // "Sounds/" folder they are written to, so a moved file needs its entry changed as well.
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
        // Gives -1, -0.5, 0, 0.5 and 1, with the level ship in the middle frame. The divisor means
        // that kFrames must be at least 2.
        const double Bank = -1.0 + 2.0 * i / (kFrames - 1);
        CContentCanvas Picture(80, 40);
        agg::path_storage Wings;
        Wings.move_to(40, 8);
        // The wing tips move in opposite directions: at Bank 1 the right one is at y = 29 and the
        // left at 23, and at -1 the reverse.
        Wings.line_to(76, 26 + 3 * Bank);
        Wings.line_to(40, 20);
        Wings.line_to(4, 26 - 3 * Bank);
        Wings.close_polygon();
        Picture.Fill(Wings, Hull);
        Picture.Stroke(Wings, 1.2, Trim);
        agg::path_storage Body = RoundedRectangle(33, 10, 47, 34, 6);
        Picture.Fill(Body, Mix(Hull, Rgb(255, 255, 255), 0.3f));
        // The canopy slides up to 2 pixels sideways with the bank and stays within the body, whose
        // sides are at 33 and 47.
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
    // The steps run from left to right and the first failure ends them, so the list of pages is
    // loaded only after the page files have been written.
    if (!MakeTutorialPictures() || !MakePages() || !MakeDisplayOptions() ||
        !WriteSelectableShip("Azure Dart", Rgb(60, 130, 220), Rgb(240, 220, 90)) ||
        !WriteSelectableShip("Ember Dart", Rgb(200, 80, 50), Rgb(250, 240, 220)))
        return false;
    // The style sheets and power-ups written after this name the pages: their choices are read against the list.
    GetTutorialArray()->Init(nullptr, "Resources", 0);
    return true;
}
