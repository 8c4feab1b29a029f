// The remaining brick kinds' content: looks of the detonator, optional, marker, power-up, rail, shredder, speed
// changer, splitter, star-fish goal, switch, teleporter and trapped-ball bricks; the star fish pictures; their sounds;
// one style sheet of each kind, with the "Ball Accelerator" and "Ball Decelerator" speed changers; and a round of them.
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"

#include "bricks/BrickStarfish.h"
#include "files/File.h"
#include "frames/Sequence.h"
#include "game/BrickStyleSheet.h"
#include "rounds/BrickLayout.h"
#include "sound/SoundList.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// The brick pictures' size in pixels. kGridPolygon spans the same 32 by 18, from -16 to 16 and
// from -9 to 9, so a change here has to be carried into both polygon strings by hand.
constexpr int kW = 32, kH = 18;
const char* const kFolder = "Resources/More Bricks";
const char* const kSequences = "More Bricks/";
// A closed outline: the first corner is repeated at the end. It lies 0.25 inside kGridPolygon on
// each side, so it is 31.5 by 17.5 and bricks in neighbouring grid cells keep a gap of 0.5 between
// their collision shapes.
const char* const kCollisionPoly = "-15.75,-8.75,15.75,-8.75,15.75,8.75,-15.75,8.75,-15.75,-8.75";
const char* const kGridPolygon = "-16,-9,16,-9,16,9,-16,9,-16,-9";

// Paints a full-size dark rim first and then a smaller face over it, so what remains visible of
// the rim is a border 1.3 wide. Call it before drawing any detail, since it covers nearly the
// whole canvas.
void DrawBody(CContentCanvas& Picture, const SColour& Colour, int Width, int Height)
{
    agg::path_storage Rim = RoundedRectangle(0.5, 0.5, Width - 0.5, Height - 0.5, 3.0);
    Picture.Fill(Rim, Mix(Colour, Rgb(0, 0, 0), 0.45f));
    agg::path_storage Face = RoundedRectangle(1.8, 1.8, Width - 1.8, Height - 1.8, 2.2);
    const SColour Light = Mix(Colour, Rgb(255, 255, 255), 0.35f);
    // The shade depends on y alone, so each row has one colour. Since y is a double, the division
    // by Height keeps its fraction.
    Picture.Fill(Face, [&](double, double y) { return Mix(Light, Colour, static_cast<float>(y / Height)); });
}

// Gives the position in a loop, from 0 up to but not including 1: with 8 frames, frame 2 gives
// 0.25 and the last frame gives 0.875. Stopping short of 1 keeps a periodic picture from showing
// its first frame twice when it loops. Frames must not be 0, and the cast has to come before the
// division or the result would be cut to 0.
double Phase(int Frame, int Frames)
{
    return static_cast<double>(Frame) / Frames;
}

// A five-armed star of outer radius R around (x, y), turned by Turn radians.
agg::path_storage Star(double x, double y, double R, double Turn)
{
    agg::path_storage Path;
    // Ten corners stand 36 degrees apart, even ones at R and odd ones at 0.45 R, which makes five
    // arms. With Turn 0 the quarter turn taken off puts the first corner at (x, y - R).
    for (int i = 0; i < 10; ++i)
    {
        const double a = Turn + kPi * i / 5.0 - kPi / 2.0;
        const double r = i % 2 ? R * 0.45 : R;
        if (i == 0)
            Path.move_to(x + r * std::cos(a), y + r * std::sin(a));
        else
            Path.line_to(x + r * std::cos(a), y + r * std::sin(a));
    }
    Path.close_polygon();
    return Path;
}

// One row describes a whole animation for WriteLook. Several Draw functions use fixed centres and
// sizes, so Width and Height must suit the function they are paired with.
struct SLook
{
    const char* Name;
    int Frames;
    float Rate;
    int Width, Height;
    // A plain function pointer cannot carry extra arguments. That is why looks that differ just in
    // colour, radius or direction have small wrappers such as DrawEntrance and DrawStarfishBig.
    void (*Draw)(CContentCanvas&, int Frame, int Frames);
};

