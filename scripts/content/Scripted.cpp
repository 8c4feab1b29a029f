// The scripted-round content: the path brick's editor picture (a dashed curve between two end dots, the look of a
// path) and its style sheet "Path", which the level editor offers to draw the paths that moving bricks follow.
#include "Content.h"
#include "ContentCanvas.h"

#include "frames/Sequence.h"
#include "object/Object.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
constexpr int kSize = 24;

// A dashed S-curve from the lower left to the upper right with a dot at each end, pale cyan on a dark disc.
CContentCanvas DrawPathPicture()
{
    CContentCanvas Picture(kSize, kSize);
    agg::path_storage Disc = Circle(kSize / 2.0, kSize / 2.0, kSize / 2.0 - 0.5);
    Picture.Fill(Disc, Rgb(20, 40, 48, 200));
    const SColour Pale = Rgb(200, 255, 255);
    // The curve as short dashes: every other tenth of its length.
    for (int i = 0; i < 10; i += 2)
    {
        agg::path_storage Dash;
        for (int k = 0; k <= 4; ++k)
        {
            const double t = (i + k / 4.0) / 10.0;
            const double x = 4.0 + 16.0 * t;
            const double y = 12.0 + 6.0 * std::cos(t * 3.14159265358979);
            if (k == 0)
                Dash.move_to(x, y);
            else
                Dash.line_to(x, y);
        }
        Picture.Stroke(Dash, 1.6, Pale);
    }
    agg::path_storage Start = Circle(4.0, 18.0, 2.0);
    agg::path_storage End = Circle(20.0, 6.0, 2.0);
    Picture.Fill(Start, Pale);
    Picture.Fill(End, Pale);
    return Picture;
}
} // namespace

bool MakeScripted()
{
    const CContentCanvas Picture = DrawPathPicture();
    SSequenceOptions Options;
    Options.FramesPerSecond = 1.f;
    if (!WriteSequence("Resources/Bricks", "Path", {&Picture}, Options)) return false;
    g_SequenceList.Init("Sequences", "Resources", 0);
    const std::string Text = "CBrickStyleSheetPathPolygon\r\n{\r\nName=Path\r\n"
                             "Description=A path for moving bricks to follow; invisible in play.\r\n"
                             "Editor Button Sequence=Bricks/Path\r\nScore=0\r\nPrimary Sequence=Bricks/Path\r\n}\r\n";
    std::unique_ptr<CObject> pStyleSheet(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    if (!pStyleSheet)
    {
        std::fprintf(stderr, "Cannot read the path style sheet\n");
        return false;
    }
    return WriteObject(pStyleSheet.get(), "Resources/Brick Style Sheets/Path.BrickStyleSheet");
}
