// The title picture "Splash" (800 x 600, with its overlay options) and the loading spinner drawn over its black
// foot while the game loads.
#include "Content.h"
#include "ContentCanvas.h"

#include "shell/FrameOverlayOptions.h"

#include <agg_conv_curve.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 800, kHeight = 600;
// Below this line the picture is pure black: the loading spinner, drawn as an opaque square, sits there.
constexpr int kFootTop = 548;

// A repeatable sequence of numbers in 0 ... 1.
class CSeeded
{
public:
    // A fixed seed gives the same run of numbers each time, so bubbles and shards land in the same
    // places whenever the picture is made.
    explicit CSeeded(uint32_t Seed) : m_State(Seed) {}
    double Next()
    {
        // The unsigned product wraps modulo 2^32, which is well defined. Each call moves the state
        // on, so an extra or dropped Next() shifts the values of the draws after it.
        m_State = m_State * 1664525u + 1013904223u;
        // Takes the upper 24 bits, because the low bits of such a generator repeat with short
        // periods. The result can be 0 but stays below 1.
        return (m_State >> 8) / 16777216.0;
    }

private:
    uint32_t m_State;
};

void DrawBackground(CContentCanvas& Picture)
{
    const SColour Top = Rgb(6, 20, 48), Middle = Rgb(16, 74, 112), Deep = Rgb(5, 16, 34);
    Picture.Paint([&](double x, double y) {
        // Both branches give Middle at y = 330, so the gradients join without a seam. The black
        // blend further down is half way at y = 509: (509 - 470) / 78 = 0.5.
        SColour c = y < 330 ? Mix(Top, Middle, static_cast<float>(y / 330.0))
                            : Mix(Middle, Deep, static_cast<float>((y - 330.0) / 150.0));
        // Into black towards the foot.
        if (y > 470) c = Mix(c, Rgb(0, 0, 0), static_cast<float>((y - 470.0) / (kFootTop - 470.0)));
        // A soft vignette at the sides.
        const double Side = std::fabs(x - kWidth / 2.0) / (kWidth / 2.0);
        // Cubing keeps the middle of the picture clear: half way to an edge the darkening is 0.35
        // * 0.125, about 0.04, against 0.35 at the edge itself.
        c = Mix(c, Rgb(0, 0, 0), static_cast<float>(0.35 * Side * Side * Side));
        return c;
    });
}

// Shafts of light from the surface, fading with depth.
void DrawLightShafts(CContentCanvas& Picture)
{
    // The three arrays are read with the same index, one entry per shaft: centre at the surface,
    // width there, and sideways drift per pixel of depth.
    const double Tops[5] = {170, 300, 420, 520, 640};
    const double Widths[5] = {40, 70, 30, 60, 45};
    const double Slants[5] = {-0.25, -0.12, 0.02, 0.14, 0.28};
    for (int i = 0; i < 5; ++i)
    {
        agg::path_storage Shaft;
        const double Bottom = 470;
        Shaft.move_to(Tops[i] - Widths[i] * 0.5, 0);
        Shaft.line_to(Tops[i] + Widths[i] * 0.5, 0);
        // A shaft is 3.2 times as wide at the bottom as at the top. The first runs from 150 ...
        // 190 at the surface to -11.5 ... 116.5 at y = 470, partly outside the picture.
        Shaft.line_to(Tops[i] + Widths[i] * 1.6 + Slants[i] * Bottom, Bottom);
        Shaft.line_to(Tops[i] - Widths[i] * 1.6 + Slants[i] * Bottom, Bottom);
        Shaft.close_polygon();
        Picture.Fill(Shaft, [](double, double y) {
            // The divisor equals Bottom, so the alpha reaches 0 where the polygon ends and no
            // lower edge shows. Squaring dims it early: 22 at the surface, 5 half way down.
            const double Fade = 1.0 - y / 470.0;
            return Rgb(150, 215, 255, static_cast<int>(22 * Fade * Fade));
        });
    }
    // Rippling caustics just below the surface.
    agg::path_storage Band = Rectangle(0, 0, kWidth, 90);
    Picture.Fill(Band, [](double x, double y) {
        // The product of two sines of different wavelength breaks the light into patches. Negative
        // values are cut to 0 below and leave the gaps between them, and the factor in y ends the
        // ripples at the band's lower edge.
        const double Wave = std::sin(x * 0.045 + std::sin(y * 0.09) * 2.0) * std::sin(x * 0.017 - y * 0.05 + 1.3);
        const double Strength = std::max(0.0, Wave) * (1.0 - y / 90.0);
        return Rgb(170, 225, 255, static_cast<int>(40 * Strength));
    });
}