void DrawOnOff(CContentCanvas& P, int, int)
{
    DrawBody(P, Rgb(90, 90, 100), kW, kH);
    agg::path_storage Lamp = Circle(kW / 2.0, kH / 2.0, 4.0);
    P.Fill(Lamp, Rgb(60, 20, 20));
}

void DrawOnOffActive(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(90, 90, 100), kW, kH);
    // Turns the sine's -1 to 1 into 0 to 1. Over 8 frames the halo's alpha starts at 130, peaks at
    // 200 in frame 2 and falls to 60 in frame 6, so it stays visible throughout.
    const float Glow = static_cast<float>(0.5 + 0.5 * std::sin(2 * kPi * Phase(i, n)));
    agg::path_storage Halo = Circle(kW / 2.0, kH / 2.0, 6.5);
    P.Fill(Halo, Rgb(255, 80, 40, static_cast<int>(60 + 140 * Glow)));
    // The lamp goes on after the halo so that the glow shows around it and not over it. It has the
    // place and radius of the lamp in DrawOnOff, so the brick does not seem to shift when it turns
    // on.
    agg::path_storage Lamp = Circle(kW / 2.0, kH / 2.0, 4.0);
    P.Fill(Lamp, Rgb(255, 200, 120));
}

void DrawOptional(CContentCanvas& P, int, int)
{
    DrawBody(P, Rgb(150, 190, 150), kW, kH);
    agg::path_storage Dot = Circle(kW / 2.0, kH / 2.0, 2.0);
    P.Fill(Dot, Rgb(255, 255, 255, 160));
}

// Unlike the brick looks this draws no body, just a ring and an upright bar centred on (8, 8) for
// the 17 by 17 canvas given in MakeMoreBricks.
void DrawMarker(CContentCanvas& P, int, int)
{
    agg::path_storage Ring = Circle(8.0, 8.0, 6.0);
    P.Stroke(Ring, 1.5, Rgb(255, 0, 255));
    agg::path_storage Cross = Rectangle(7.5, 1.0, 8.5, 15.0);
    P.Fill(Cross, Rgb(255, 0, 255));
}

void DrawPowerUp(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(70, 120, 220), kW, kH);
    const float Glow = static_cast<float>(0.5 + 0.5 * std::sin(2 * kPi * Phase(i, n)));
    agg::path_storage Gem = Star(kW / 2.0, kH / 2.0, 6.0, 0.0);
    // The pulse is scaled by 0.6, so the mixing weight runs from 0 to 0.6 and the gem keeps some
    // of its yellow even at its brightest.
    P.Fill(Gem, Mix(Rgb(255, 220, 60), Rgb(255, 255, 255), Glow * 0.6f));
}

void DrawRail(CContentCanvas& P, int, int)
{
    DrawBody(P, Rgb(150, 120, 80), kW, kH);
    agg::path_storage Bar = Rectangle(3, kH / 2.0 - 1, kW - 3, kH / 2.0 + 1);
    P.Fill(Bar, Rgb(230, 230, 235));
}

void DrawRailMoving(CContentCanvas& P, int i, int n)
{
    DrawRail(P, i, n);
    // With the 6 frames used for this look the spark moves 4 pixels a frame, from x = 4 to x = 24,
    // and then starts again at the left.
    const double x = 4 + (kW - 8) * Phase(i, n);
    agg::path_storage Spark = Circle(x, kH / 2.0, 2.5);
    P.Fill(Spark, Rgb(255, 240, 160));
}

void DrawShredder(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(70, 70, 70), kW, kH);
    for (int k = 0; k < 4; ++k)
    {
        // Each tooth swings 3 pixels either way around its own base, a quarter of a cycle ahead of
        // the tooth before it. In frame 0 the four stand at 4, 15, 20 and 25, so they move in a
        // wave and not as one block.
        const double x = 4 + k * 8 + 3 * std::sin(2 * kPi * (Phase(i, n) + k * 0.25));
        agg::path_storage Tooth = Rectangle(x, 4, x + 3, kH - 4);
        P.Fill(Tooth, Rgb(200, 200, 210));
    }
}

