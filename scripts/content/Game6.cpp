// The special balls', guns' and ring game's content: the power-up types of the fire, rail, acid, converter and bomb
// balls, the laser sight, the ball laser, the big, splitter and stinger guns, the safety bumper and the falling bomb,
// with their capsules, overlays and shots; the coin style sheet and its ring; the ring game's win picture and its
// overlay options; and a round of bricks moved by their scripts.
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"

#include "bricks/BrickPathPolygon.h"
#include "bricks/BrickStyleSheet.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "frames/Sequence.h"
#include "rounds/BrickLayout.h"
#include "scripting/BrickPlugIn.h"
#include "shell/FrameOverlayOptions.h"
#include "sound/SoundList.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Both constants mean the same folder, seen from two sides: WriteLook writes the files below this
// path, while Look puts the other one before a name that an object's text refers to. "Ring" is
// written to "Resources/Special Effects" and named as "Special Effects/Ring", so a change to one
// needs the same change to the other.
const char* const kFolder = "Resources/Special Effects";
const char* const kLooks = "Special Effects/";

std::string Look(const char* Name)
{
    return std::string(kLooks) + Name;
}

// WriteSequence takes pointers, so the list built here only borrows the canvases in Frames. The
// pictures that WriteLooks passes in are temporaries, which live until the call has returned, so
// no copy is needed.
bool WriteLook(const char* Name, const std::vector<CContentCanvas>& Frames, float FramesPerSecond)
{
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Frame : Frames)
        Pointers.push_back(&Frame);
    SSequenceOptions Options;
    Options.FramesPerSecond = FramesPerSecond;
    return WriteSequence(kFolder, Name, Pointers, Options);
}

// ---- Capsules ------------------------------------------------------------------------------------------------------

struct SKind
{
    const char* Name;   // the type's file and display name
    const char* Letter; // lettered on the capsule
    int Red, Green, Blue;
    // TypeText turns 1 and 2 into the good and the bad wording and takes every other value as
    // neutral. A 2 also gives the kind the bad variant of the jingle.
    int Karma;          // 0 neutral, 1 good, 2 bad
    int Weight;         // occurrence frequency weighting
    bool bLevelBreaker; // can destroy bricks that are otherwise indestructible
    double Notes[3];    // the activation jingle (MIDI notes)
    // The text ends with the outer object still open, since TypeText appends the shared lines and
    // the closing brace; nested objects must be closed already. The characters belong to the
    // static strings in Kinds, not to this struct.
    const char* Body;   // the kind's class and own lines
};

// A faceted gem-like capsule (unlike the plain power-ups' round ones) with its letter; a band of light runs round it.
std::vector<CContentCanvas> DrawCapsule(const SKind& Kind, CGlyphPaths& Glyphs)
{
    constexpr int kW = 32, kH = 16, kFrames = 8;
    std::vector<CContentCanvas> Frames;
    const SColour Body = Rgb(Kind.Red, Kind.Green, Kind.Blue);
    for (int f = 0; f < kFrames; ++f)
    {
        CContentCanvas Picture(kW, kH);
        agg::path_storage Shell;
        Shell.move_to(4.5, 0.5);
        Shell.line_to(kW - 4.5, 0.5);
        Shell.line_to(kW - 0.5, kH / 2.0);
        Shell.line_to(kW - 4.5, kH - 0.5);
        Shell.line_to(4.5, kH - 0.5);
        Shell.line_to(0.5, kH / 2.0);
        Shell.close_polygon();
        // The band moves 40 / 8 = 5 pixels a frame, from -4 in the first frame to 31 in the last.
        // It reaches 3 pixels to each side, so at -4 it is wholly off the capsule, as it would be
        // at 36 in a ninth frame: the loop closes without a jump.
        const double Band = (kW + 8.0) * f / kFrames - 4.0;
        Picture.Fill(Shell, [=](double x, double y) {
            // Shade is 0 at mid height and 1 at the upper and lower edge, so the body goes from a
            // lightened colour in the middle to a half black one at both edges. The band is mixed
            // in afterwards and brightens whatever shade lies under it.
            const float Shade = static_cast<float>(std::fabs(y - kH / 2.0) / (kH / 2.0));
            SColour Colour = Mix(Mix(Body, Rgb(255, 255, 255), 0.3f), Mix(Body, Rgb(0, 0, 0), 0.5f), Shade);
            const double d = std::fabs(x - Band);
            if (d < 3.0) Colour = Mix(Colour, Rgb(255, 255, 255), static_cast<float>(0.5 * (1.0 - d / 3.0)));
            return Colour;
        });
        Picture.Stroke(Shell, 1.0, Rgb(250, 250, 255, 200));
        agg::path_storage Letter;
        // Only the horizontal place is measured, so that wide and narrow letters are both centred.
        // The vertical one is a fixed 4.5 below the middle, y = 12.5, for every letter.
        const double Width = Glyphs.Measure(Kind.Letter);
        Glyphs.Append(Letter, Kind.Letter, (kW - Width) / 2.0, kH / 2.0 + 4.5);
        Picture.Fill(Letter, Rgb(20, 20, 30));
        Frames.push_back(Picture);
    }
    return Frames;
}