void DrawBubbles(CContentCanvas& Picture)
{
    CSeeded Random(0xB0BB1E);
    for (int i = 0; i < 46; ++i)
    {
        const double x = 20 + Random.Next() * 760;
        const double y = 30 + Random.Next() * 420;
        // Multiplying two draws favours small bubbles: the radius lies between 1.5 and 9.5 but
        // averages about 3.5.
        const double r = 1.5 + Random.Next() * Random.Next() * 8.0;
        agg::path_storage Body = Circle(x, y, r);
        Picture.Fill(Body, Rgb(160, 220, 255, 26));
        Picture.Stroke(Body, 1.0, Rgb(190, 235, 255, 90));
        // The highlight sits up and to the left. Its far side is about 0.78 r from the bubble's
        // centre, so it stays inside the outline at any radius.
        agg::path_storage Shine = Circle(x - r * 0.35, y - r * 0.35, r * 0.28);
        Picture.Fill(Shine, Rgb(255, 255, 255, 150));
    }
}

// A brick: rounded, lit from above, with a bright rim along the top.
void DrawBrick(CContentCanvas& Picture, double x, double y, double w, double h, const SColour& Colour)
{
    agg::path_storage Body = RoundedRectangle(x, y, x + w, y + h, 4.0);
    const SColour Light = Mix(Colour, Rgb(255, 255, 255), 0.35f), Dark = Mix(Colour, Rgb(0, 0, 0), 0.45f);
    // t runs from 0 at the brick's top to 1 at its bottom. Both halves give the plain Colour at
    // 0.5, so the shading has no step.
    Picture.Fill(Body, [&](double, double py) {
        const float t = static_cast<float>((py - y) / h);
        return t < 0.5f ? Mix(Light, Colour, t * 2.f) : Mix(Colour, Dark, (t - 0.5f) * 2.f);
    });
    agg::path_storage Shine = RoundedRectangle(x + 3, y + 2, x + w - 3, y + h * 0.42, 3.0);
    Picture.Fill(Shine, Rgb(255, 255, 255, 60));
    Picture.Stroke(Body, 1.0, WithAlpha(Dark, 0.8f));
}

void DrawBricks(CContentCanvas& Picture)
{
    const SColour Colours[4] = {Rgb(232, 84, 74), Rgb(246, 176, 52), Rgb(52, 196, 168), Rgb(84, 138, 236)};
    const double w = 62, h = 22, Gap = 5;
    const int Columns = 10;
    // Centres the wall: 10 bricks and 9 gaps take 665 pixels, which leaves 67.5 on either side.
    const double Left = (kWidth - (Columns * w + (Columns - 1) * Gap)) / 2.0;
    // Bricks already broken out of the wall.
    const bool Missing[3][10] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 1, 1, 0, 0}};
    for (int Row = 0; Row < 3; ++Row)
        for (int Column = 0; Column < Columns; ++Column)
        {
            if (Missing[Row][Column]) continue;
            // Adding row and column moves the colours along by one in each row, so they form
            // diagonals and neighbours differ both ways.
            DrawBrick(Picture, Left + Column * (w + Gap), 318 + Row * (h + Gap), w, h, Colours[(Row + Column) % 4]);
        }
    // Shards flying from the last hit.
    CSeeded Random(0x5CA77E);
    for (int i = 0; i < 9; ++i)
    {
        // y grows downwards, so the negative angles, from 27 to 153 degrees above the horizontal,
        // throw the shards upwards.
        const double Angle = -kPi * (0.15 + 0.7 * Random.Next());
        const double Distance = 16 + 46 * Random.Next();
        const double cx = 514 + std::cos(Angle) * Distance, cy = 400 + std::sin(Angle) * Distance * 0.6 + 14;
        const double s = 2.5 + 3.5 * Random.Next();
        agg::path_storage Shard;
        Shard.move_to(cx - s, cy - s * 0.4);
        Shard.line_to(cx + s * 0.7, cy - s * 0.8);
        Shard.line_to(cx + s, cy + s * 0.5);
        Shard.line_to(cx - s * 0.3, cy + s * 0.7);
        Shard.close_polygon();
        Picture.Fill(Shard, Mix(Colours[(i % 2) ? 1 : 3], Rgb(255, 255, 255), 0.2f));
    }
}

