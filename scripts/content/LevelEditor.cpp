// The level editor's content: its window font "Med Gold", a gold face over the default font face.
#include "Content.h"

#include "frames/Font.h"

#include <string>

bool MakeLevelEditor()
{
    CFont Font;
    Font.SetPropertiesToDefaults();
    Font.m_PointSize = 11.f;
    Font.m_Color = CColor(232, 190, 82, 255);
    return WriteObject(&Font, "Resources/Fonts/Med Gold.FONT.TXT");
}
