// The active bricks: the looks of the exploder, concussion, ball factory, deflector, change area, floating ball,
// nudge, N-hit side, magnet, factory and factory shutdown bricks, their sounds and one style sheet of each kind; and
// the arm brick layer (its gears and arms, one on each side) as the general object "Brick Layer Arms", beside the
// plotter that "Brick Layer" names.
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"

#include "files/File.h"
#include "frames/Sequence.h"
#include "properties/PObjectProperty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// The size in pixels of one brick look. The polygons below describe the same rectangle around its
// centre: half of 32 by 18 gives the 16 and 9 of the grid polygon, so a change here has to be
// carried into both strings.
constexpr int kW = 32, kH = 18;
const char* const kFolder = "Resources/Active Bricks";
const char* const kSequences = "Active Bricks/";
// Lies a quarter of a pixel inside the grid polygon on every side, so the collision shapes of
// bricks in neighbouring cells do not touch. Both polygons repeat their first point at the end to
// close the outline.
const char* const kCollisionPoly = "-15.75,-8.75,15.75,-8.75,15.75,8.75,-15.75,8.75,-15.75,-8.75";
const char* const kGridPolygon = "-16,-9,16,-9,16,9,-16,9,-16,-9";

// The brick's body: a rounded face with a vertical gradient and a darker rim.
void DrawBody(CContentCanvas& Picture, const SColour& Colour)
{
    // The rim is filled as a whole shape and the face painted over it, so only a ring about 1.3
    // pixels wide stays dark. The order of the two fills matters.
    agg::path_storage Rim = RoundedRectangle(0.5, 0.5, kW - 0.5, kH - 0.5, 3.0);
    Picture.Fill(Rim, Mix(Colour, Rgb(0, 0, 0), 0.45f));
    agg::path_storage Face = RoundedRectangle(1.8, 1.8, kW - 1.8, kH - 1.8, 2.2);
    const SColour Light = Mix(Colour, Rgb(255, 255, 255), 0.35f);
    // y grows downwards, so the face runs from the light tint at the top to the plain colour at
    // the bottom; at y = 9 it is an even mix of the two.
    Picture.Fill(Face, [&](double, double y) { return Mix(Light, Colour, static_cast<float>(y / kH)); });
}

using FrameDrawer = void (*)(CContentCanvas&, int Frame, int Frames);

// Draws all frames of one look and writes them as one sequence. The drawer receives the frame
// index and the frame count, so the same function works for any length of animation.
bool WriteLook(const char* Name, int Frames, float Rate, FrameDrawer Draw)
{
    std::vector<CContentCanvas> Pictures;
    for (int i = 0; i < Frames; ++i)
    {
        Pictures.emplace_back(kW, kH);
        Draw(Pictures.back(), i, Frames);
    }
    // Addresses are taken only after the last picture has been added, because a growing vector may
    // move its elements and leave earlier pointers dangling. Pictures must also outlive the call
    // to WriteSequence.
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Picture : Pictures)
        Pointers.push_back(&Picture);
    SSequenceOptions Options;
    Options.FramesPerSecond = Rate;
    return WriteSequence(kFolder, Name, Pointers, Options);
}

// Answers how far the animation has run, from 0 up to but not including 1: with 12 frames the last
// one gives 11/12. A motion periodic in this value therefore loops without showing the same
// position twice in a row. Frames must not be 0.
double Phase(int Frame, int Frames)
{
    return static_cast<double>(Frame) / Frames;
}

void DrawExploder(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(214, 84, 40));
    // Glow swings between 0 and 1, which takes the halo's alpha from 60 to 180. With 12 frames it
    // starts at 120, peaks in frame 3 and is weakest in frame 9.
    const float Glow = static_cast<float>(0.5 + 0.5 * std::sin(2 * kPi * Phase(i, n)));
    agg::path_storage Halo = Circle(kW / 2.0, kH / 2.0 + 1, 6.5);
    P.Fill(Halo, Rgb(255, 220, 90, static_cast<int>(60 + 120 * Glow)));
    // Painted over the larger halo, so 2.3 pixels of glow remain visible around the bomb.
    agg::path_storage Bomb = Circle(kW / 2.0, kH / 2.0 + 1, 4.2);
    P.Fill(Bomb, Rgb(30, 24, 24));
    agg::path_storage Fuse = Rectangle(kW / 2.0 + 2, 2.5, kW / 2.0 + 3.2, 5.5);
    P.Fill(Fuse, Rgb(240, 200, 120));
}

