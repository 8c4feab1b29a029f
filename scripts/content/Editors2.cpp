// The editors' browser content: the folder picture "Parent Folder" (a folder with an arrow up) and the font
// "Character Dialog" the browser writes "Not Loaded" in.
#include "Content.h"
#include "ContentCanvas.h"

#include "frames/Font.h"

#include <string>

namespace
{
bool MakeParentFolder()
{
    CContentCanvas Picture(64, 56);
    agg::path_storage Tab = RoundedRectangle(6, 8, 28, 20, 3);
    Picture.Fill(Tab, Rgb(196, 150, 60));
    agg::path_storage Body = RoundedRectangle(4, 14, 60, 52, 4);
    Picture.Fill(Body, [](double, double y) {
        return Mix(Rgb(250, 210, 110), Rgb(214, 160, 58), static_cast<float>((y - 14.0) / 38.0));
    });
    // The arrow up: back to the folder above.
    agg::path_storage Arrow;
    Arrow.move_to(32, 20);
    Arrow.line_to(46, 34);
    Arrow.line_to(37, 34);
    Arrow.line_to(37, 46);
    Arrow.line_to(27, 46);
    Arrow.line_to(27, 34);
    Arrow.line_to(18, 34);
    Arrow.close_polygon();
    Picture.Fill(Arrow, Rgb(90, 60, 20, 230));
    SFrameOptions Options;
    return WriteFrame("Resources/Parent Folder", Picture, Options);
}

bool MakeCharacterDialogFont()
{
    CFont Font;
    Font.SetPropertiesToDefaults();
    Font.m_PointSize = 14.0f;
    Font.m_Color = CColor(236, 226, 200, 255);
    return WriteObject(&Font, "Resources/Fonts/Character Dialog.FONT.TXT");
}
} // namespace

bool MakeEditors2()
{
    return MakeParentFolder() && MakeCharacterDialogFont();
}
