// The mouse cursors: "MouseCursor" (the pointer, its tip the hot spot) and the editors' cursors for text, moving,
// resizing, setting coordinates and paging, each a sequence below "Resources/Cursors". The "Can ..." cursors are
// white, the "...ing" ones (a drag under way) gold.
#include "Content.h"
#include "ContentCanvas.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kSize = 32;
constexpr double kCentre = kSize / 2.0;

using CShape = std::vector<agg::path_storage>;

struct SPoint
{
    double x, y;
};

// A closed polygon of the points turned by Angle about the origin and moved to the cursor's centre.
agg::path_storage Polygon(const std::vector<SPoint>& Points, double Angle = 0.0)
{
    const double c = std::cos(Angle), s = std::sin(Angle);
    agg::path_storage Path;
    for (std::size_t i = 0; i < Points.size(); ++i)
    {
        const double x = kCentre + Points[i].x * c - Points[i].y * s;
        const double y = kCentre + Points[i].x * s + Points[i].y * c;
        if (i == 0)
            Path.move_to(x, y);
        else
            Path.line_to(x, y);
    }
    Path.close_polygon();
    return Path;
}

// An arrow with heads at both ends along the angle, through the centre.
agg::path_storage DoubleArrow(double Angle, double HalfLength = 13.0)
{
    const double L = HalfLength, h = 6.0, H = 6.0, w = 1.8;
    return Polygon({{-L, 0},
                    {-L + h, -H},
                    {-L + h, -w},
                    {L - h, -w},
                    {L - h, -H},
                    {L, 0},
                    {L - h, H},
                    {L - h, w},
                    {-L + h, w},
                    {-L + h, H}},
                   Angle);
}

// A bar from the centre outwards, half Width wide, between the radii.
agg::path_storage Bar(double Angle, double From, double To, double HalfWidth)
{
    return Polygon({{From, -HalfWidth}, {To, -HalfWidth}, {To, HalfWidth}, {From, HalfWidth}}, Angle);
}

// The shape with a soft shadow, a dark outline and the fill.
CContentCanvas Draw(const CShape& Shape, const SColour& Light, const SColour& Dark)
{
    CContentCanvas Picture(kSize, kSize);
    CContentCanvas Shadow(kSize, kSize);
    for (agg::path_storage Path : Shape)
        Shadow.Fill(Path, Rgb(0, 0, 0));
    Shadow.Blur(1);
    Picture.DrawOver(Shadow, 1, 2, 0.45f);
    // Outlines first, then every fill over them: where shapes overlap no outline shows inside.
    const SColour Outline = Rgb(14, 24, 48);
    for (agg::path_storage Path : Shape)
        Picture.Stroke(Path, 2.6, Outline);
    for (agg::path_storage Path : Shape)
        Picture.Fill(Path, [&](double, double y) { return Mix(Light, Dark, static_cast<float>(y / kSize)); });
    return Picture;
}

struct SCursor
{
    const char* Name;
    CShape Shape;
    bool bGold;
    bool bCentred;
};
} // namespace

bool MakeCursors()
{
    const double Quarter = kPi / 2.0, Eighth = kPi / 4.0;
    // The pointer, tip at the top left corner: the hot spot of a cursor drawn without centring is the corner.
    agg::path_storage Pointer;
    Pointer.move_to(1.5, 1.5);
    Pointer.line_to(1.5, 23.0);
    Pointer.line_to(6.6, 18.2);
    Pointer.line_to(10.4, 26.8);
    Pointer.line_to(14.0, 25.2);
    Pointer.line_to(10.2, 16.8);
    Pointer.line_to(17.0, 16.8);
    Pointer.close_polygon();

    std::vector<SCursor> Cursors = {
        {"MouseCursor", {Pointer}, false, false},
        {"Text Cursor",
         {Bar(Quarter, -11, 11, 1.1), Polygon({{-5, -12.2}, {5, -12.2}, {5, -10}, {-5, -10}}),
          Polygon({{-5, 10}, {5, 10}, {5, 12.2}, {-5, 12.2}})},
         false,
         true},
        {"Set X Cursor",
         {Bar(Quarter, -13, 13, 1.0), Polygon({{-3, 0}, {-9, -5}, {-9, 5}}), Polygon({{3, 0}, {9, -5}, {9, 5}})},
         false,
         true},
        {"Set Y Cursor",
         {Bar(0, -13, 13, 1.0), Polygon({{-3, 0}, {-9, -5}, {-9, 5}}, Quarter),
          Polygon({{3, 0}, {9, -5}, {9, 5}}, Quarter)},
         false,
         true},
        {"Set XY Cursor",
         {Bar(0, 4, 13, 1.0), Bar(Quarter, 4, 13, 1.0), Bar(2 * Quarter, 4, 13, 1.0), Bar(3 * Quarter, 4, 13, 1.0),
          Polygon({{-1.6, -1.6}, {1.6, -1.6}, {1.6, 1.6}, {-1.6, 1.6}})},
         false,
         true},
        {"Can Move Cursor", {DoubleArrow(0), DoubleArrow(Quarter)}, false, true},
        {"Moving Cursor", {DoubleArrow(0), DoubleArrow(Quarter)}, true, true},
        {"Can Move X Cursor", {DoubleArrow(0)}, false, true},
        {"Moving X Cursor", {DoubleArrow(0)}, true, true},
        {"Can Move Y Cursor", {DoubleArrow(Quarter)}, false, true},
        {"Moving Y Cursor", {DoubleArrow(Quarter)}, true, true},
        {"Can Resize Cursor", {DoubleArrow(Eighth, 12.5)}, false, true},
        {"Resizing Cursor", {DoubleArrow(Eighth, 12.5)}, true, true},
        {"Can Resize Other Cursor", {DoubleArrow(-Eighth, 12.5)}, false, true},
        {"Resizing Other Cursor", {DoubleArrow(-Eighth, 12.5)}, true, true},
    };
    // The paging cursors: a broad arrow towards a bar, pointing up, down, left and right.
    const char* Pages[4] = {"Page Up Cursor", "Page Down Cursor", "Page Left Cursor", "Page Right Cursor"};
    const double PageAngles[4] = {0.0, 2 * Quarter, -Quarter, Quarter};
    for (int i = 0; i < 4; ++i)
        Cursors.push_back(
            {Pages[i],
             {Polygon({{0, -9}, {9, 0}, {3.5, 0}, {3.5, 11}, {-3.5, 11}, {-3.5, 0}, {-9, 0}}, PageAngles[i]),
              Polygon({{-9, -13.5}, {9, -13.5}, {9, -11}, {-9, -11}}, PageAngles[i])},
             false,
             true});

    for (const SCursor& Cursor : Cursors)
    {
        const CContentCanvas Picture = Cursor.bGold ? Draw(Cursor.Shape, Rgb(255, 236, 160), Rgb(236, 164, 40))
                                                    : Draw(Cursor.Shape, Rgb(255, 255, 255), Rgb(196, 222, 250));
        SSequenceOptions Options;
        Options.bCentreHotSpot = Cursor.bCentred;
        if (!WriteSequence("Resources/Cursors", Cursor.Name, {&Picture}, Options)) return false;
    }
    return true;
}