// Shared by both speed changers. The fixed centre (11, 11) and radius 9.5 leave 1.5 pixels around
// the disc on their 22 by 22 canvas.
void DrawSpeed(CContentCanvas& P, int i, int n, const SColour& Colour, bool bFaster)
{
    agg::path_storage Disc = Circle(11.0, 11.0, 9.5);
    P.Fill(Disc, WithAlpha(Colour, 0.8f));
    for (int k = 0; k < 2; ++k)
    {
        // bFaster flips the travel here and the chevron's tip below, so the arrows point the way
        // they move. Halfway through the loop the faster one has a shift of 2.5, with chevrons at
        // x = 8.5 and 14.5.
        const double Shift = 5.0 * Phase(i, n) * (bFaster ? 1 : -1);
        const double x = 6 + k * 6 + Shift;
        agg::path_storage Chevron;
        Chevron.move_to(x, 6);
        Chevron.line_to(x + (bFaster ? 4 : -4), 11);
        Chevron.line_to(x, 16);
        P.Stroke(Chevron, 1.6, Rgb(255, 255, 255));
    }
}

void DrawAccelerator(CContentCanvas& P, int i, int n)
{
    DrawSpeed(P, i, n, Rgb(60, 200, 90), true);
}

void DrawDecelerator(CContentCanvas& P, int i, int n)
{
    DrawSpeed(P, i, n, Rgb(220, 90, 60), false);
}

// The 80 by 44 here and in DrawSplitting repeats the canvas size in MakeMoreBricks; the seam is
// centred on x = 40. Change all of them together.
void DrawSplitter(CContentCanvas& P, int, int)
{
    DrawBody(P, Rgb(160, 90, 170), 80, 44);
    agg::path_storage Seam = Rectangle(39.5, 4, 40.5, 40);
    P.Fill(Seam, Rgb(60, 20, 70));
}

void DrawSplitting(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(160, 90, 170), 80, 44);
    // Half the width of the opening. Over 8 frames it grows from 1 to 6.25, so the seam widens
    // from 2 to 12.5 pixels about the middle.
    const double Gap = 1 + 6 * Phase(i, n);
    agg::path_storage Seam = Rectangle(40 - Gap, 2, 40 + Gap, 42);
    P.Fill(Seam, Rgb(20, 10, 25));
}

void DrawGoal(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(40, 120, 150), kW, kH);
    // The ring breathes between radius 4.7 and 6.3. With its stroke it still stays within the 9
    // pixels from the centre to the brick's upper and lower edges.
    agg::path_storage Ring = Circle(kW / 2.0, kH / 2.0, 5.5 + 0.8 * std::sin(2 * kPi * Phase(i, n)));
    P.Stroke(Ring, 1.3, Rgb(255, 170, 60));
}

void DrawStarfish(CContentCanvas& P, int i, int n, double Radius)
{
    // Leaves a margin of 1.5 around the star for its outline and puts it in the middle of a canvas
    // 2 * (Radius + 1.5) wide. Radii 7, 5 and 2.5 therefore go with the 17, 13 and 8 pixel
    // canvases in MakeMoreBricks; a new radius needs a new canvas size.
    const double c = Radius + 1.5;
    // A whole loop turns the star by just a fifth of a circle. Since it looks the same after each
    // fifth, the last frame runs on into the first without a jump; with 10 frames a step is 7.2
    // degrees.
    agg::path_storage Body = Star(c, c, Radius, 2 * kPi * Phase(i, n) / 5.0);
    P.Fill(Body, Rgb(255, 140, 60));
    P.Stroke(Body, 0.8, Rgb(140, 50, 20));
}

void DrawStarfishBig(CContentCanvas& P, int i, int n)
{
    DrawStarfish(P, i, n, 7.0);
}

void DrawStarfishBall(CContentCanvas& P, int i, int n)
{
    DrawStarfish(P, i, n, 5.0);
}

void DrawStarfishSmall(CContentCanvas& P, int i, int n)
{
    DrawStarfish(P, i, n, 2.5);
}

void DrawSwitch(CContentCanvas& P, int, int)
{
    DrawBody(P, Rgb(110, 110, 130), kW, kH);
    agg::path_storage Lever = Rectangle(10, 5, 14, kH - 5);
    P.Fill(Lever, Rgb(230, 230, 240));
}