void DrawConcussion(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(88, 110, 170));
    // The ring grows while its alpha falls, which hides the jump back to the start of the loop.
    // With 10 frames the last has radius 8.3 and alpha 23, and still fits the half height of 9
    // with its stroke.
    const double r = 2.0 + 7.0 * Phase(i, n);
    agg::path_storage Ring = Circle(kW / 2.0, kH / 2.0, r);
    P.Stroke(Ring, 1.2, Rgb(220, 235, 255, static_cast<int>(230 * (1.0 - Phase(i, n)))));
    agg::path_storage Core = Circle(kW / 2.0, kH / 2.0, 2.0);
    P.Fill(Core, Rgb(230, 240, 255));
}

void DrawBall(CContentCanvas& P, double x, double y, double r)
{
    agg::path_storage Ball = Circle(x, y, r);
    P.Fill(Ball, [=](double px, double py) {
        // Distance from a highlight set up and left of the centre by a third of the radius, scaled
        // so that white fades to grey across the ball. The farthest edge point is about 1.47 r
        // away, giving 0.98; the cap keeps the mix from running past the darker colour.
        const double d = std::hypot(px - (x - r / 3), py - (y - r / 3)) / (1.5 * r);
        return Mix(Rgb(255, 255, 255), Rgb(120, 130, 150), static_cast<float>(std::min(1.0, d)));
    });
}

void DrawBallFactory(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(40, 150, 150));
    agg::path_storage Door = RoundedRectangle(10, 4, kW - 10, kH - 4, 2);
    P.Fill(Door, Rgb(20, 60, 60));
    // The waiting ball pulses gently between radius 1.4 and 2.6, and the sine brings the loop back
    // to its start without a jump.
    DrawBall(P, kW / 2.0, kH / 2.0, 2.0 + 0.6 * std::sin(2 * kPi * Phase(i, n)));
}

void DrawBallFactoryMaking(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(60, 190, 180));
    // Uses i + 1 so that the last frame reaches full size: with 8 frames the radius grows from
    // about 2.6 to 6.5. Unlike the idle look, this one does not end where it began.
    DrawBall(P, kW / 2.0, kH / 2.0, 2.0 + 4.5 * Phase(i + 1, n));
}

void DrawDeflector(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(120, 128, 140));
    // The stripes are 8 pixels apart and move 8 pixels over the whole animation, so the frame
    // after the last would equal the first. Starting at -2 keeps the left edge covered when the
    // shift is large, since each stripe leans 12 pixels to the right.
    for (int k = -2; k < 6; ++k)
    {
        const double x = k * 8.0 + 8.0 * Phase(i, n);
        agg::path_storage Stripe;
        Stripe.move_to(x, kH - 2), Stripe.line_to(x + 4, kH - 2), Stripe.line_to(x + 12, 2), Stripe.line_to(x + 8, 2);
        Stripe.close_polygon();
        P.Fill(Stripe, Rgb(60, 64, 72, 150));
    }
}

// Draws no brick body, because this look is named as the overlay of the change area brick and has
// to leave the brick beneath it visible.
void DrawChangeOverlay(CContentCanvas& P, int i, int n)
{
    for (int k = 0; k < 4; ++k)
    {
        // Four sparks a quarter turn apart travel round an ellipse. With 12 frames each step is 30
        // degrees, so after three frames every spark stands where its neighbour was.
        const double a = 2 * kPi * (Phase(i, n) + k / 4.0);
        agg::path_storage Spark = Circle(kW / 2.0 + 12 * std::cos(a), kH / 2.0 + 6 * std::sin(a), 1.6);
        P.Fill(Spark, Rgb(190, 255, 170, 220));
    }
}

void DrawChangeArea(CContentCanvas& P, int, int)
{
    DrawBody(P, Rgb(110, 180, 80));
    agg::path_storage Mark = Circle(kW / 2.0, kH / 2.0, 4.0);
    P.Stroke(Mark, 1.4, Rgb(240, 255, 220));
}

void DrawFloatingBall(CContentCanvas& P, int i, int n)
{
    // There is no solid body here either: the bubble's fill has an alpha of only 70, and the ball
    // is painted over it, bobbing 1.5 pixels up and down.
    agg::path_storage Bubble = RoundedRectangle(1, 1, kW - 1, kH - 1, 8);
    P.Fill(Bubble, Rgb(150, 210, 255, 70));
    P.Stroke(Bubble, 1.0, Rgb(200, 235, 255, 200));
    DrawBall(P, kW / 2.0, kH / 2.0 + 1.5 * std::sin(2 * kPi * Phase(i, n)), 4.0);
}