// The three bells start 0.08 apart and overlap, with the fifth argument going from -0.3 through 0
// to 0.3. A bad kind differs in one bell argument, 1.41 instead of 3.0; the tune itself comes from
// its notes. The array reference makes the compiler insist on exactly three notes.
bool WriteJingle(const std::string& Path, const double (&Notes)[3], bool bBad)
{
    const int Rate = 22050;
    SStereo Sound(Rate, 0.6);
    for (int i = 0; i < 3; ++i)
        AddBell(Sound, 0.08 * i, Notes[i], 0.5f, (i - 1) * 0.3f, 0.2, bBad ? 1.41 : 3.0, 1.5);
    FadeOut(Sound, 0.15);
    Master(Sound, 0.7f);
    return WriteWave(Path, Sound, true);
}

// ---- Overlays and shots ---------------------------------------------------------------------------------------------

// A ring round the ball in the kind's colour, flickering; Size is the ball's overlay size.
std::vector<CContentCanvas> DrawBallOverlay(const SColour& Colour, int Size, int Frames)
{
    std::vector<CContentCanvas> Result;
    for (int f = 0; f < Frames; ++f)
    {
        CContentCanvas Picture(Size, Size);
        const double c = Size / 2.0;
        agg::path_storage Glow = Circle(c, c, c - 0.5);
        // One full sine over the frames lets the last lead back into the first. With four frames
        // the strength runs 0.75, 1, 0.75, 0.5; with a single frame, as for "Bomb Idle", the sine
        // is 0 and the strength stays at 0.75.
        const double Phase = std::sin(2.0 * kPi * f / Frames);
        Picture.Fill(Glow, [=](double x, double y) {
            // The distance is a share of the radius. Below 0.55 the picture stays clear so that
            // the ball shows through; at 0.55 the glow starts at full strength, (1 - 0.55) / 0.45
            // = 1, and falls to 0 at the rim. For a size of 24 the radius is 11.5 and the ring
            // begins about 6.3 pixels from the centre.
            const double d = std::hypot(x - c, y - c) / (c - 0.5);
            const double a = d < 0.55 ? 0.0 : (1.0 - d) / 0.45;
            return WithAlpha(Colour, static_cast<float>(a * (0.75 + 0.25 * Phase)));
        });
        Result.push_back(Picture);
    }
    return Result;
}

// A small orb with a tail, for the splitter gun.
std::vector<CContentCanvas> DrawSplitterShot()
{
    // The two frames differ only in the tail's opacity, 80 and then 120, which makes it flicker.
    // The orb is filled after the tail and covers its upper end.
    std::vector<CContentCanvas> Result;
    for (int f = 0; f < 2; ++f)
    {
        CContentCanvas Picture(8, 14);
        agg::path_storage Tail = RoundedRectangle(2.5, 5.0, 5.5, 13.5, 1.5);
        Picture.Fill(Tail, Rgb(120, 255, 160, f ? 120 : 80));
        agg::path_storage Orb = Circle(4.0, 4.0, 3.5);
        Picture.Fill(Orb, Rgb(200, 255, 220));
        Result.push_back(Picture);
    }
    return Result;
}

// A dart pointing along the heading: frame i points at i / 32 of a full turn from the x axis (y grows downwards).
std::vector<CContentCanvas> DrawStinger()
{
    std::vector<CContentCanvas> Result;
    constexpr int kFrames = 32, kSize = 13;
    for (int f = 0; f < kFrames; ++f)
    {
        const double a = 2.0 * kPi * f / kFrames;
        const double ca = std::cos(a), sa = std::sin(a);
        // Turns a point given along and across the heading into picture coordinates about the
        // middle. In frame 8, a quarter turn, the nose at 5.5 along lands at (6.5, 12), pointing
        // down. The frame number stands for a direction, so the order and the count of frames are
        // part of the content, not just a matter of smoothness.
        auto At = [&](double Along, double Across, agg::path_storage& Path, bool bMove) {
            const double x = kSize / 2.0 + Along * ca - Across * sa;
            const double y = kSize / 2.0 + Along * sa + Across * ca;
            if (bMove)
                Path.move_to(x, y);
            else
                Path.line_to(x, y);
        };
        CContentCanvas Picture(kSize, kSize);
        agg::path_storage Dart;
        At(5.5, 0.0, Dart, true);
        At(-4.0, 3.0, Dart, false);
        At(-2.5, 0.0, Dart, false);
        At(-4.0, -3.0, Dart, false);
        Dart.close_polygon();
        Picture.Fill(Dart, Rgb(255, 210, 60));
        Picture.Stroke(Dart, 0.8, Rgb(120, 60, 10));
        Result.push_back(Picture);
    }
    return Result;
}