void DrawSwitching(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(110, 110, 130), kW, kH);
    // Starts exactly where DrawSwitch leaves its lever, at x = 10, and moves one pixel a frame
    // over the 8 frames, ending at 17.
    const double x = 10 + 8 * Phase(i, n);
    agg::path_storage Lever = Rectangle(x, 5, x + 4, kH - 5);
    P.Fill(Lever, Rgb(255, 230, 120));
}

void DrawTeleporter(CContentCanvas& P, int i, int n, const SColour& Colour)
{
    // Works from the outermost ring inwards. The rings pulse a third of a cycle apart around radii
    // 9, 6 and 3, and their alpha falls from 1.0 through 0.8 to 0.6 towards the centre.
    for (int k = 3; k >= 1; --k)
    {
        const double r = 3.0 * k + 1.5 * std::sin(2 * kPi * (Phase(i, n) + k / 3.0));
        agg::path_storage Ring = Circle(11.0, 20.0, r > 1 ? r : 1);
        P.Stroke(Ring, 1.2, WithAlpha(Colour, 0.4f + 0.2f * k));
    }
}

void DrawEntrance(CContentCanvas& P, int i, int n)
{
    DrawTeleporter(P, i, n, Rgb(80, 160, 255));
}

void DrawExit(CContentCanvas& P, int i, int n)
{
    DrawTeleporter(P, i, n, Rgb(255, 200, 80));
}

void DrawExitFlash(CContentCanvas& P, int i, int n)
{
    // Grows and fades at once: over 8 frames the radius goes from 3 to 10 while the alpha drops
    // from 230 to 28. The centre matches that of the rings in DrawTeleporter, so the flash opens
    // from their middle.
    agg::path_storage Flash = Circle(11.0, 20.0, 3 + 8 * Phase(i, n));
    P.Fill(Flash, Rgb(255, 255, 220, static_cast<int>(230 * (1.0 - Phase(i, n)))));
}

void DrawTrapped(CContentCanvas& P, int, int)
{
    agg::path_storage Cage = RoundedRectangle(1, 1, 23, 23, 3);
    P.Stroke(Cage, 1.5, Rgb(180, 180, 190));
    agg::path_storage Ball = Circle(12, 12, 5);
    P.Fill(Ball, Rgb(230, 230, 255));
}

// Draws every frame of a look on its own canvas and hands them to WriteSequence in frame order.
// The result is that call's success, which the callers use to stop early.
bool WriteLook(const std::string& Folder, const SLook& Look)
{
    std::vector<CContentCanvas> Pictures;
    for (int i = 0; i < Look.Frames; ++i)
    {
        Pictures.emplace_back(Look.Width, Look.Height);
        Look.Draw(Pictures.back(), i, Look.Frames);
    }
    // The pointers are gathered in a second pass because emplace_back may move the canvases to new
    // storage while the vector grows. Pointers taken during the first loop could be left dangling.
    // Pictures must stay unchanged until WriteSequence returns.
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Picture : Pictures)
        Pointers.push_back(&Picture);
    SSequenceOptions Options;
    Options.FramesPerSecond = Look.Rate;
    return WriteSequence(Folder, Look.Name, Pointers, Options);
}

// Starts the notes Gap seconds apart and lets them overlap in one buffer. The length grows with
// the number of notes: two notes with a gap of 0.05 give 0.35 seconds, so the second starts at
// 0.05 and has 0.3 seconds left to ring.
bool WriteBell(const std::string& Path, std::initializer_list<double> Notes, double Gap, double Ratio, double Index)
{
    SStereo Sound(22050, 0.25 + Gap * static_cast<double>(Notes.size()));
    double Start = 0.0;
    for (double Note : Notes)
    {
        AddBell(Sound, Start, Note, 0.6f, 0.f, 0.12, Ratio, Index);
        Start += Gap;
    }
    FadeOut(Sound, 0.05);
    Master(Sound, 0.7f);
    return WriteWave(Path, Sound, true);
}