// The ball rising from the paddle with a trail, and the paddle.
void DrawBallAndPaddle(CContentCanvas& Picture)
{
    const double BallX = 512, BallY = 420, PaddleX = 400, PaddleY = 506;
    // The halo gets a canvas of its own because Blur works on a whole canvas; blurring Picture
    // would smear the wall and the background too.
    CContentCanvas Glow(kWidth, kHeight);
    agg::path_storage Halo = Circle(BallX, BallY, 24);
    Glow.Fill(Halo, Rgb(140, 220, 255, 200));
    Glow.Blur(8);
    Picture.DrawOver(Glow, 0, 0, 0.8f);
    for (int i = 1; i <= 8; ++i)
    {
        // t runs from 1/9 to 8/9, so no ghost lies on the ball or on the far end of the trail.
        // Radius falls from about 9.4 to 5.6 and alpha from about 80 to 10.
        const double t = i / 9.0;
        const double x = BallX + (438 - BallX) * t, y = BallY + (496 - BallY) * t;
        agg::path_storage Ghost = Circle(x, y, 10.0 * (1.0 - t * 0.5));
        Picture.Fill(Ghost, Rgb(150, 220, 255, static_cast<int>(90 * (1.0 - t))));
    }
    agg::path_storage Ball = Circle(BallX, BallY, 11);
    Picture.Fill(Ball, [&](double x, double y) {
        // Distance from a highlight set 4 pixels up and left of the centre. The farthest point of
        // the ball is 5.7 + 11 = 16.7 away, so dividing by 17 keeps d below 1.
        const double d = std::hypot(x - (BallX - 4), y - (BallY - 4)) / 17.0;
        return d < 0.35 ? Mix(Rgb(255, 255, 255), Rgb(205, 235, 255), static_cast<float>(d / 0.35))
                        : Mix(Rgb(205, 235, 255), Rgb(70, 130, 210), static_cast<float>((d - 0.35) / 0.65));
    });

    CContentCanvas Beam(kWidth, kHeight);
    // Four pixels larger than the paddle on each side, so that a blurred rim still shows once the
    // paddle covers the middle.
    agg::path_storage Under = RoundedRectangle(PaddleX - 66, PaddleY - 4, PaddleX + 66, PaddleY + 22, 12);
    Beam.Fill(Under, Rgb(80, 200, 255, 160));
    Beam.Blur(6);
    Picture.DrawOver(Beam, 0, 0, 0.7f);
    agg::path_storage Paddle = RoundedRectangle(PaddleX - 62, PaddleY, PaddleX + 62, PaddleY + 18, 9);
    Picture.Fill(Paddle, [&](double, double y) {
        const float t = static_cast<float>((y - PaddleY) / 18.0);
        return t < 0.4f ? Mix(Rgb(235, 244, 255), Rgb(150, 170, 200), t / 0.4f)
                        : Mix(Rgb(150, 170, 200), Rgb(60, 72, 100), (t - 0.4f) / 0.6f);
    });
    for (double End : {PaddleX - 50.0, PaddleX + 50.0})
    {
        agg::path_storage Light = Circle(End, PaddleY + 9, 5);
        Picture.Fill(Light, Rgb(120, 230, 255));
    }
}