std::vector<CContentCanvas> DrawBigMissile()
{
    // The parts overlap on purpose: the nose reaches down to y 4 over a body that begins at 3, and
    // the flame starts at 16.5 over its foot at 17, so no gap shows at the joints. A still picture
    // is returned as a list of one frame because WriteLook takes lists.
    CContentCanvas Picture(8, 20);
    agg::path_storage Body = RoundedRectangle(2.0, 3.0, 6.0, 17.0, 1.5);
    Picture.Fill(Body, Rgb(200, 200, 210));
    agg::path_storage Nose;
    Nose.move_to(2.0, 4.0);
    Nose.line_to(4.0, 0.5);
    Nose.line_to(6.0, 4.0);
    Nose.close_polygon();
    Picture.Fill(Nose, Rgb(230, 50, 40));
    agg::path_storage Flame = RoundedRectangle(2.5, 16.5, 5.5, 19.5, 1.0);
    Picture.Fill(Flame, Rgb(255, 180, 40));
    return {Picture};
}

std::vector<CContentCanvas> DrawBallLaserShot()
{
    CContentCanvas Picture(4, 12);
    agg::path_storage Beam = RoundedRectangle(0.5, 0.5, 3.5, 11.5, 1.5);
    Picture.Fill(Beam, Rgb(120, 220, 255, 140));
    agg::path_storage Core = Rectangle(1.5, 1.0, 2.5, 11.0);
    Picture.Fill(Core, Rgb(240, 255, 255));
    return {Picture};
}

// The bomb ball's charger on the ship and its blast.
std::vector<CContentCanvas> DrawCharger()
{
    CContentCanvas Picture(16, 8);
    agg::path_storage Box = RoundedRectangle(0.5, 0.5, 15.5, 7.5, 2.0);
    Picture.Fill(Box, Rgb(250, 130, 30));
    agg::path_storage Bolt;
    Bolt.move_to(9.0, 1.0);
    Bolt.line_to(5.0, 4.5);
    Bolt.line_to(8.0, 4.5);
    Bolt.line_to(7.0, 7.0);
    Bolt.line_to(11.0, 3.5);
    Bolt.line_to(8.0, 3.5);
    Bolt.close_polygon();
    Picture.Fill(Bolt, Rgb(255, 255, 200));
    return {Picture};
}

std::vector<CContentCanvas> DrawBlast()
{
    std::vector<CContentCanvas> Result;
    constexpr int kFrames = 8, kSize = 64;
    for (int f = 0; f < kFrames; ++f)
    {
        // Starting at 1/8 rather than 0 gives even the first frame a visible ball, of radius 4 +
        // 27 / 8, about 7.4. The last has radius 31 and just fits the half width of 32.
        const double t = (f + 1.0) / kFrames;
        CContentCanvas Picture(kSize, kSize);
        agg::path_storage Ball = Circle(kSize / 2.0, kSize / 2.0, 4.0 + 27.0 * t);
        Picture.Fill(Ball, [=](double x, double y) {
            const double d = std::hypot(x - kSize / 2.0, y - kSize / 2.0) / (4.0 + 27.0 * t);
            // The opacity is a product of age and distance: the edge is clear in every frame,
            // while the centre fades from 0.9 in the first frame to 0.2 in the last. The blast
            // therefore ends faint but not quite gone.
            return WithAlpha(Mix(Rgb(255, 250, 200), Rgb(230, 80, 20), static_cast<float>(d)),
                             static_cast<float>((1.0 - t * 0.8) * (1.0 - d * d)));
        });
        Result.push_back(Picture);
    }
    return Result;
}

// A ring seen turning about its upright axis: an ellipse whose width follows the cosine of the turn.
std::vector<CContentCanvas> DrawRing()
{
    std::vector<CContentCanvas> Result;
    constexpr int kFrames = 12, kSize = 18;
    for (int f = 0; f < kFrames; ++f)
    {
        // Twelve frames cover half a turn, which is enough because the absolute cosine repeats
        // after that: a thirteenth frame would equal the first. Frame 6 sees the ring edge on with
        // a cosine of 0, and the lower limit of 1.5 keeps it from shrinking to a bare line.
        const double Width = std::max(1.5, 7.5 * std::fabs(std::cos(kPi * f / kFrames)));
        CContentCanvas Picture(kSize, kSize);
        agg::path_storage Ring;
        // Runs to 48 inclusive, so the 49th point falls on the first and the outline meets itself
        // without a close_polygon call.
        for (int i = 0; i <= 48; ++i)
        {
            const double a = 2.0 * kPi * i / 48;
            const double x = kSize / 2.0 + Width * std::cos(a), y = kSize / 2.0 + 7.5 * std::sin(a);
            if (i == 0)
                Ring.move_to(x, y);
            else
                Ring.line_to(x, y);
        }
        Picture.Stroke(Ring, 2.5, Rgb(255, 205, 60));
        Picture.Stroke(Ring, 1.0, Rgb(255, 250, 200));
        Result.push_back(Picture);
    }
    return Result;
}

// A flat, wide bumper brick.
std::vector<CContentCanvas> DrawBumper()
{
    // The size belongs together with the "Safety Bumper" style sheet in WriteStyleSheets: its grid
    // polygon is this 80 x 8 and its collision polygon the body drawn here, half a pixel in on
    // each side.
    CContentCanvas Picture(80, 8);
    agg::path_storage Body = RoundedRectangle(0.5, 0.5, 79.5, 7.5, 3.0);
    Picture.Fill(Body, [](double, double y) { return Mix(Rgb(140, 240, 255), Rgb(30, 110, 170), y / 8.0); });
    return {Picture};
}