// Glides from one frequency to the other by equal ratios in equal times, so it works upwards and
// downwards alike. From and To must both be above 0 for the power to make sense, and Seconds must
// be above 0 as it is divided by.
bool WriteSweep(const std::string& Path, double From, double To, double Seconds)
{
    SStereo Sweep(22050, Seconds);
    double PhaseNow = 0.0;
    for (std::size_t i = 0; i < Sweep.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Sweep.Rate;
        // The phase is summed sample by sample so that the wave stays continuous while its
        // frequency changes. For 300 to 1800 over 0.3 seconds the frequency at 0.15 seconds is
        // about 735, the geometric middle and not 1050.
        PhaseNow += 2.0 * kPi * From * std::pow(To / From, t / Seconds) / Sweep.Rate;
        // The second sine is the volume curve: zero at the start, full halfway and back near zero
        // at the end, which avoids clicks at either edge.
        Sweep.Add(i, static_cast<float>(0.5 * std::sin(PhaseNow) * std::sin(kPi * t / Seconds)), 0.f);
    }
    Master(Sweep, 0.6f);
    return WriteWave(Path, Sweep, true);
}

// Builds one property line of a style sheet. Nothing is escaped, so a line break within Value
// would split the property in two.
std::string Line(const std::string& Name, const std::string& Value)
{
    return Name + "=" + Value + "\r\n";
}

// Gives a sequence's name relative to Resources. kSequences has to match the folder in kFolder, or
// the style sheets would name pictures that WriteLook put elsewhere. Loop variables called Look
// hide this function inside MakeMoreBricks.
std::string Look(const char* Name)
{
    return std::string(kSequences) + Name;
}

// Opens the object's brace and leaves it open so that callers can add their own properties. Each
// caller has to finish the text with a closing brace line.
std::string Header(const char* Class, const char* Display, const char* Description, const char* Sequence, int Score)
{
    return std::string(Class) + "\r\n{\r\n" + Line("Name", Display) + Line("Description", Description) +
           Line("Editor Button Sequence", Look(Sequence)) + Line("Score", std::to_string(Score));
}

// A style sheet of the destructible family with its look and the normal bricks' break.
std::string Destructible(const char* Class, const char* Display, const char* Description, const char* Sequence,
                         int Score, const std::string& Extra)
{
    // Sequence serves as both the editor's button and the brick's normal look. Extra goes in just
    // before the closing brace, so it must be empty or made of whole lines as Line builds them.
    return Header(Class, Display, Description, Sequence, Score) + Line("Collision Poly", kCollisionPoly) +
           Line("Grid Polygon", kGridPolygon) + Line("Primary Sequence", Look(Sequence)) +
           Line("Destroyed Seq", "Bricks/Brick Pop") + Line("Destroyed Sound", "Pop Brick.wav") +
           Line("Break Particle Gen", "Particles/Brick Chips") + Extra + "}\r\n";
}

// Multiplier is passed as text and written unchanged, so no number formatting can alter it. Values
// above 1 go with the accelerator and below 1 with the decelerator.
std::string SpeedChanger(const char* Display, const char* Description, const char* Sequence, const char* Multiplier)
{
    return Header("CBrickStyleSheetSpeedChange", Display, Description, Sequence, 0) +
           Line("Primary Sequence", Look(Sequence)) + Line("Sound", "More Bricks/Speed.wav") +
           Line("Multiplier", Multiplier) + "}\r\n";
}

// Entrance and exit both get the group name "A", which is what ties them together; Type alone
// tells their roles apart. A second independent pair would need another group name.
std::string Teleporter(const char* Display, const char* Type, const char* Sequence)
{
    return Header("CBrickStyleSheetTeleporter", Display, "Balls entering a teleporter leave from an exit of its group.",
                  Sequence, 0) +
           Line("Type", Type) + Line("Teleporter Group Name", "A") + Line("Primary Sequence", Look(Sequence)) +
           Line("Activated Sequence", Look("Teleporter Flash")) + Line("Teleport Sound", "More Bricks/Teleport.wav") +
           "}\r\n";
}