void DrawNudge(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(228, 190, 50));
    // The arrow sways 2 pixels to either side. Its points lie between x = 9 and 24, so it stays
    // between 7 and 26 and never leaves the picture.
    const double dx = 2.0 * std::sin(2 * kPi * Phase(i, n));
    agg::path_storage Arrow;
    Arrow.move_to(9 + dx, 7), Arrow.line_to(17 + dx, 7), Arrow.line_to(17 + dx, 4), Arrow.line_to(24 + dx, 9);
    Arrow.line_to(17 + dx, 14), Arrow.line_to(17 + dx, 11), Arrow.line_to(9 + dx, 11), Arrow.close_polygon();
    P.Fill(Arrow, Rgb(80, 56, 10));
}

// Cracks is the number of lines to draw and must be from 0 to 2, since it indexes the table
// without a check. The first crack is on the left, the second on the right, so a more damaged look
// keeps the earlier crack.
void DrawCracks(CContentCanvas& P, int Cracks)
{
    const double Lines[2][4][2] = {{{6, 2}, {11, 8}, {8, 12}, {12, 16}}, {{26, 2}, {21, 7}, {24, 11}, {19, 16}}};
    for (int c = 0; c < Cracks; ++c)
    {
        agg::path_storage Crack;
        Crack.move_to(Lines[c][0][0], Lines[c][0][1]);
        for (int k = 1; k < 4; ++k)
            Crack.line_to(Lines[c][k][0], Lines[c][k][1]);
        P.Stroke(Crack, 1.0, Rgb(30, 10, 40, 220));
    }
}

void DrawNHit0(CContentCanvas& P, int, int)
{
    DrawBody(P, Rgb(150, 80, 190));
    agg::path_storage Top = Rectangle(1, 1, kW - 1, 3.2);
    P.Fill(Top, Rgb(200, 205, 215));
}

void DrawNHit1(CContentCanvas& P, int i, int n)
{
    // Each damaged look starts from the undamaged one, so a change to the body or the top strip
    // shows in all three stages and the brick does not shift between them.
    DrawNHit0(P, i, n);
    DrawCracks(P, 1);
}

void DrawNHit2(CContentCanvas& P, int i, int n)
{
    DrawNHit0(P, i, n);
    DrawCracks(P, 2);
}

// The shared picture of all four magnet looks. They differ only in the colour and strength of the
// outline, so switching between states leaves the horseshoe in place. Strength is the outline's
// opacity, from 0 to 1.
void DrawMagnetBody(CContentCanvas& P, const SColour& Glow, float Strength)
{
    DrawBody(P, Rgb(70, 72, 80));
    agg::path_storage Horseshoe;
    Horseshoe.move_to(9, 4), Horseshoe.line_to(23, 4), Horseshoe.line_to(23, 14), Horseshoe.line_to(19, 14);
    Horseshoe.line_to(19, 8), Horseshoe.line_to(13, 8), Horseshoe.line_to(13, 14), Horseshoe.line_to(9, 14);
    Horseshoe.close_polygon();
    P.Fill(Horseshoe, Rgb(200, 60, 60));
    agg::path_storage Tips = Rectangle(9, 12, 23, 14);
    P.Fill(Tips, Rgb(220, 220, 225));
    agg::path_storage Aura = RoundedRectangle(1, 1, kW - 1, kH - 1, 3);
    P.Stroke(Aura, 1.6, WithAlpha(Glow, Strength));
}

void DrawMagnet(CContentCanvas& P, int, int)
{
    // With strength 0 the outline is invisible, so the black passed here has no effect.
    DrawMagnetBody(P, Rgb(0, 0, 0), 0.f);
}

void DrawMagnetOn(CContentCanvas& P, int i, int n)
{
    DrawMagnetBody(P, Rgb(255, 230, 120), static_cast<float>(0.5 + 0.5 * std::sin(2 * kPi * Phase(i, n))));
}

void DrawMagnetAttracting(CContentCanvas& P, int i, int n)
{
    // Swings between 0.2 and 1 where the switched-on look goes down to 0, so the outline never
    // vanishes entirely while the magnet attracts or repels.
    DrawMagnetBody(P, Rgb(120, 255, 140), static_cast<float>(0.6 + 0.4 * std::sin(2 * kPi * Phase(i, n))));
}

void DrawMagnetRepelling(CContentCanvas& P, int i, int n)
{
    DrawMagnetBody(P, Rgb(255, 90, 200), static_cast<float>(0.6 + 0.4 * std::sin(2 * kPi * Phase(i, n))));
}

