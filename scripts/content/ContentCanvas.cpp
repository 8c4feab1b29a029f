// The content tool's canvas: rendering AGG rasters with colour functions, compositing, blurring, saving through the
// engine's TGA writer; text outlines from FreeType.
#include "ContentCanvas.h"

#include "files/File.h"
#include "frames/Frame.h"
#include "frames/TGAFileIO.h"

#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_rounded_rect.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

// Builds pictures as premultiplied floating-point RGBA and turns text into vector paths. A shape
// becomes an AGG path, the rasterizer turns it into coverage spans, and Render passes each covered
// pixel to Blend. Whole-picture operations such as blurring, tinting and layering work directly on
// the same pixel array. Saving divides the alpha back out through GetPixel and rounds to bytes.
// For text, Open must succeed first; measuring and appending then walk the string with the same
// kerning and spacing, and FreeType's outline callbacks write the contours into the path.
SColour Rgb(int Red, int Green, int Blue, int Alpha)
{
    return SColour{Red / 255.f, Green / 255.f, Blue / 255.f, Alpha / 255.f};
}

SColour Mix(const SColour& A, const SColour& B, float t)
{
    t = std::clamp(t, 0.f, 1.f);
    return SColour{A.r + (B.r - A.r) * t, A.g + (B.g - A.g) * t, A.b + (B.b - A.b) * t, A.a + (B.a - A.a) * t};
}

SColour WithAlpha(SColour Colour, float Alpha)
{
    Colour.a = Alpha;
    return Colour;
}

agg::path_storage Circle(double x, double y, double Radius)
{
    agg::path_storage Path;
    // The number of segments grows with the size, with a floor of 16: radius 2 gives 16, radius 10
    // gives 40.
    agg::ellipse Shape(x, y, Radius, Radius, std::max(16, static_cast<int>(Radius * 4.0)));
    Path.concat_path(Shape);
    return Path;
}

agg::path_storage Rectangle(double Left, double Top, double Right, double Bottom)
{
    agg::path_storage Path;
    Path.move_to(Left, Top);
    Path.line_to(Right, Top);
    Path.line_to(Right, Bottom);
    Path.line_to(Left, Bottom);
    Path.close_polygon();
    return Path;
}

agg::path_storage RoundedRectangle(double Left, double Top, double Right, double Bottom, double Radius)
{
    agg::rounded_rect Shape(Left, Top, Right, Bottom, Radius);
    // Scales the radius down when two corners would not fit along a side: a 20 by 10 box with
    // radius 8 ends up with radius 5.
    Shape.normalize_radius();
    agg::path_storage Path;
    Path.concat_path(Shape);
    return Path;
}

// The zero fill makes a new picture fully transparent.
CContentCanvas::CContentCanvas(int Width, int Height)
    : m_Width(Width), m_Height(Height), m_Pixels(static_cast<std::size_t>(Width) * Height * 4, 0.f)
{
}

void CContentCanvas::Paint(const ColourFunction& Colour)
{
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            const SColour c = Colour(x + 0.5, y + 0.5);
            float* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
            p[0] = c.r * c.a, p[1] = c.g * c.a, p[2] = c.b * c.a, p[3] = c.a;
        }
}

// Source-over onto a premultiplied pixel, with Colour straight and Cover scaling its alpha. White
// at half cover over opaque black gives a = 0.5, so the channels become 0.5 and the alpha 0.5 + 1
// * 0.5 = 1. The index is not checked here: callers must pass a position inside the picture.
void CContentCanvas::Blend(int x, int y, const SColour& Colour, float Cover)
{
    const float a = std::clamp(Colour.a * Cover, 0.f, 1.f);
    if (a <= 0.f) return;
    float* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
    const float Keep = 1.f - a;
    p[0] = Colour.r * a + p[0] * Keep;
    p[1] = Colour.g * a + p[1] * Keep;
    p[2] = Colour.b * a + p[2] * Keep;
    p[3] = a + p[3] * Keep;
}