bool WriteLooks()
{
    // The names given here are the ones Kinds and WriteStyleSheets refer to through Look, so a
    // renamed look must be renamed there too. The chain stops at the first failed write, and the
    // pictures after it are not even drawn.
    return WriteLook("Fire Ball", DrawBallOverlay(Rgb(255, 120, 30), 24, 6), 15.f) &&
           WriteLook("Rail Ball", DrawBallOverlay(Rgb(180, 200, 255), 24, 6), 15.f) &&
           WriteLook("Acid Ball", DrawBallOverlay(Rgb(120, 255, 60), 24, 6), 15.f) &&
           WriteLook("Converter Ball", DrawBallOverlay(Rgb(240, 90, 240), 24, 6), 15.f) &&
           WriteLook("Bomb Charged", DrawBallOverlay(Rgb(255, 60, 40), 24, 4), 20.f) &&
           WriteLook("Bomb Idle", DrawBallOverlay(Rgb(120, 80, 60), 24, 1), 1.f) &&
           WriteLook("Bomb Charger", DrawCharger(), 1.f) && WriteLook("Blast", DrawBlast(), 24.f) &&
           WriteLook("Splitter Shot", DrawSplitterShot(), 20.f) && WriteLook("Stinger", DrawStinger(), 1.f) &&
           WriteLook("Big Missile", DrawBigMissile(), 1.f) && WriteLook("Ball Laser Shot", DrawBallLaserShot(), 1.f) &&
           WriteLook("Ring", DrawRing(), 18.f) && WriteLook("Safety Bumper", DrawBumper(), 1.f);
}

// ---- Sounds ---------------------------------------------------------------------------------------------------------

bool WriteSounds()
{
    // All three sounds are finished before the first is written. "Blast.wav" is shared by the bomb
    // ball's detonation, the big gun's shot and the falling bomb, so a change to it is heard in
    // all of them.
    const int Rate = 22050;
    SStereo Blast(Rate, 0.9);
    CNoise Noise(6006);
    AddKick(Blast, 0.0, 0.9f);
    AddSnare(Blast, 0.02, 0.7f, Noise);
    AddHat(Blast, 0.05, 0.5f, 0.5, 0.f, Noise);
    FadeOut(Blast, 0.4);
    Master(Blast, 0.8f);
    SStereo Pickup(Rate, 0.35);
    AddBell(Pickup, 0.0, 88, 0.5f, 0.f, 0.15, 2.0, 1.0);
    AddBell(Pickup, 0.06, 95, 0.4f, 0.f, 0.15, 2.0, 1.0);
    Master(Pickup, 0.6f);
    // Four quick bells fall by 5 notes each, 90, 85, 80 and 75, and swing between -0.3 and 0.3.
    SStereo Split(Rate, 0.3);
    for (int i = 0; i < 4; ++i)
        AddBell(Split, 0.03 * i, 90 - 5 * i, 0.35f, (i % 2 ? 0.3f : -0.3f), 0.05, 1.5, 2.0);
    Master(Split, 0.6f);
    return WriteWave("Sounds/Special Effects/Blast.wav", Blast, true) &&
           WriteWave("Sounds/Special Effects/Ring.wav", Pickup, true) &&
           WriteWave("Sounds/Special Effects/Split Shot.wav", Split, true);
}

// ---- Power-up types -------------------------------------------------------------------------------------------------

const char* const kGunBarrels = "Left Gun Sequence=Laser Gun Left\r\nRight Gun Sequence=Laser Gun Right\r\n"
                                "Top Gun Sequence=Laser Gun Top\r\n";