// Builds the outline from 16 points that alternate between the full radius and 0.72 of it. Turn is
// counted in whole turns, and with 8 teeth a turn of 1/8 maps the gear onto itself, which the
// callers rely on for loops without a jump.
void DrawGearShape(CContentCanvas& P, double x, double y, double r, double Turn, const SColour& Colour)
{
    agg::path_storage Gear;
    const int Teeth = 8;
    for (int k = 0; k < Teeth * 2; ++k)
    {
        const double a = 2 * kPi * (Turn + k / (2.0 * Teeth));
        // Even points are tooth tips and odd points the gaps between them: radius 6 gives gaps at
        // 4.32.
        const double rr = (k % 2) ? r * 0.72 : r;
        if (k == 0)
            Gear.move_to(x + rr * std::cos(a), y + rr * std::sin(a));
        else
            Gear.line_to(x + rr * std::cos(a), y + rr * std::sin(a));
    }
    Gear.close_polygon();
    P.Fill(Gear, Colour);
    agg::path_storage Hub = Circle(x, y, r * 0.3);
    P.Fill(Hub, Mix(Colour, Rgb(0, 0, 0), 0.5f));
}

void DrawFactory(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(150, 110, 70));
    // Dividing by 8 moves the gear by exactly one tooth over the animation, so the loop closes
    // although the gear has turned only 45 degrees.
    DrawGearShape(P, kW / 2.0, kH / 2.0, 6.0, Phase(i, n) / 8.0, Rgb(230, 200, 150));
}

void DrawFactoryMaking(CContentCanvas& P, int i, int n)
{
    DrawBody(P, Rgb(190, 140, 80));
    // Half a turn per loop is four teeth, so this also closes, but the gear runs four times as far
    // per loop as in the idle look.
    DrawGearShape(P, kW / 2.0, kH / 2.0, 6.0, Phase(i, n) / 2.0, Rgb(255, 235, 180));
}

void DrawShutdown(CContentCanvas& P, int, int)
{
    DrawBody(P, Rgb(40, 40, 40));
    // Begins one stripe left of the picture because the stripes lean 5 pixels to the right;
    // without it the upper left corner would stay bare.
    for (int k = -1; k < 6; ++k)
    {
        agg::path_storage Stripe;
        const double x = k * 7.0;
        Stripe.move_to(x, kH - 3), Stripe.line_to(x + 3.5, kH - 3), Stripe.line_to(x + 8.5, 3),
            Stripe.line_to(x + 5, 3);
        Stripe.close_polygon();
        P.Fill(Stripe, Rgb(240, 200, 30));
    }
}

// ---- The arm brick layer ----------------------------------------------------------------------------------------

constexpr int kPlayRight = 626;
// Shared by the pictures and the coordinate list, which need one entry each per frame. It must be
// at least 2, as TipX divides by one less.
constexpr int kArmFrames = 12;
constexpr int kArmHeight = 20;
// The tip is in the middle of the picture's height.
constexpr int kTipY = kArmHeight / 2;

// The tip's x in frame i: the left arm reaches from 24 to 300, the right one from 602 to 326, each within its band.
int TipX(bool bLeft, int i)
{
    // Multiplies before dividing so that the last frame lands exactly on 300; dividing first would
    // give 25 per step and end at 299. Frame 5 gives 24 + 1380 / 11 = 149 for the left arm and 626
    // - 149 = 477 for the right.
    const int Reach = 24 + (276 * i) / (kArmFrames - 1);
    return bLeft ? Reach : kPlayRight - Reach;
}

CContentCanvas ArmFrame(bool bLeft, int i)
{
    // Every frame spans the whole playing width, however short the arm is, so the x that TipX
    // answers is directly a position in the picture.
    CContentCanvas P(kPlayRight, kArmHeight);
    const double Base = bLeft ? 12.0 : kPlayRight - 12.0, Tip = TipX(bLeft, i);
    // The right arm's tip lies left of its base, so the ends are sorted before the bar and the
    // joints use them as left and right.
    const double Left = std::min(Base, Tip), Right = std::max(Base, Tip);
    agg::path_storage Bar = RoundedRectangle(Left, kTipY - 3, Right, kTipY + 3, 3);
    P.Fill(Bar, [](double, double y) {
        return Mix(Rgb(200, 205, 215), Rgb(90, 95, 110), static_cast<float>(y / kArmHeight));
    });
    // A joint every 40 pixels, and the gripper at the tip.
    for (double x = Left + 20; x < Right - 10; x += 40)
    {
        agg::path_storage Joint = Circle(x, kTipY, 2.4);
        P.Fill(Joint, Rgb(60, 64, 76));
    }
    // Mirrors the gripper, whose jaws point away from the base: to the right on the left arm, to
    // the left on the right arm.
    const double d = bLeft ? 1.0 : -1.0;
    agg::path_storage Gripper;
    Gripper.move_to(Tip - 4 * d, kTipY - 8), Gripper.line_to(Tip + 2 * d, kTipY - 8),
        Gripper.line_to(Tip + 2 * d, kTipY - 5);
    Gripper.line_to(Tip - 1 * d, kTipY - 5), Gripper.line_to(Tip - 1 * d, kTipY + 5),
        Gripper.line_to(Tip + 2 * d, kTipY + 5);
    Gripper.line_to(Tip + 2 * d, kTipY + 8), Gripper.line_to(Tip - 4 * d, kTipY + 8), Gripper.close_polygon();
    P.Fill(Gripper, Rgb(230, 180, 60));
    return P;
}

