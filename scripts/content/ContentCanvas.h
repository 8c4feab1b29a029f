// CContentCanvas: a picture of the content tool, drawn with AGG paths in premultiplied floating-point colour and
// saved as a TGA image; CGlyphPaths, text as AGG paths from a FreeType face.
#pragma once

#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_u.h>

#include <functional>
#include <string>
#include <vector>

// A straight (not premultiplied) colour, each channel 0 ... 1.
struct SColour
{
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;
};

// 0 ... 255 channels to a colour.
SColour Rgb(int Red, int Green, int Blue, int Alpha = 255);
// The colour between A (t = 0) and B (t = 1), t clamped.
SColour Mix(const SColour& A, const SColour& B, float t);
SColour WithAlpha(SColour Colour, float Alpha);

// Closed shapes as paths.
agg::path_storage Circle(double x, double y, double Radius);
agg::path_storage Rectangle(double Left, double Top, double Right, double Bottom);
agg::path_storage RoundedRectangle(double Left, double Top, double Right, double Bottom, double Radius);

class CContentCanvas
{
public:
    // The colour of a pixel centre (x + 0.5, y + 0.5).
    using ColourFunction = std::function<SColour(double x, double y)>;

    CContentCanvas(int Width, int Height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // Every pixel from the colour function, replacing what was there.
    void Paint(const ColourFunction& Colour);
    // Composites the area inside the path (non-zero winding) over the picture, each pixel's colour from the
    // function, weighted by the path's anti-aliased coverage.
    template <class TPath> void Fill(TPath& Path, const ColourFunction& Colour)
    {
        agg::rasterizer_scanline_aa<> Rasterizer;
        Rasterizer.clip_box(0, 0, m_Width, m_Height);
        Rasterizer.add_path(Path);
        Render(Rasterizer, Colour);
    }
    template <class TPath> void Fill(TPath& Path, const SColour& Colour)
    {
        Fill(Path, [Colour](double, double) { return Colour; });
    }
    // The outline of the path, Width pixels wide, round joins.
    void Stroke(agg::path_storage& Path, double Width, const SColour& Colour);
    // Composites Top over this picture, moved by (dx, dy), at Opacity.
    void DrawOver(const CContentCanvas& Top, int dx, int dy, float Opacity = 1.f);
    // Blurs every channel with three box passes of the radius (about a Gaussian of that radius).
    void Blur(int Radius);
    // Every pixel's premultiplied colour scaled to the tint's colour, its alpha kept times the tint's alpha: a shadow
    // or glow made from a drawn shape.
    void Tint(const SColour& Colour);
    // The straight colour of a pixel.
    SColour GetPixel(int x, int y) const;
    bool IsOpaque() const;

    // Writes the picture below the data root (folders made as needed): 24 bits when every pixel is opaque, else 32
    // bits with straight (not black-blended) colour. False when it cannot be written.
    bool SaveTGA(const std::string& Path) const;

private:
    void Render(agg::rasterizer_scanline_aa<>& Rasterizer, const ColourFunction& Colour);
    void Blend(int x, int y, const SColour& Colour, float Cover);

    int m_Width, m_Height;
    std::vector<float> m_Pixels; // premultiplied r, g, b, a
};

// The outlines of a FreeType face as AGG paths (quadratic and cubic curves kept as curve commands: wrap the path in
// agg::conv_curve before filling it).
class CGlyphPaths
{
public:
    // False (reported) when the face cannot be read.
    bool Open(const std::string& FacePath, double PixelSize);
    ~CGlyphPaths();

    // The advance of the text in pixels, with the extra spacing between letters.
    double Measure(const std::string& Text, double Spacing = 0.0);
    // Appends the text with its baseline starting at (x, y) (y grows downwards) to Path.
    void Append(agg::path_storage& Path, const std::string& Text, double x, double y, double Spacing = 0.0);
    double Ascender() const;

private:
    void* m_pLibrary = nullptr;
    void* m_pFace = nullptr;
};