// Writes two nested objects. The inner brace closes the child brick before Drift Velocity, so that
// property belongs to the outer CBrickSplitNChild. The child brick uses the "Optional" style sheet
// from the table in WriteStyleSheets, so renaming that sheet means changing it here too.
std::string SplitChild(const char* Position, const char* Drift)
{
    return "Child to Spawn=CBrickSplitNChild\r\n{\r\nChild Brick=CBrickNormal\r\n{\r\n" +
           Line("Brick Position", Position) + Line("Style Sheet", "Optional") + "}\r\n" +
           Line("Drift Velocity", Drift) + "}\r\n";
}

bool WriteStyleSheets()
{
    const std::string Folder = "Resources/Brick Style Sheets/";
    const struct
    {
        // The file name without its extension. MakeCuriousBricksRound looks the sheets up by these
        // same names, so a rename has to be made in its table as well.
        const char* File;
        std::string Text;
    } Sheets[] = {
        {"Detonator",
         Destructible(
             "CBrickStyleSheetOnOff", "Detonator",
             "Hits turn it on and off; when every detonator is on they all blow up.", "Detonator", 30,
             Line("Activated Sequence", Look("Detonator On")) + Line("Activated Sound", "Brick Turned On.wav") +
                 Line("Deactivated Sound", "Brick Turned Off.wav") + Line("X Radius", "40") + Line("Y Radius", "24"))},
        {"Optional", Destructible("CBrickStyleSheetOptional", "Optional",
                                  "Breaks at a hit; the round is complete without it.", "Optional", 10, "")},
        {"Power-Up Brick", Destructible("CBrickStyleSheetPowerup", "Power-Up Brick",
                                        "Lets a power-up fall when it breaks.", "Power-Up Brick", 20, "")},
        {"Rail",
         Destructible("CBrickStyleSheetRail", "Rail Brick",
                      "Slides away from the side it is hit on and smashes what is in its way.", "Rail", 20,
                      Line("Moving Sequence", Look("Rail Moving")) + Line("Start Move Sound", "More Bricks/Rail.wav") +
                          Line("Move Direction", "Move By Side Hit"))},
        {"Shredder",
         Destructible("CBrickStyleSheetShredder", "Shredder", "Takes 25 hits; bricks pushed into it are shredded.",
                      "Shredder", 50, Line("Indestructible Sound", "Indestructible Clink.wav"))},
        {"Starfish Goal", Destructible("CBrickStyleSheetStarfishGoal", "Starfish Goal",
                                       "Only a ball carrying a star fish completes it.", "Starfish Goal", 100,
                                       Line("Indestructible Sound", "Indestructible Clink.wav") +
                                           Line("Completed Sound", "More Bricks/Switch.wav"))},
        {"Position Marker",
         Header("CBrickStyleSheetPositionMarker", "Position Marker", "An invisible point for scripts.", "Marker", 0) +
             Line("Primary Sequence", Look("Marker")) + "}\r\n"},
        {"Switch", Header("CBrickStyleSheetSwitch", "Switch", "Its scripts decide what a hit switches.", "Switch", 0) +
                       Line("Collision Poly", kCollisionPoly) + Line("Grid Polygon", kGridPolygon) +
                       Line("Idle Sequence", Look("Switch")) + Line("Switching Sequence", Look("Switching")) +
                       Line("Switching Sound", "More Bricks/Switch.wav") +
                       Line("Indestructible Sound", "Indestructible Clink.wav") + "}\r\n"},
        {"Teleporter Entrance", Teleporter("Teleporter Entrance (A)", "Entrance", "Teleporter Entrance")},
        {"Teleporter Exit", Teleporter("Teleporter Exit (A)", "Exit", "Teleporter Exit")},
        {"Splitter", Header("CBrickStyleSheetSplitN", "Splitter", "Breaks into two optional bricks.", "Splitter", 20) +
                         Line("Primary Sequence", Look("Splitter")) + Line("Splitting Seq", Look("Splitting")) +
                         SplitChild("-20,0", "-3,0") + SplitChild("20,0", "3,0") + "}\r\n"},
        {"Trapped Ball", Header("CBrickStyleSheetTrappedBall", "Trapped Ball",
                                "A spare ball freed when play starts; catch it with the ship.", "Trapped Ball", 0) +
                             Line("Editor Sequence", Look("Trapped Ball")) + "}\r\n"},
        {"Ball Accelerator",
         SpeedChanger("Ball Accelerator", "Balls flying through it speed up for a while.", "Accelerator", "1.6")},
        {"Ball Decelerator",
         SpeedChanger("Ball Decelerator", "Balls flying through it slow down for a while.", "Decelerator", "0.6")},
    };
    // All texts are complete before the first file is written. A failed write ends the loop at
    // once, and the files written before it stay on disk.
    for (const auto& Sheet : Sheets)
        if (!WriteTextFile(Folder + Sheet.File + ".BrickStyleSheet", Sheet.Text)) return false;
    return true;
}

} // namespace