void CContentCanvas::Render(agg::rasterizer_scanline_aa<>& Rasterizer, const ColourFunction& Colour)
{
    // False for a path that covers nothing. The call also sorts the cells, so it has to come
    // before the bounds are read and the scanlines swept.
    if (!Rasterizer.rewind_scanlines()) return;
    agg::scanline_u8 Scanline;
    Scanline.reset(Rasterizer.min_x(), Rasterizer.max_x());
    while (Rasterizer.sweep_scanline(Scanline))
    {
        const int y = Scanline.y();
        if (y < 0 || y >= m_Height) continue;
        unsigned Spans = Scanline.num_spans();
        // A scanline_u8 span carries one cover value per pixel and a positive length; AGG's packed
        // scanlines mark solid runs with a negative length, which this loop would pass over.
        for (auto Span = Scanline.begin(); Spans; --Spans, ++Span)
            for (int i = 0; i < Span->len; ++i)
            {
                const int x = Span->x + i;
                if (x < 0 || x >= m_Width) continue;
                Blend(x, y, Colour(x + 0.5, y + 0.5), Span->covers[i] / 255.f);
            }
    }
}

void CContentCanvas::Stroke(agg::path_storage& Path, double Width, const SColour& Colour)
{
    // Curves are flattened before stroking, since the stroker would otherwise take their control
    // points for corners of the line. The stroke lies half its width on either side of the path.
    agg::conv_curve<agg::path_storage> Curves(Path);
    agg::conv_stroke<agg::conv_curve<agg::path_storage>> Outline(Curves);
    Outline.width(Width);
    Outline.line_join(agg::round_join);
    Outline.line_cap(agg::round_cap);
    Fill(Outline, Colour);
}

void CContentCanvas::DrawOver(const CContentCanvas& Top, int dx, int dy, float Opacity)
{
    for (int y = 0; y < Top.m_Height; ++y)
    {
        const int ty = y + dy;
        if (ty < 0 || ty >= m_Height) continue;
        for (int x = 0; x < Top.m_Width; ++x)
        {
            const int tx = x + dx;
            if (tx < 0 || tx >= m_Width) continue;
            const float* s = &Top.m_Pixels[(static_cast<std::size_t>(y) * Top.m_Width + x) * 4];
            float* d = &m_Pixels[(static_cast<std::size_t>(ty) * m_Width + tx) * 4];
            // Because both pictures are premultiplied, one formula serves colour and alpha alike.
            // A top alpha of 0.5 at Opacity 0.5 keeps 0.75 of what lies below.
            const float Keep = 1.f - s[3] * Opacity;
            for (int c = 0; c < 4; ++c)
                d[c] = s[c] * Opacity + d[c] * Keep;
        }
    }
}

// Averages premultiplied values, so transparent pixels bring no colour of their own into the
// edges. The work per pixel grows with the radius, as each sum is taken afresh.
void CContentCanvas::Blur(int Radius)
{
    if (Radius < 1) return;
    std::vector<float> Line;
    // Three box passes each way: rows, then columns.
    for (int Pass = 0; Pass < 3; ++Pass)
        for (int Axis = 0; Axis < 2; ++Axis)
        {
            const int Length = Axis == 0 ? m_Width : m_Height;
            const int Lines = Axis == 0 ? m_Height : m_Width;
            Line.assign(static_cast<std::size_t>(Length) * 4, 0.f);
            for (int l = 0; l < Lines; ++l)
            {
                auto At = [&](int i) -> float* {
                    const int x = Axis == 0 ? i : l, y = Axis == 0 ? l : i;
                    return &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
                };
                for (int i = 0; i < Length; ++i)
                {
                    float Sum[4] = {0.f, 0.f, 0.f, 0.f};
                    for (int k = -Radius; k <= Radius; ++k)
                    {
                        const int j = i + k;
                        // Samples beyond the border are left out of the sum but not out of the
                        // divisor, so they count as transparent: with radius 1, the end pixel of
                        // an opaque row drops to 2/3 after one row pass.
                        if (j < 0 || j >= Length) continue;
                        const float* p = At(j);
                        for (int c = 0; c < 4; ++c)
                            Sum[c] += p[c];
                    }
                    for (int c = 0; c < 4; ++c)
                        Line[static_cast<std::size_t>(i) * 4 + c] = Sum[c] / static_cast<float>(2 * Radius + 1);
                }
                // Results go back only once the whole line is done, since neighbouring sums still
                // need the values from before this pass.
                for (int i = 0; i < Length; ++i)
                    std::copy_n(&Line[static_cast<std::size_t>(i) * 4], 4, At(i));
            }
        }
}