CContentCanvas GearFrame(bool bLeft, int i, int n)
{
    CContentCanvas P(kPlayRight, kArmHeight + 8);
    // The centre is at y = 28 / 2 - 4 = 10, the same height as kTipY, so gear and arm line up when
    // their pictures share a top edge. Its x equals the arm's base. The gear moves on by one tooth
    // over the sequence.
    DrawGearShape(P, bLeft ? 12.0 : kPlayRight - 12.0, (kArmHeight + 8) / 2.0 - 4, 12.0, Phase(i, n) / 8.0,
                  Rgb(170, 150, 90));
    return P;
}

// Writes the arm's pictures and its settings with one tip coordinate per frame.
bool WriteArmSequence(bool bLeft)
{
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < kArmFrames; ++i)
        Frames.push_back(ArmFrame(bLeft, i));
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Frame : Frames)
        Pointers.push_back(&Frame);
    SSequenceOptions Options;
    // The tip coordinates are measured from the picture's corner, not from its middle, so the hot
    // spot is not centred. The gears do the same to stay aligned with the arms.
    Options.bCentreHotSpot = false;
    const std::string Name = bLeft ? "Left Arm" : "Right Arm";
    // Has to run before the settings are written below, since it writes settings without
    // coordinates to the same place and would otherwise replace them.
    if (!WriteSequence("Resources/Brick Layer Arms", Name, Pointers, Options)) return false;
    // The settings again, now with the coordinates.
    CSequence Sequence;
    // The global flag is raised only while the defaults are set and then put back to its former
    // value, so code that runs later sees it unchanged.
    const int bSaved = g_bLoadingSequenceProperties;
    g_bLoadingSequenceProperties = 1;
    Sequence.SetPropertiesToDefaults();
    g_bLoadingSequenceProperties = bSaved;
    // Set after the defaults, which would otherwise overwrite these values. The frame rate is
    // taken from the same options as the first write, so both agree.
    Sequence.m_Flags = SEQ_CROP_COLOR_0 | SEQ_USE_8_BIT_ALPHA | SEQ_RUN_LENGTH_ENCODE | SEQ_DO_DITHER | SEQ_LOSS_LESS;
    Sequence.m_FramesPerSecond = Options.FramesPerSecond;
    CSequenceOfCoordinates* pCoordinates = JNEW CSequenceOfCoordinates;
    // Entry i belongs to picture i, and both come from TipX, so the stored point always matches
    // the drawn gripper. The left arm's list runs from (24, 10) to (300, 10).
    for (int i = 0; i < kArmFrames; ++i)
        pCoordinates->m_Coordinates.Add(CPoint(TipX(bLeft, i), kTipY));
    // The list is handed to the sequence through its property and is not deleted here.
    static_cast<CPObjectProperty*>(GetSequenceOfCoordinatesProperty())->SetDynamicObject(&Sequence, pCoordinates);
    return WriteObject(&Sequence, "Resources/Brick Layer Arms/-" + Name + "/Properties.txt");
}

bool WriteGearSequence(bool bLeft)
{
    // Eight frames share one tooth's movement of 45 degrees, so each step is about 5.6 degrees.
    constexpr int kFrames = 8;
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < kFrames; ++i)
        Frames.push_back(GearFrame(bLeft, i, kFrames));
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Frame : Frames)
        Pointers.push_back(&Frame);
    SSequenceOptions Options;
    Options.bCentreHotSpot = false;
    // Read as pixels per turn by the layer: the gear turns once every 40 pixels of travel.
    Options.FramesPerSecond = 40.f;
    return WriteSequence("Resources/Brick Layer Arms", bLeft ? "Left Gear" : "Right Gear", Pointers, Options);
}

