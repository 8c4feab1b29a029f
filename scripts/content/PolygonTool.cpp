// The polygon tool's cursors: "Add Point" (a point with a plus beside it), "New Polygon" (a small outlined triangle
// with a plus) and "Delete" (a cross over a point), each a 24 x 24 sequence below "Resources/Cursors" with its hot
// spot at the centre, where the point goes.
#include "Content.h"
#include "ContentCanvas.h"

#include <vector>

namespace
{
constexpr int kSize = 24;
constexpr double kMid = kSize / 2.0;

agg::path_storage Bar(double Left, double Top, double Right, double Bottom)
{
    return Rectangle(Left, Top, Right, Bottom);
}

// The shapes filled over a dark outline, so the cursor reads on light and dark rounds alike.
CContentCanvas Draw(std::vector<agg::path_storage> Shapes, const SColour& Fill)
{
    CContentCanvas Picture(kSize, kSize);
    const SColour Outline = Rgb(16, 20, 36);
    for (agg::path_storage& Path : Shapes)
        Picture.Stroke(Path, 2.2, Outline);
    for (agg::path_storage& Path : Shapes)
        Picture.Fill(Path, Fill);
    return Picture;
}

// A plus centred at (x, y).
std::vector<agg::path_storage> Plus(double x, double y, double Half)
{
    return {Bar(x - Half, y - 1.0, x + Half, y + 1.0), Bar(x - 1.0, y - Half, x + 1.0, y + Half)};
}
} // namespace

bool MakePolygonTool()
{
    const SColour White = Rgb(255, 255, 255);
    const SColour Red = Rgb(240, 72, 56);

    std::vector<agg::path_storage> AddPoint = Plus(kMid + 6.0, kMid - 6.0, 4.0);
    AddPoint.push_back(Circle(kMid, kMid, 2.5));

    agg::path_storage Triangle;
    Triangle.move_to(kMid - 8.0, kMid + 7.0);
    Triangle.line_to(kMid + 2.0, kMid - 8.0);
    Triangle.line_to(kMid + 8.0, kMid + 7.0);
    Triangle.close_polygon();
    CContentCanvas NewPolygon(kSize, kSize);
    NewPolygon.Stroke(Triangle, 3.4, Rgb(16, 20, 36));
    NewPolygon.Stroke(Triangle, 1.4, White);
    const CContentCanvas Sign = Draw(Plus(kMid - 6.0, kMid - 6.0, 4.0), White);
    NewPolygon.DrawOver(Sign, 0, 0);

    // The cross: two bars turned by an eighth of a turn about the centre.
    std::vector<agg::path_storage> Cross;
    for (const double Sign2 : {1.0, -1.0})
    {
        agg::path_storage Bar2;
        const double a = 7.0, w = 1.3;
        Bar2.move_to(kMid - a - w, kMid - Sign2 * (a - w));
        Bar2.line_to(kMid - a + w, kMid - Sign2 * (a + w));
        Bar2.line_to(kMid + a + w, kMid + Sign2 * (a - w));
        Bar2.line_to(kMid + a - w, kMid + Sign2 * (a + w));
        Bar2.close_polygon();
        Cross.push_back(Bar2);
    }

    const CContentCanvas AddPicture = Draw(AddPoint, White);
    const CContentCanvas DeletePicture = Draw(Cross, Red);
    SSequenceOptions Options;
    Options.bCentreHotSpot = true;
    return WriteSequence("Resources/Cursors", "Add Point", {&AddPicture}, Options) &&
           WriteSequence("Resources/Cursors", "New Polygon", {&NewPolygon}, Options) &&
           WriteSequence("Resources/Cursors", "Delete", {&DeletePicture}, Options);
}
