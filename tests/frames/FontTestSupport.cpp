// Font test fixture and FreeType reference metrics.
#include "FontTestSupport.h"

#include "blit/BlitType.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>

void FontTest::SetUp()
{
    DataRootTest::SetUp();
    // GTEST_SKIP returns from SetUp and GoogleTest then leaves the test body out, so no test runs
    // without the font in its data root.
    if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << kDejaVuSans << " is missing: install fonts-dejavu-core";
    std::filesystem::create_directories(PathOf("Data/Resources"));
    std::filesystem::copy_file(kDejaVuSans, PathOf("Data/Resources/!default.ttf"));
    InitBlitters();
    SetGameBitDepth(16);
    // Filled once per run, as at start-up; every test's data root holds the same face under the same name.
    LoadFontFaceList();
}

SReferenceGlyph GetReferenceGlyph(const char* FacePath, float PointSize, unsigned Code)
{
    SReferenceGlyph Glyph;
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    if (FT_Init_FreeType(&Library)) return Glyph;
    if (FT_New_Face(Library, FacePath, 0, &Face) == 0)
    {
        const FT_F26Dot6 Height = static_cast<FT_F26Dot6>(PointSize * 64.0f);
        // Sizes are in 1/64 point and 72 dpi makes a point a pixel: for 12 points Height is 768
        // and the width 832, a scale of 13 pixels across to 12 down.
        FT_Set_Char_Size(Face, Height + 64, Height, 72, 72);
        FT_Select_Charmap(Face, FT_ENCODING_UNICODE);
        // When the glyph can't be loaded or rendered, its advance and bitmap size stay 0, while
        // the ascender and descent below are still filled.
        if (FT_Load_Glyph(Face, FT_Get_Char_Index(Face, Code), FT_LOAD_NO_BITMAP) == 0 &&
            FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_NORMAL) == 0)
        {
            Glyph.Advance = static_cast<int>(Face->glyph->advance.x >> 6);
            Glyph.BitmapWidth = static_cast<int>(Face->glyph->bitmap.width);
            Glyph.BitmapRows = static_cast<int>(Face->glyph->bitmap.rows);
        }
        Glyph.Ascender = static_cast<int>(Face->size->metrics.ascender >> 6);
        // Negated before the shift, so that a descender of -200 gives 3; shifting first would
        // round down to -4.
        Glyph.Descent = static_cast<int>((-Face->size->metrics.descender) >> 6);
        FT_Done_Face(Face);
    }
    FT_Done_FreeType(Library);
    return Glyph;
}