// ---- Sounds ---------------------------------------------------------------------------------------------------------

bool WriteBlastSound()
{
    SStereo Blast(22050, 0.6);
    CNoise Noise(0xB1A5);
    CStateVariableFilter Rumble;
    Rumble.Set(600.0, Blast.Rate, 0.9);
    for (std::size_t i = 0; i < Blast.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Blast.Rate;
        // The filter must be stepped before Low is read, so that each sample uses the output for
        // its own noise value.
        Rumble.Step(Noise.Next());
        // The blast rises over the first 4 ms, about 88 samples, to avoid a click, then decays
        // with a time constant of 0.18 s. About 4 percent is left at 0.6 s, which the fade
        // removes.
        Blast.Add(i, static_cast<float>(Rumble.Low * 2.2 * std::exp(-t / 0.18) * std::min(1.0, t / 0.004)), 0.f);
    }
    FadeOut(Blast, 0.1);
    Master(Blast, 0.85f);
    return WriteWave("Sounds/Active Bricks/Blast.wav", Blast, true);
}

bool WriteBellSound(const char* Name, std::initializer_list<double> Notes, double Gap, double Ratio, double Index)
{
    // Leaves room for the last note to ring: three notes 0.06 s apart give 0.43 s, with the last
    // starting at 0.12 s. A single note with no gap gets 0.25 s.
    SStereo Sound(22050, 0.25 + Gap * static_cast<double>(Notes.size()));
    double Start = 0.0;
    for (double Note : Notes)
    {
        AddBell(Sound, Start, Note, 0.6f, 0.f, 0.12, Ratio, Index);
        Start += Gap;
    }
    FadeOut(Sound, 0.05);
    Master(Sound, 0.7f);
    return WriteWave(std::string("Sounds/Active Bricks/") + Name, Sound, true);
}

// A tone gliding evenly in pitch from one frequency to the other, so 220 to 880 passes 440
// halfway. Both must be above 0. The length 0.35 also appears in the glide and in the envelope,
// and all three have to change together.
bool WriteSweepSound(const char* Name, double From, double To)
{
    SStereo Sweep(22050, 0.35);
    double Phase = 0.0;
    for (std::size_t i = 0; i < Sweep.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Sweep.Rate;
        const double Frequency = From * std::pow(To / From, t / 0.35);
        // The phase is summed sample by sample because the frequency changes; computing it from
        // time times the current frequency would bend the pitch. The sine envelope below is zero
        // at both ends, so no fade is needed.
        Phase += 2.0 * kPi * Frequency / Sweep.Rate;
        Sweep.Add(i, static_cast<float>(0.5 * std::sin(Phase) * std::sin(kPi * t / 0.35)), 0.f);
    }
    Master(Sweep, 0.6f);
    return WriteWave(std::string("Sounds/Active Bricks/") + Name, Sweep, true);
}

bool WriteThudSound()
{
    SStereo Thud(22050, 0.2);
    double Phase = 0.0;
    for (std::size_t i = 0; i < Thud.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Thud.Rate;
        // The pitch drops from 210 Hz towards 90 Hz within a few hundredths of a second, which
        // makes the knock; the volume falls more slowly.
        Phase += 2.0 * kPi * (90.0 + 120.0 * std::exp(-t / 0.02)) / Thud.Rate;
        Thud.Add(i, static_cast<float>(std::sin(Phase) * std::exp(-t / 0.05)), 0.f);
    }
    Master(Thud, 0.8f);
    return WriteWave("Sounds/Active Bricks/Nudge.wav", Thud, true);
}

// ---- Objects ------------------------------------------------------------------------------------------------------

std::string Line(const std::string& Name, const std::string& Value)
{
    return Name + "=" + Value + "\r\n";
}

// Sheets name sequences without the leading "Resources/". The name given here has to match an
// entry in the table of MakeActiveBricks, as nothing checks it.
std::string Look(const char* Name)
{
    return std::string(kSequences) + Name;
}

// A style sheet of the destructible family with its look, the pop of a break and the chips of the normal bricks.
std::string StyleSheet(const char* Class, const char* Display, const char* Description, const char* Sequence, int Score,
                       const std::string& Extra)
{
    // Extra follows the common properties and stands directly before the closing brace, so it must
    // be empty or end in a line break. It may repeat a name: the exploder's own Destroyed Sound
    // comes after the common one.
    return std::string(Class) + "\r\n{\r\n" + Line("Name", Display) + Line("Description", Description) +
           Line("Editor Button Sequence", Look(Sequence)) + Line("Score", std::to_string(Score)) +
           Line("Collision Poly", kCollisionPoly) + Line("Grid Polygon", kGridPolygon) +
           Line("Primary Sequence", Look(Sequence)) + Line("Destroyed Seq", "Bricks/Brick Pop") +
           Line("Destroyed Sound", "Pop Brick.wav") + Line("Break Particle Gen", "Particles/Brick Chips") + Extra +
           "}\r\n";
}