std::vector<SKind> Kinds()
{
    const std::string Blast = Look("Blast");
    auto Overlay = [](const char* Name) { return std::string("Overlay Sequence=") + Look(Name) + "\r\n"; };
    // Static because the returned kinds hold bare pointers into these strings, which would dangle
    // if the list died with the call. Each new call assigns the list afresh, so kinds from an
    // earlier call must not be used after it.
    static std::vector<std::string> Bodies;
    Bodies = {
        "CPowerUpAddPlugInToBall\r\n{\r\nPlug-In to add to balls=CBallPlugInFireBall\r\n{\r\n" + Overlay("Fire Ball") +
            "}\r\n",
        "CPowerUpAddPlugInToBall\r\n{\r\nPlug-In to add to balls=CBallPlugInRailBall\r\n{\r\n" + Overlay("Rail Ball") +
            "}\r\n",
        "CPowerUpAddPlugInToBall\r\n{\r\nPlug-In to add to balls=CBallPlugInAcidBall\r\n{\r\n" + Overlay("Acid Ball") +
            "}\r\n",
        "CPowerUpAddPlugInToBall\r\n{\r\nPlug-In to add to balls=CBallConverterBall\r\n{\r\n" +
            Overlay("Converter Ball") + "}\r\n",
        "CPowerUpBombBall\r\n{\r\nBall Plug-In=CBallPlugInBombBall\r\n{\r\nCharged Overlay Sequence=" +
            Look("Bomb Charged") + "\r\nIdle Overlay Sequence=" + Look("Bomb Idle") + "\r\nDetonate Sequence=" + Blast +
            "\r\nDetonate Sound=Special Effects/Blast.wav\r\n}\r\nCharger Overlay For Ship=" + Look("Bomb Charger") +
            "\r\n",
        "CPowerUpAddPlugInToBall\r\n{\r\nPlug-In to add to balls=CPowerUpLaserSight\r\n{\r\n}\r\n",
        "CPowerUpAddPlugInToBall\r\n{\r\nPlug-In to add to balls=CBallPlugInBallLaser\r\n{\r\nLaser Shot Sequence=" +
            Look("Ball Laser Shot") + "\r\nShot Sound=Laser Shot.wav\r\n}\r\n",
        std::string("CPowerUpAddAccessoryToShip\r\n{\r\nShip Accessory=CAccessoryBigGun\r\n{\r\n") + kGunBarrels +
            "Min Time Between Shots=0.6\r\nShot Sound=Special Effects/Blast.wav\r\nShot Type=CShotBigGunMissile\r\n"
            "{\r\nShot Sequence=" +
            Look("Big Missile") + "\r\nShot Speed=420\r\n}\r\n}\r\n",
        std::string("CPowerUpGunBallSplitter\r\n{\r\nBall Splitter Gun=CAccessoryGunBallSplitter\r\n{\r\n") +
            kGunBarrels + "Shot Sound=Special Effects/Split Shot.wav\r\nShot Sequence=" + Look("Splitter Shot") +
            "\r\n}\r\n",
        std::string("CPowerUpAddAccessoryToShip\r\n{\r\nShip Accessory=CAccessoryStingerMissileGun\r\n{\r\n") +
            kGunBarrels +
            "Min Time Between Shots=0.4\r\nShot Sound=Laser Shot.wav\r\nShot Type=CShotStingerMissile\r\n"
            "{\r\nShot Sequence=" +
            Look("Stinger") + "\r\n}\r\n}\r\n",
        "CPowerUpSaftyBumper\r\n{\r\nBrick to Spawn=Safety Bumper\r\n",
        "CPowerUpBomb\r\n{\r\nDropped Sound=Bomb Dropped.wav\r\nDestroyed By Ball Sound=Special Effects/Blast.wav\r\n"
        "Ship Explode Sequence=" +
            Blast + "\r\n",
    };
    // Row and body are paired by index alone: the order here must follow Bodies, and a kind
    // inserted in the middle of one list has to go to the same place in the other, with the later
    // indices moved up.
    return {
        {"Fire Ball", "F", 250, 110, 30, 1, 6, true, {67, 71, 79}, Bodies[0].c_str()},
        {"Rail Ball", "R", 150, 170, 230, 1, 5, true, {72, 74, 81}, Bodies[1].c_str()},
        {"Acid Ball", "A", 110, 220, 60, 1, 5, true, {64, 71, 76}, Bodies[2].c_str()},
        {"Converter Ball", "C", 220, 90, 220, 1, 5, false, {69, 73, 76}, Bodies[3].c_str()},
        {"Bomb Ball", "B", 230, 60, 40, 1, 5, true, {60, 67, 72}, Bodies[4].c_str()},
        {"Laser Sight", "+", 255, 60, 60, 1, 6, false, {84, 86, 91}, Bodies[5].c_str()},
        {"Ball Laser", "Z", 90, 200, 250, 1, 5, true, {86, 89, 93}, Bodies[6].c_str()},
        {"Big Gun", "G", 200, 200, 210, 1, 4, true, {55, 62, 67}, Bodies[7].c_str()},
        {"Splitter Gun", "Y", 110, 250, 160, 1, 5, false, {76, 83, 88}, Bodies[8].c_str()},
        {"Stinger Gun", "H", 250, 210, 60, 1, 4, true, {79, 84, 91}, Bodies[9].c_str()},
        {"Safety Bumper", "U", 60, 200, 230, 1, 6, false, {65, 72, 77}, Bodies[10].c_str()},
        {"Falling Bomb", "!", 90, 90, 100, 2, 4, false, {67, 63, 58}, Bodies[11].c_str()},
    };
}

std::string TypeText(const SKind& Kind, const std::string& Sequence, const std::string& Sound)
{
    // The shared lines must fit into 511 characters, as snprintf cuts off what goes beyond. The
    // longest set here, for "Converter Ball", takes about 220. The kind's own text can be of any
    // length, since it is joined on outside this buffer.
    char Common[512];
    std::snprintf(Common, sizeof Common,
                  "Name=%s\r\nPrimary Sequence=%s\r\nActivation Sound=%s\r\nKarma Type=%s\r\n"
                  "Occurrence Frequency Weighting=%d\r\nIs A Level Breaker=%d\r\nTutorial=Tutorial/Power-Up\r\n",
                  Kind.Name, Sequence.c_str(), Sound.c_str(),
                  Kind.Karma == 1   ? "Good Effect"
                  : Kind.Karma == 2 ? "Bad Effect"
                                    : "Neutral Effect",
                  Kind.Weight, Kind.bLevelBreaker ? 1 : 0);
    // For "Safety Bumper" the body opens one brace and gives the brick to spawn, then come the
    // name, sequence, sound and weighting, and the brace added here closes the object.
    return std::string(Kind.Body) + Common + "}\r\n";
}