// "TAVOLIN" in gold with a dark outline, a shadow and a warm glow; "UMBERVALE" beneath it.
bool DrawTitle(CContentCanvas& Picture, const std::string& Face)
{
    CGlyphPaths Bold;
    // The face is opened before anything of the title is drawn; a failure here makes MakeSplash
    // stop before it writes a file.
    if (!Bold.Open(Face, 132)) return false;
    const std::string Title = "TAVOLIN";
    const double Spacing = 4;
    const double Baseline = 232;
    // Measure must get the same spacing as Append below, or the title is no longer centred.
    const double Left = (kWidth - Bold.Measure(Title, Spacing)) / 2.0;
    agg::path_storage Letters;
    Bold.Append(Letters, Title, Left, Baseline, Spacing);
    // Turns the glyphs' curves into line segments as they are read. It refers to Letters rather
    // than copying it, so Letters must outlive it and stay unchanged while Curves is in use.
    agg::conv_curve<agg::path_storage> Curves(Letters);

    CContentCanvas Glow(kWidth, kHeight);
    Glow.Fill(Curves, Rgb(255, 190, 70));
    Glow.Blur(14);
    Picture.DrawOver(Glow, 0, 0, 0.55f);
    CContentCanvas Shadow(kWidth, kHeight);
    Shadow.Fill(Curves, Rgb(0, 0, 0));
    Shadow.Blur(5);
    Picture.DrawOver(Shadow, 5, 8, 0.7f);

    // The stroke is centred on the outline, so the gold fill drawn next covers its inner half and
    // about 3.5 pixels remain visible outside the letters.
    Picture.Stroke(Letters, 7.0, Rgb(48, 22, 6));
    const double Top = Baseline - 96, Bottom = Baseline;
    Picture.Fill(Curves, [&](double, double y) {
        const float t = static_cast<float>((y - Top) / (Bottom - Top));
        // The colours jump on purpose of the two ranges: t = 0.45 lies at y = 179.2, where light
        // gold changes at once to a darker one, like a horizon mirrored in metal.
        if (t < 0.45f) return Mix(Rgb(255, 244, 190), Rgb(255, 204, 80), t / 0.45f);
        return Mix(Rgb(238, 158, 40), Rgb(178, 92, 20), (t - 0.45f) / 0.55f);
    });
    // A gloss over the upper half of the letters.
    Picture.Fill(Curves, [&](double x, double y) {
        // The gloss ends in a shallow wave between y = 170 and 182, since Top is 136.
        const double Edge = Top + 40 + 6 * std::sin(x * 0.012);
        return Rgb(255, 255, 255, y < Edge ? 60 : 0);
    });

    CGlyphPaths Small;
    if (!Small.Open(Face, 27)) return false;
    const std::string Subtitle = "UMBERVALE";
    const double SubSpacing = 12;
    const double SubWidth = Small.Measure(Subtitle, SubSpacing);
    const double SubLeft = (kWidth - SubWidth) / 2.0, SubBaseline = 282;
    agg::path_storage Words;
    Small.Append(Words, Subtitle, SubLeft, SubBaseline, SubSpacing);
    agg::conv_curve<agg::path_storage> WordCurves(Words);
    CContentCanvas WordShadow(kWidth, kHeight);
    WordShadow.Fill(WordCurves, Rgb(0, 0, 0));
    WordShadow.Blur(2);
    Picture.DrawOver(WordShadow, 2, 3, 0.8f);
    Picture.Fill(WordCurves, Rgb(176, 228, 255));
    // Rules either side of the subtitle.
    for (int Side = -1; Side <= 1; Side += 2)
    {
        // Inner is the end next to the text, 18 pixels away, and Outer lies 120 further out. On
        // the left Inner is the larger x, hence the min and max for the rectangle.
        const double Inner = Side < 0 ? SubLeft - 18 : SubLeft + SubWidth + 18;
        const double Outer = Inner + Side * 120;
        agg::path_storage Rule =
            Rectangle(std::min(Inner, Outer), SubBaseline - 11, std::max(Inner, Outer), SubBaseline - 9);
        Picture.Fill(Rule, [Inner, Outer](double x, double) {
            // On the left both differences are negative and the signs cancel, so t goes from 0 at
            // the text to 1 at the tip on either side.
            const double t = (x - Inner) / (Outer - Inner);
            return Rgb(176, 228, 255, static_cast<int>(200 * (1.0 - t)));
        });
        agg::path_storage Dot = Circle(Inner - Side * 6.0, SubBaseline - 10, 3);
        Picture.Fill(Dot, Rgb(255, 204, 80));
    }
    return true;
}
} // namespace