bool WriteStyleSheets()
{
    const std::string Folder = "Resources/Brick Style Sheets/";
    // Sounds are named relative to the "Sounds/" folder into which the writers above put them.
    const std::string Sounds = "Active Bricks/";
    const struct
    {
        const char* File;
        std::string Text;
    } Sheets[] = {
        {"Exploder", StyleSheet("CBrickStyleSheetExploder", "Exploder",
                                "Destroys the bricks around it a moment after it breaks; exploders set each other off.",
                                "Exploder", 20, Line("Destroyed Sound", Sounds + "Blast.wav"))},
        {"Concussion", StyleSheet("CBrickStyleSheetConcussion", "Concussion Wave",
                                  "Pushes the bricks around it away when it breaks.", "Concussion", 20, "")},
        {"Ball Factory", StyleSheet("CBrickStyleSheetBallFactory", "Ball Factory",
                                    "Makes a ball at every hit; the fifth breaks it.", "Ball Factory", 30,
                                    Line("Generate Sound", Sounds + "Generate.wav") +
                                        Line("Generate Seq", Look("Ball Factory Making")))},
        {"Change Area", StyleSheet("CBrickStyleSheetChangeArea", "Change Area",
                                   "Turns the bricks around it into bricks of another style when it breaks.",
                                   "Change Area", 20, Line("Overlay Sequence", Look("Change Overlay")))},
        {"Floating Ball",
         StyleSheet("CBrickStyleSheetFloatingBall", "Floating Ball",
                    "Holds a ball that goes into play when the brick breaks.", "Floating Ball", 10, "")},
        {"Nudge Right", StyleSheet("CBrickStyleSheetNudge", "Nudge (Right)",
                                   "Slides one cell to the right at every hit; no hit breaks it.", "Nudge", 10,
                                   Line("Nudge Sound", Sounds + "Nudge.wav") + Line("Movement", "32,0"))},
        {"Three Hit",
         StyleSheet("CBrickStyleSheetNHitSide", "Three Hit (Armoured Top)",
                    "Takes three hits from below; its armoured top only wears down slowly.", "Three Hit", 30,
                    Line("Hit Image", Look("Three Hit Cracked")) + Line("Hit Image", Look("Three Hit Broken")) +
                        Line("Top", "Nearly Indestructible Edge") + Line("Damaged Sound", Sounds + "Damaged.wav") +
                        Line("Indestructible Sound", "Indestructible Clink.wav") +
                        Line("Small Ball Did Partial Damage Sound", Sounds + "Damaged.wav"))},
        {"Magnet",
         StyleSheet("CBrickStyleSheetMagnetic", "Magnet",
                    "A hit switches it on; two magnets on fly at each other and break what is between.", "Magnet", 25,
                    Line("Activated Sequence", Look("Magnet On")) + Line("Activated Sound", Sounds + "Magnet On.wav") +
                        Line("Start Attracting Sound", Sounds + "Attract.wav") +
                        Line("Attracting Sequence", Look("Magnet Attracting")) +
                        Line("Start Repelling Sound", Sounds + "Repel.wav") +
                        Line("Repelling Sequence", Look("Magnet Repelling")) +
                        Line("Deactivated Sound", Sounds + "Magnet Off.wav") + Line("Magnetic Group Name", "Red"))},
        {"Factory", StyleSheet("CBrickStyleSheetFactory", "Factory",
                               "Makes a brick at every hit and slides it out below itself.", "Factory", 30,
                               Line("Generate Sound", Sounds + "Generate.wav") + Line("Direction", "0,1") +
                                   Line("Generate Seq", Look("Factory Making")))},
        {"Factory Shutdown", StyleSheet("CBrickStyleSheetFactoryShutdown", "Factory Shutdown",
                                        "Shuts every factory down when it breaks.", "Factory Shutdown", 20, "")},
    };
    // Stops at the first sheet that cannot be written; the ones already written stay on disk.
    for (const auto& Sheet : Sheets)
        if (!WriteTextFile(Folder + Sheet.File + ".BrickStyleSheet", Sheet.Text)) return false;
    // The deflector is no destructible brick: its own few properties.
    return WriteTextFile(Folder + "Deflector.BrickStyleSheet",
                     "CBrickStyleSheetBallDeflector\r\n{\r\n" + Line("Name", "Ball Deflector") +
                         Line("Description", "Balls bounce off it; nothing destroys it.") +
                         Line("Editor Button Sequence", Look("Deflector")) + Line("Score", "0") +
                         Line("Collision Poly", kCollisionPoly) + Line("Grid Polygon", kGridPolygon) +
                         Line("Primary Sequence", Look("Deflector")) +
                         Line("Indestructible Sound", Sounds + "Deflect.wav") + "}\r\n");
}