bool WritePowerUps(CGlyphPaths& Glyphs)
{
    for (const SKind& Kind : Kinds())
    {
        // Sequence and sound names are built once and used both for the files and inside the
        // type's text, so the two cannot drift apart. The sound name leaves out "Sounds/", which
        // is put in front only for writing.
        const std::string Sequence = std::string("Capsule ") + Kind.Name;
        const std::string Sound = std::string("Power Up ") + Kind.Name + ".wav";
        const std::vector<CContentCanvas> Frames = DrawCapsule(Kind, Glyphs);
        std::vector<const CContentCanvas*> Pointers;
        for (const CContentCanvas& Frame : Frames)
            Pointers.push_back(&Frame);
        SSequenceOptions Options;
        Options.FramesPerSecond = 12.f;
        // The type file comes last, after the capsule and the jingle it names, so a failure in
        // either leaves no type that refers to it. Files of the kinds before it stay on disk.
        if (!WriteSequence("Resources/Power Up Icons", Sequence, Pointers, Options) ||
            !WriteJingle("Sounds/" + Sound, Kind.Notes, Kind.Karma == 2) ||
            !WriteTextFile(std::string("Resources/Power Ups/") + Kind.Name + ".PowerUp", TypeText(Kind, Sequence, Sound)))
            return false;
    }
    return true;
}

// ---- Bricks ---------------------------------------------------------------------------------------------------------

bool WriteStyleSheets()
{
    // Each polygon repeats its first point at the end. The collision outline lies inside the grid
    // outline: 14 x 14 in 16 x 16 for the coin, 79 x 7 in 80 x 8 for the bumper. The name "Safety
    // Bumper" is also what the power-up's "Brick to Spawn" line asks for.
    const std::string Folder = "Resources/Brick Style Sheets/";
    return WriteTextFile(Folder + "Coin.BrickStyleSheet",
                     "CBrickStyleSheetCoin\r\n{\r\nName=Coin\r\nDescription=A ring picked up in passing.\r\n"
                     "Editor Button Sequence=" +
                         Look("Ring") + "\r\nPrimary Sequence=" + Look("Ring") +
                         "\r\nCollision Poly=-7,-7,7,-7,7,7,-7,7,-7,-7\r\nGrid Polygon=-8,-8,8,-8,8,8,-8,8,-8,-8\r\n"
                         "Pickup Sound=Special Effects/Ring.wav\r\n"
                         "Got All Coins On Level Tutorial=Tutorial/All Rings\r\n"
                         "Earned Extra Life Tutorial=Tutorial/Extra Ball From Rings\r\n}\r\n") &&
           WriteTextFile(Folder + "Safety Bumper.BrickStyleSheet",
                     "CBrickStyleSheetNormal\r\n{\r\nName=Safety Bumper\r\nDescription=The bumper under the ship.\r\n"
                     "Editor Button Sequence=" +
                         Look("Safety Bumper") + "\r\nPrimary Sequence=" + Look("Safety Bumper") +
                         "\r\nCollision Poly=-39.5,-3.5,39.5,-3.5,39.5,3.5,-39.5,3.5,-39.5,-3.5\r\n"
                         "Grid Polygon=-40,-4,40,-4,40,4,-40,4,-40,-4\r\nScore=0\r\n"
                         "Destroyed Seq=Bricks/Brick Pop\r\nDestroyed Sound=Pop Brick.wav\r\n}\r\n");
}

// ---- The ring game's win picture ------------------------------------------------------------------------------------