// Writes the pictures first, then the sounds and last the style sheets that refer to them. It
// returns false at the first failure and leaves what was already written in place.
bool MakeMoreBricks()
{
    // The names in the first column are the ones the style sheets pass to Look. The compiler
    // cannot check that they agree, so a renamed look must be changed in both places. Still
    // pictures have one frame, for which Phase gives 0.
    const SLook Looks[] = {
        {"Detonator", 1, 1.f, kW, kH, DrawOnOff},          {"Detonator On", 8, 8.f, kW, kH, DrawOnOffActive},
        {"Optional", 1, 1.f, kW, kH, DrawOptional},        {"Marker", 1, 1.f, 17, 17, DrawMarker},
        {"Power-Up Brick", 8, 8.f, kW, kH, DrawPowerUp},   {"Rail", 1, 1.f, kW, kH, DrawRail},
        {"Rail Moving", 6, 15.f, kW, kH, DrawRailMoving},  {"Shredder", 8, 12.f, kW, kH, DrawShredder},
        {"Accelerator", 8, 12.f, 22, 22, DrawAccelerator}, {"Decelerator", 8, 12.f, 22, 22, DrawDecelerator},
        {"Splitter", 1, 1.f, 80, 44, DrawSplitter},        {"Splitting", 8, 20.f, 80, 44, DrawSplitting},
        {"Starfish Goal", 8, 8.f, kW, kH, DrawGoal},       {"Switch", 1, 1.f, kW, kH, DrawSwitch},
        {"Switching", 8, 16.f, kW, kH, DrawSwitching},     {"Teleporter Entrance", 8, 10.f, 22, 40, DrawEntrance},
        {"Teleporter Exit", 8, 10.f, 22, 40, DrawExit},    {"Teleporter Flash", 8, 20.f, 22, 40, DrawExitFlash},
        {"Trapped Ball", 1, 1.f, 24, 24, DrawTrapped},
    };
    for (const SLook& Look : Looks)
        if (!WriteLook(kFolder, Look)) return false;
    // The star fish pictures are found by their plain names.
    const SLook Starfish[] = {{"Starfish1", 10, 10.f, 17, 17, DrawStarfishBig},
                              {"Starfish Ball Overlay", 10, 10.f, 13, 13, DrawStarfishBall},
                              {"Starfish overlay small", 10, 10.f, 8, 8, DrawStarfishSmall}};
    for (const SLook& Look : Starfish)
        if (!WriteLook("Resources", Look)) return false;
    // The chain stops at the first write that fails, so the style sheets are written only when all
    // the sounds were. The on and off bells use the same two notes in opposite order.
    return WriteBell("Sounds/Brick Turned On.wav", {76, 83}, 0.05, 1.0, 1.2) &&
           WriteBell("Sounds/Brick Turned Off.wav", {83, 76}, 0.05, 1.0, 1.2) &&
           WriteBell("Sounds/More Bricks/Switch.wav", {88}, 0.0, 2.0, 1.8) &&
           WriteSweep("Sounds/More Bricks/Teleport.wav", 300.0, 1800.0, 0.3) &&
           WriteSweep("Sounds/More Bricks/Speed.wav", 500.0, 1000.0, 0.2) &&
           WriteSweep("Sounds/More Bricks/Rail.wav", 160.0, 90.0, 0.25) && WriteStyleSheets();
}