std::string ArmText(bool bLeft)
{
    // The two arms meet at 313, half of the playing width of 626. Fully extended, the left tip
    // stops at 300 and the right one at 326, each 13 pixels short of that line.
    const std::string Side = bLeft ? "Left" : "Right";
    return "Arm=CBrickLayerArm\r\n{\r\n" + Line("Gear", "Brick Layer Arms/" + Side + " Gear") +
           Line("Arm", "Brick Layer Arms/" + Side + " Arm") + Line("Left Bounds", bLeft ? "0" : "313") +
           Line("Right Bounds", bLeft ? "313" : "800") + Line("Y Position When Off Screen", "720") +
           Line("Initial Position In Arm Sequence", "0") + "}\r\n";
}
} // namespace

// Writes pictures and sounds first, then the style sheets and the arm object that refer to them by
// name. The first failure ends the run with false and leaves earlier files in place.
bool MakeActiveBricks()
{
    const struct
    {
        const char* Name;
        // Frames divided by Rate is the length of one pass in seconds: the exploder takes 1 s, an
        // attracting magnet 0.4 s. Still looks have a single frame.
        int Frames;
        float Rate;
        FrameDrawer Draw;
    } Looks[] = {
        {"Exploder", 12, 12.f, DrawExploder},
        {"Concussion", 10, 10.f, DrawConcussion},
        {"Ball Factory", 12, 8.f, DrawBallFactory},
        {"Ball Factory Making", 8, 16.f, DrawBallFactoryMaking},
        {"Deflector", 8, 8.f, DrawDeflector},
        {"Change Area", 1, 1.f, DrawChangeArea},
        {"Change Overlay", 12, 12.f, DrawChangeOverlay},
        {"Floating Ball", 12, 8.f, DrawFloatingBall},
        {"Nudge", 12, 8.f, DrawNudge},
        {"Three Hit", 1, 1.f, DrawNHit0},
        {"Three Hit Cracked", 1, 1.f, DrawNHit1},
        {"Three Hit Broken", 1, 1.f, DrawNHit2},
        {"Magnet", 1, 1.f, DrawMagnet},
        {"Magnet On", 8, 8.f, DrawMagnetOn},
        {"Magnet Attracting", 6, 15.f, DrawMagnetAttracting},
        {"Magnet Repelling", 6, 15.f, DrawMagnetRepelling},
        {"Factory", 8, 6.f, DrawFactory},
        {"Factory Making", 8, 16.f, DrawFactoryMaking},
        {"Factory Shutdown", 1, 1.f, DrawShutdown},
    };
    for (const auto& Look : Looks)
        if (!WriteLook(Look.Name, Look.Frames, Look.Rate, Look.Draw)) return false;
    // Opposite events share a sound played backwards in pitch: the magnet's on and off bells swap
    // their two notes, and attract and repel swap the ends of the sweep.
    if (!WriteBlastSound() || !WriteBellSound("Generate.wav", {72, 76, 79}, 0.06, 2.0, 1.5) ||
        !WriteBellSound("Damaged.wav", {64}, 0.0, 1.41, 2.0) ||
        !WriteBellSound("Magnet On.wav", {69, 81}, 0.05, 1.0, 1.0) ||
        !WriteBellSound("Magnet Off.wav", {81, 69}, 0.05, 1.0, 1.0) ||
        !WriteBellSound("Deflect.wav", {93}, 0.0, 3.5, 2.5) || !WriteSweepSound("Attract.wav", 220.0, 880.0) ||
        !WriteSweepSound("Repel.wav", 880.0, 220.0) || !WriteThudSound())
        return false;
    for (bool bLeft : {true, false})
        if (!WriteArmSequence(bLeft) || !WriteGearSequence(bLeft)) return false;
    return WriteStyleSheets() &&
           WriteTextFile("Resources/Brick Layer Arms.Object.txt",
                     "CBrickLayerArms\r\n{\r\nArms=Array\r\n{\r\n" + ArmText(true) + ArmText(false) + "}\r\n}\r\n");
}