bool WriteWinPicture()
{
    constexpr int kWidth = 800, kHeight = 600;
    CContentCanvas Picture(kWidth, kHeight);
    Picture.Paint([](double x, double y) {
        // The glow is centred on the row of rings at y 220. The limit to 1 matters in the lower
        // corners, which lie about 552 from the centre, beyond the 520 over which the colours
        // blend.
        const double d = std::hypot(x - kWidth / 2.0, y - 220.0) / 520.0;
        return Mix(Rgb(60, 30, 90), Rgb(6, 4, 18), static_cast<float>(d > 1.0 ? 1.0 : d));
    });
    // Five golden rings in a row, the middle one largest.
    for (int i = 0; i < 5; ++i)
    {
        const double x = kWidth / 2.0 + (i - 2) * 110.0;
        const double r = i == 2 ? 52.0 : 40.0;
        agg::path_storage Halo = Circle(x, 220.0, r + 14.0);
        Picture.Fill(Halo, Rgb(255, 210, 80, 40));
        agg::path_storage Ring = Circle(x, 220.0, r);
        Picture.Stroke(Ring, 10.0, Rgb(240, 180, 40));
        Picture.Stroke(Ring, 3.0, Rgb(255, 250, 210));
    }
    SFrameOptions Options;
    Options.bRunLength = false;
    Options.bCropColour0 = false;
    if (!WriteFrame("Resources/Completed Ring Game", Picture, Options)) return false;
    // Writes one text box for the picture. It spans x 150 to 650, so its centred text shares the
    // picture's middle at 400, and it starts at y 360, clear of the largest halo, which ends at
    // 286. The "%s[...]" marks are stored as they stand; nothing is filled in here.
    auto Overlay = [](const std::string& Path, const char* Text) {
        CFrameOverlayOptions Options;
        Options.SetPropertiesToDefaults();
        CFrameOverlayTextOverlay* pText = JNEW CFrameOverlayTextOverlay;
        pText->SetPropertiesToDefaults();
        pText->m_TextString = CEnglishAndLocalizedString(Text, Text);
        pText->m_TextBoundsLeft = CPoint(150, 360);
        pText->m_TextBoundsWidth = 500;
        pText->m_Justification = 1;
        Options.m_ListOfOverlays.Add(pText);
        return WriteObject(&Options, Path);
    };
    return Overlay("Resources/Completed Ring Game.FOO",
                   "RINGMASTER! Every ring of every round is yours. Score %s[score], rounds played %s[totalGames].") &&
           Overlay("Resources/Completed Ring Generic.FOO", "Every ring of this round pack collected. Score %s[score].");
}

// ---- A round of moving bricks ---------------------------------------------------------------------------------------

CObject* ObjectFromText(const std::string& Text)
{
    // The class is named by the text itself, so the result is only known to be a CObject, and the
    // caller has to narrow it to the kind it needs. The bytes stay alive until the object has been
    // created.
    std::vector<unsigned char> Bytes(Text.begin(), Text.end());
    CMemFileBuf* pBuffer = JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0);
    return CObject::CreateFromBuffer(pBuffer, 0, nullptr, false);
}

// Gives a position object that can follow directly after "Center=" or "Point 1=". It closes both
// of its braces and ends with a line end, so the next property starts on its own line. The
// reference goes by name: the table of bricks needs a row called the same.
std::string Named(const char* Name)
{
    return std::string("CScriptPositionNamedObject\r\n{\r\nPosition=CScriptReferenceToTarget\r\n{\r\nName=") + Name +
           "\r\n}\r\n}\r\n";
}