bool MakeSplash(const std::string& TitleFace)
{
    CContentCanvas Picture(kWidth, kHeight);
    DrawBackground(Picture);
    DrawLightShafts(Picture);
    DrawBubbles(Picture);
    DrawBricks(Picture);
    DrawBallAndPaddle(Picture);
    if (!DrawTitle(Picture, TitleFace)) return false;
    // The foot stays pure black whatever was drawn over it.
    agg::path_storage Foot = Rectangle(0, kFootTop, kWidth, kHeight);
    Picture.Fill(Foot, Rgb(0, 0, 0));

    SFrameOptions Options;
    // Drawn whole: black is part of the picture, not a hole to crop or skip.
    Options.bRunLength = false;
    Options.bCropColour0 = false;
    if (!WriteFrame("Resources/Splash", Picture, Options)) return false;
    CFrameOverlayOptions Overlay;
    Overlay.SetPropertiesToDefaults();
    return WriteObject(&Overlay, "Resources/Splash.FOO");
}

bool MakeSpinner()
{
    // Twelve dots round a ring; the bright head steps one dot a frame and the tail fades behind it.
    const int Size = 32, Dots = 12;
    std::vector<CContentCanvas> Frames;
    for (int Frame = 0; Frame < Dots; ++Frame)
    {
        CContentCanvas Picture(Size, Size);
        Picture.Paint([](double, double) { return Rgb(0, 0, 0); });
        for (int Dot = 0; Dot < Dots; ++Dot)
        {
            // The quarter turn subtracted puts dot 0 at the top. With y downwards the dots then
            // follow clockwise: dot 3 is at the right.
            const double Angle = 2.0 * kPi * Dot / Dots - kPi / 2.0;
            // Adding Dots keeps the left operand of % positive: in frame 0, dot 11 gives (0 - 11 +
            // 12) % 12 = 1, one step behind the head.
            const int Behind = (Frame - Dot + Dots) % Dots;
            // Six dots are lit, from 1 at the head down to 1/6; the other six keep the dim base
            // colour and the smallest radius.
            const float Level = Behind < 6 ? 1.f - Behind / 6.f : 0.f;
            const SColour Colour = Mix(Rgb(30, 70, 100), Behind == 0 ? Rgb(255, 214, 110) : Rgb(130, 215, 255), Level);
            const double r = 2.0 + 1.2 * Level;
            agg::path_storage Spot =
                Circle(Size / 2.0 + std::cos(Angle) * 11.0, Size / 2.0 + std::sin(Angle) * 11.0, r);
            Picture.Fill(Spot, Colour);
        }
        Frames.push_back(std::move(Picture));
    }
    // The addresses are taken after the last push_back, because a growing vector may move its
    // elements and leave earlier pointers dangling.
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Picture : Frames)
        Pointers.push_back(&Picture);
    SSequenceOptions Options;
    // Twelve frames at this rate make one turn in 0.8 seconds.
    Options.FramesPerSecond = 15.f;
    // Drawn straight onto the screen with a copy: opaque, uncompressed, its top left corner at the position given.
    Options.bCentreHotSpot = false;
    Options.bRunLength = false;
    Options.b8BitAlpha = false;
    Options.bCropColour0 = false;
    return WriteSequence("Resources", "Loading Spinner", Pointers, Options);
}