void CContentCanvas::Tint(const SColour& Colour)
{
    for (std::size_t i = 0; i < m_Pixels.size(); i += 4)
    {
        // Only the old alpha survives, as the shape's coverage: 0.5 under a tint alpha of 0.5
        // becomes 0.25, and the new colour is premultiplied by that.
        const float a = m_Pixels[i + 3] * Colour.a;
        m_Pixels[i] = Colour.r * a, m_Pixels[i + 1] = Colour.g * a, m_Pixels[i + 2] = Colour.b * a;
        m_Pixels[i + 3] = a;
    }
}

SColour CContentCanvas::GetPixel(int x, int y) const
{
    const float* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
    // Avoids dividing by zero; a fully transparent pixel has no colour to recover.
    if (p[3] <= 0.f) return SColour{0.f, 0.f, 0.f, 0.f};
    return SColour{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

bool CContentCanvas::IsOpaque() const
{
    for (std::size_t i = 3; i < m_Pixels.size(); i += 4)
        if (m_Pixels[i] < 1.f - 0.5f / 255.f) return false;
    return true;
}

bool CContentCanvas::SaveTGA(const std::string& Path) const
{
    const bool bOpaque = IsOpaque();
    const int Bpp = bOpaque ? 3 : 4;
    CFrame Frame;
    if (!Frame.Create(m_Width, m_Height, Bpp * 8)) return false;
    // Clamps before the cast, which would otherwise wrap values outside the byte range; 0.5
    // becomes 128.
    auto Byte = [](float v) { return static_cast<u8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            const SColour c = GetPixel(x, y);
            // The row table counts in pixels, so x is added before multiplying by the bytes per
            // pixel. Channels are stored blue first.
            u8* p = Frame.m_pBuffer + (static_cast<std::size_t>(Frame.m_pRowTable[y]) + x) * Bpp;
            p[0] = Byte(c.b), p[1] = Byte(c.g), p[2] = Byte(c.r);
            if (Bpp == 4) p[3] = Byte(c.a);
        }
    CTGAFileIO Writer;
    if (Writer.WriteFrame(&Frame, Path.c_str(), CFile::modeCreateFolders)) return true;
    std::fprintf(stderr, "Cannot write the image %s\n", Path.c_str());
    return false;
}

// ---- glyph outlines ----

namespace
{
// Handed to FreeType as the callbacks' user pointer; Append moves the pen along between glyphs.
struct SOutlineSink
{
    agg::path_storage* pPath;
    double x, y; // the pen, in pixels
};

// Outline coordinates are 26.6 fixed point, 64 to the pixel: 96 is 1.5 pixels.
double X(const FT_Vector* v, const SOutlineSink* s)
{
    return s->x + v->x / 64.0;
}
// FreeType's y grows upwards and the canvas's downwards, hence the subtraction: 640 above a
// baseline at 100 lands at 90.
double Y(const FT_Vector* v, const SOutlineSink* s)
{
    return s->y - v->y / 64.0;
}
int MoveTo(const FT_Vector* To, void* p)
{
    auto* s = static_cast<SOutlineSink*>(p);
    // FreeType does not announce the end of a contour, so the start of the next one closes the one
    // before. The zero returned by these callbacks lets the decomposition go on.
    s->pPath->close_polygon();
    s->pPath->move_to(X(To, s), Y(To, s));
    return 0;
}
int LineTo(const FT_Vector* To, void* p)
{
    auto* s = static_cast<SOutlineSink*>(p);
    s->pPath->line_to(X(To, s), Y(To, s));
    return 0;
}
int ConicTo(const FT_Vector* Control, const FT_Vector* To, void* p)
{
    auto* s = static_cast<SOutlineSink*>(p);
    s->pPath->curve3(X(Control, s), Y(Control, s), X(To, s), Y(To, s));
    return 0;
}
int CubicTo(const FT_Vector* Control1, const FT_Vector* Control2, const FT_Vector* To, void* p)
{
    auto* s = static_cast<SOutlineSink*>(p);
    s->pPath->curve4(X(Control1, s), Y(Control1, s), X(Control2, s), Y(Control2, s), X(To, s), Y(To, s));
    return 0;
}
} // namespace

bool CGlyphPaths::Open(const std::string& FacePath, double PixelSize)
{
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    // At 72 dpi a point equals a pixel, so PixelSize times 64 is the em size in 26.6 units. The
    // members are set only after all three calls succeed.
    if (FT_Init_FreeType(&Library) != 0 || FT_New_Face(Library, FacePath.c_str(), 0, &Face) != 0 ||
        FT_Set_Char_Size(Face, 0, static_cast<FT_F26Dot6>(PixelSize * 64.0), 72, 72) != 0)
    {
        std::fprintf(stderr, "Cannot read the face %s\n", FacePath.c_str());
        if (Face) FT_Done_Face(Face);
        if (Library) FT_Done_FreeType(Library);
        return false;
    }
    m_pLibrary = Library;
    m_pFace = Face;
    return true;
}

CGlyphPaths::~CGlyphPaths()
{
    // The face goes first, because closing the library also destroys the faces it still owns.
    if (m_pFace) FT_Done_Face(static_cast<FT_Face>(m_pFace));
    if (m_pLibrary) FT_Done_FreeType(static_cast<FT_Library>(m_pLibrary));
}

double CGlyphPaths::Ascender() const
{
    return static_cast<FT_Face>(m_pFace)->size->metrics.ascender / 64.0;
}

double CGlyphPaths::Measure(const std::string& Text, double Spacing)
{
    FT_Face Face = static_cast<FT_Face>(m_pFace);
    double x = 0.0;
    FT_UInt Previous = 0;
    // Each byte is looked up as one character code, so a multi-byte UTF-8 sequence counts as
    // several characters. The unsigned type keeps bytes above 127 from turning negative.
    for (unsigned char Char : Text)
    {
        const FT_UInt Glyph = FT_Get_Char_Index(Face, Char);
        // Index 0 is the missing glyph and also marks the start of the text; neither is kerned.
        if (Previous && Glyph && FT_HAS_KERNING(Face))
        {
            FT_Vector Kerning;
            FT_Get_Kerning(Face, Previous, Glyph, FT_KERNING_UNFITTED, &Kerning);
            x += Kerning.x / 64.0;
        }
        if (FT_Load_Glyph(Face, Glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
            x += Face->glyph->advance.x / 64.0 + Spacing;
        Previous = Glyph;
    }
    // Spacing was added after each glyph, the last included, so one is taken off: three advances
    // of 10 with spacing 2 give 36 - 2 = 34.
    return x - Spacing;
}

void CGlyphPaths::Append(agg::path_storage& Path, const std::string& Text, double x, double y, double Spacing)
{
    FT_Face Face = static_cast<FT_Face>(m_pFace);
    FT_Outline_Funcs Funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    SOutlineSink Sink{&Path, x, y};
    FT_UInt Previous = 0;
    for (unsigned char Char : Text)
    {
        const FT_UInt Glyph = FT_Get_Char_Index(Face, Char);
        if (Previous && Glyph && FT_HAS_KERNING(Face))
        {
            FT_Vector Kerning;
            FT_Get_Kerning(Face, Previous, Glyph, FT_KERNING_UNFITTED, &Kerning);
            Sink.x += Kerning.x / 64.0;
        }
        // Unhinted loading keeps the shapes and advances in step with Measure. A space has an
        // empty outline: it adds no contour but still moves the pen.
        if (FT_Load_Glyph(Face, Glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
            Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        {
            FT_Outline_Decompose(&Face->glyph->outline, &Funcs, &Sink);
            // Closes the glyph's last contour, which no further MoveTo follows within this glyph.
            Path.close_polygon();
            Sink.x += Face->glyph->advance.x / 64.0 + Spacing;
        }
        Previous = Glyph;
    }
}