// Bricks orbit a marker, ride a curved path back and forth, follow the line between two orbiting bricks, and wait
// a while before changing their style.
bool WriteMovingRound()
{
    // The lists are read from the folders that the earlier steps of MakeGame6 wrote to, so the
    // coin's sheet, ring and sound must exist by now. Sequences and sounds are loaded before the
    // style sheets, which name both.
    g_SequenceList.Init("Sequences", "Resources", 0);
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    pSheets->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    CBrickLayout Layout;
    Layout.SetPropertiesToDefaults();
    Layout.m_DisplayName.m_English = "Moving Bricks";
    Layout.m_Author = "Tavolin";
    // The four bricks with this script stand 70 from the hub at (318, 170), above, right, below
    // and left of it. Sharing one script and one period, they keep their quarter-turn spacing.
    const std::string Orbit =
        "CBrickPlugInOrbit\r\n{\r\nCenter=" + Named("Hub") + "Seconds Per Rotation=8\r\nStop=Never\r\n}\r\n";
    // The centre is an offset from the brick's own start, not a named marker: a rider placed at
    // (120, 420) circles (120, 460) at a radius of 40. Both riders can therefore share the text.
    const std::string SmallOrbit =
        "CBrickPlugInOrbit\r\n{\r\nCenter=CScriptPositionPointRelativeToBrickStartingPosition"
        "\r\n{\r\nPosition=0,40\r\n}\r\nSeconds Per Rotation=4\r\nStop=Never\r\n}\r\n";
    const std::string Ride = "CBrickPlugInMoveAlongPath\r\n{\r\nPath=CScriptReferenceToTarget\r\n{\r\nName=Wave\r\n}"
                             "\r\nTime To Complete One Loop=%s\r\nStop=Never\r\nLoop Type=Back And Forth\r\n}\r\n";
    const std::string Blend = "CBrickPlugInBlendPositions\r\n{\r\nPoint 1=" + Named("Left Rider") +
                              "Point 2=" + Named("Right Rider") + "}\r\n";
    // In the brick's own list, not inside a container, where the level editor's checks call it illegal.
    const std::string WaitThenChange = "CBrickPlugInChangeSelfAfterDelay\r\n{\r\nUpdates Until Change=%s\r\n"
                                       "Change To Brick Style=Nearly Indestructible\r\n}\r\n";
    // Puts the value in place of the first "%s" and leaves a pattern without one as it is. It
    // works on strings, so there is no buffer whose size would have to match the script.
    auto With = [](const std::string& Pattern, const char* Value) {
        std::string Text = Pattern;
        const std::size_t At = Text.find("%s");
        if (At != std::string::npos) Text.replace(At, 2, Value);
        return Text;
    };
    // An empty name asks for a generated one, and an empty script means that the brick gets no
    // plug-in. Names used in the scripts above, "Hub", "Wave", "Left Rider" and "Right Rider",
    // must appear here exactly as written there.
    const struct
    {
        const char* Sheet;
        const char* Name;
        float x, y;
        std::string Script;
    } Bricks[] = {
        {"Position Marker", "Hub", 318, 170, ""},
        {"Normal", "", 318, 100, Orbit},
        {"Normal Red", "", 388, 170, Orbit},
        {"Normal Green", "", 318, 240, Orbit},
        {"Normal Gold", "", 248, 170, Orbit},
        {"Path", "Wave", 60, 330, ""},
        {"Normal Red", "", 60, 330, With(Ride, "6")},
        {"Normal Gold", "", 60, 330, With(Ride, "9")},
        {"Normal Green", "Left Rider", 120, 420, SmallOrbit},
        {"Normal Green", "Right Rider", 520, 420, SmallOrbit},
        {"Normal", "", 320, 420, Blend},
        {"Normal", "", 140, 60, With(WaitThenChange, "300")},
        {"Normal", "", 200, 60, With(WaitThenChange, "420")},
        {"Normal", "", 436, 60, With(WaitThenChange, "420")},
        {"Normal", "", 496, 60, With(WaitThenChange, "300")},
        {"Normal Gold", "", 318, 60, ""},
        {"Coin", "", 318, 170, ""},
        {"Coin", "", 160, 250, ""},
        {"Coin", "", 476, 250, ""},
        {"Coin", "", 318, 300, ""},
        {"Coin", "", 318, 480, ""},
    };
    for (const auto& Brick : Bricks)
    {
        const int Sheet = pSheets->Find(Brick.Sheet, -1);
        // Refuses index 0 as well as the -1 asked for when nothing is found. Most of the styles in
        // the table are not written by WriteStyleSheets, so they must already be in the folder.
        if (Sheet <= 0)
        {
            std::fprintf(stderr, "The style sheet %s is missing\n", Brick.Sheet);
            return false;
        }
        // The style sheet decides the brick's class, which is why the table has no column for it.
        // The defaults are set before the fields below, as they would otherwise overwrite them.
        CClassInfo* pKind = pSheets->GetItem(Sheet)->GetBrickClassInfo();
        CBrickBase* pBrick = static_cast<CBrickBase*>(pKind->CreateObject(__FILE__, __LINE__));
        pBrick->SetPropertiesToDefaults();
        pBrick->m_Name = *Brick.Name ? CJString(Brick.Name) : Layout.MakeUniqueBrickName(CJString());
        // The table's coordinates are shifted by a fixed (34, 23) for every brick, so the hub at
        // (318, 170) is stored at (284, 147). Distances between bricks, and with them the orbits,
        // are unchanged.
        pBrick->m_BrickPosition = CFPoint(Brick.x - 34.0f, Brick.y - 23.0f);
        pBrick->m_StyleSheetIndex = Sheet;
        // Only a brick whose sheet made it a path gets points. They start at (0, 0), not at the
        // row's (60, 330), and so are offsets from the brick; the two riders of "Wave" begin at
        // that same place.
        if (auto* pPath = DynamicCast<CBrickPathPolygon>(pBrick))
        {
            // A wave across the play area, curved through its points.
            const float Points[][2] = {{0, 0}, {130, -50}, {260, 40}, {390, -50}, {520, 0}};
            for (const auto& Point : Points)
                pPath->m_Polygon.InsertPoint(Point[0], Point[1], -1);
            pPath->m_bCurvedPath = 1;
        }
        if (!Brick.Script.empty())
        {
            CBrickPlugIn* pPlugIn = DynamicCast<CBrickPlugIn>(ObjectFromText(Brick.Script));
            if (!pPlugIn)
            {
                std::fprintf(stderr, "A script of the moving-bricks round does not read:\n%s\n", Brick.Script.c_str());
                // The brick has not been added to the layout yet, so this function still has to
                // free it. Bricks of the earlier rows are already in the layout and are left to
                // it.
                delete pBrick;
                return false;
            }
            pBrick->AddPlugIn(pPlugIn);
        }
        Layout.m_InitialBrickLayout.Add(pBrick);
    }
    // The thumbnail is captured once all bricks are in and before the layout is written; if the
    // capture fails, no round file is written.
    return CaptureRoundThumbnail(&Layout) && WriteObject(&Layout, "Resources/Tavolin 05 Moving Bricks.Tavolin");
}
} // namespace

// The lettering face is opened first, so a face that cannot be opened ends the run before any file
// is written. WriteMovingRound must stay last, because it loads the looks, sounds and style sheets
// written before it. A failure stops the chain and leaves the files already written in place.
bool MakeGame6(const std::string& LetterFace)
{
    CGlyphPaths Glyphs;
    if (!Glyphs.Open(LetterFace, 12.0)) return false;
    return WriteLooks() && WriteSounds() && WritePowerUps(Glyphs) && WriteStyleSheets() && WriteWinPicture() &&
           WriteMovingRound();
}