// A round of the new kinds: detonators to switch on together, a splitter, rails, power-up bricks (one carrying a star
// fish for the goal), teleporters, speed changers, shredders, optional bricks, a switch, a marker, a trapped ball and
// five rings. Made once the "Coin" style sheet exists.
bool MakeCuriousBricksRound()
{
    // The style sheets name the looks and sounds written before.
    g_SequenceList.Init("Sequences", "Resources", 0);
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    // Reads the style sheets from disk, so MakeMoreBricks must have written them beforehand. The
    // lists filled here are shared, not local to this function, and stay loaded after it returns.
    pSheets->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    CBrickLayout Layout;
    Layout.SetPropertiesToDefaults();
    Layout.m_DisplayName.m_English = "Curious Bricks";
    Layout.m_Author = "Tavolin";
    // No background: the round keeps the plain backdrop it was made on.
    Layout.m_BackgroundType = -1;
    // Each name must match a style sheet's name. The coordinates are shifted when the brick is
    // placed, so they are not the values stored in the round.
    const struct
    {
        const char* Sheet;
        float x, y;
    } Bricks[] = {
        {"Detonator", 140, 90},
        {"Detonator", 600, 90},
        {"Splitter", 400, 100},
        {"Rail", 220, 150},
        {"Rail", 580, 150},
        {"Power-Up Brick", 300, 150},
        {"Power-Up Brick", 500, 150},
        {"Power-Up Brick", 400, 180},
        {"Starfish Goal", 400, 60},
        {"Shredder", 100, 200},
        {"Shredder", 600, 200},
        {"Optional", 260, 230},
        {"Optional", 300, 230},
        {"Optional", 500, 230},
        {"Optional", 540, 230},
        {"Teleporter Entrance", 120, 300},
        {"Teleporter Exit", 480, 90},
        {"Ball Accelerator", 320, 320},
        {"Ball Decelerator", 480, 320},
        {"Switch", 400, 260},
        {"Position Marker", 400, 400},
        {"Trapped Ball", 400, 300},
        {"Coin", 240, 100},
        {"Coin", 560, 100},
        {"Coin", 400, 230},
        {"Coin", 180, 260},
        {"Coin", 590, 270},
    };
    bool bStarfishGiven = false;
    for (const auto& Brick : Bricks)
    {
        const int Sheet = pSheets->Find(Brick.Sheet, -1);
        // Find gives -1 for an unknown name, and index 0 is refused as well. The check comes
        // before the brick is created, so returning here leaves no half-made brick behind.
        if (Sheet <= 0)
        {
            std::fprintf(stderr, "The style sheet %s is missing\n", Brick.Sheet);
            return false;
        }
        // The style sheet decides which class of brick is made, so the table needs no class of its
        // own. The cast is unchecked and relies on that class being derived from CBrickBase.
        CClassInfo* pKind = pSheets->GetItem(Sheet)->GetBrickClassInfo();
        CBrickBase* pBrick = static_cast<CBrickBase*>(pKind->CreateObject(__FILE__, __LINE__));
        // Defaults have to be set before the name, position and style sheet, or they could
        // overwrite them.
        pBrick->SetPropertiesToDefaults();
        pBrick->m_Name = Layout.MakeUniqueBrickName(CJString());
        // Moves every brick by the same offset, which keeps their spacing: the first detonator, at
        // 140, 90 in the table, ends up at 106, 67.
        pBrick->m_BrickPosition = CFPoint(Brick.x - 34.0f, Brick.y - 23.0f);
        pBrick->m_StyleSheetIndex = Sheet;
        // Only the first power-up brick in the table, the one at 300, 150, gets the star fish;
        // reordering the rows may move it to another. The std::string makes this a comparison of
        // text and not of pointers.
        if (!bStarfishGiven && std::string(Brick.Sheet) == "Power-Up Brick")
        {
            CBrickPlugInStarFish* pStarfish = JNEW CBrickPlugInStarFish;
            pStarfish->SetPropertiesToDefaults();
            pBrick->AddPlugIn(pStarfish);
            bStarfishGiven = true;
        }
        Layout.m_InitialBrickLayout.Add(pBrick);
    }
    // The thumbnail is captured once all bricks are in the layout and before the round is saved.
    // If the capture fails, no round file is written.
    return CaptureRoundThumbnail(&Layout) && WriteObject(&Layout, "Resources/Tavolin 04 Curious Bricks.Tavolin");
}
