// The fonts over the default face ("Small Blue", "Megovision", "OCR Monospaced Numbers" and "!Default") and the
// window skin theme "Tavolin": a deep blue panel with rounded corners and a lit rim, and translucent bevelled
// buttons.
#include "Content.h"
#include "ContentCanvas.h"

#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/FrameList.h"
#include "shell/windows/AlphaSkinData.h"
#include "shell/windows/JWindowAlphaTheme.h"
#include "shell/windows/SkinBorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
const char* const kSkinFolder = "Resources/Skins/Tavolin/";
// The frame names the theme refers to (frame list names: below "Resources", no extension).
const char* const kFramePrefix = "Skins/Tavolin/";
// The radius of the panel's rounded corners.
constexpr int kRadius = 10;

// The panel texture (64 x 64, so the wrapping blit tiles it): broad diagonal stripes of two deep blues a shade
// apart. Both are exact 5-6-5 colours, so the texture needs no dithering and keeps its seams.
CContentCanvas PanelTexture()
{
    CContentCanvas Picture(64, 64);
    Picture.Paint([](double x, double y) {
        const int Diagonal = (static_cast<int>(x) + static_cast<int>(y)) % 16;
        return Diagonal < 8 ? Rgb(16, 36, 74) : Rgb(16, 40, 82);
    });
    return Picture;
}

// A picture whose visible part is W x H and lies at (Left, Top) from its anchor point: the engine centres the hot
// spot of the whole picture and crops the clear margin, which leaves exactly that offset.
struct SPlacedPiece
{
    SPlacedPiece(int W, int H, int Left, int Top)
        : HalfWidth(std::max(std::abs(Left), std::abs(Left + W))),
          HalfHeight(std::max(std::abs(Top), std::abs(Top + H))), Picture(2 * HalfWidth, 2 * HalfHeight),
          X(HalfWidth + Left), Y(HalfHeight + Top)
    {
    }
    int HalfWidth, HalfHeight;
    CContentCanvas Picture;
    int X, Y; // where the visible part starts in the picture
};

SFrameOptions PieceOptions()
{
    SFrameOptions Options;
    Options.bCentreHotSpot = true;
    return Options;
}

// The corner mask: solid inside the rounded corner, clear outside. Corner 0 top left, 1 top right, 2 bottom left,
// 3 bottom right; the mask lies inside the window from its corner.
bool WriteCornerMask(int Corner, const char* Name)
{
    const bool bRight = Corner % 2 == 1, bBottom = Corner >= 2;
    SPlacedPiece Piece(kRadius, kRadius, bRight ? -kRadius : 0, bBottom ? -kRadius : 0);
    // The centre of the corner's circle, in the picture.
    const double cx = Piece.X + (bRight ? 0.0 : kRadius), cy = Piece.Y + (bBottom ? 0.0 : kRadius);
    agg::path_storage Square = Rectangle(Piece.X, Piece.Y, Piece.X + kRadius, Piece.Y + kRadius);
    Piece.Picture.Fill(Square, [cx, cy](double x, double y) {
        // Anti-aliased edge of the circle.
        const double d = std::hypot(x - cx, y - cy);
        return Rgb(255, 255, 255, static_cast<int>(255 * std::clamp(kRadius + 0.5 - d, 0.0, 1.0)));
    });
    SFrameOptions Options = PieceOptions();
    // The theme copies the texture into the mask pixel by pixel.
    Options.bRLEAllCopy = true;
    return WriteFrame(std::string(kSkinFolder) + Name, Piece.Picture, Options);
}

// The rim, two pixels wide: light from above and the left (an outer and an inner colour), shade below and to the
// right.
const SColour kRimTop = Rgb(132, 200, 255), kRimTopInner = Rgb(70, 124, 190), kRimLeft = Rgb(96, 164, 232),
              kRimLeftInner = Rgb(56, 104, 168), kRimShade = Rgb(6, 14, 32);

// The rim along a rounded corner: the arc of the corner's circle, its colour turning from one side's to the other's.
bool WriteCornerHighlight(int Corner, const char* Name)
{
    const bool bRight = Corner % 2 == 1, bBottom = Corner >= 2;
    SPlacedPiece Piece(kRadius, kRadius, bRight ? -kRadius : 0, bBottom ? -kRadius : 0);
    const double cx = Piece.X + (bRight ? 0.0 : kRadius), cy = Piece.Y + (bBottom ? 0.0 : kRadius);
    const SColour Horizontal = bBottom ? kRimShade : kRimTop, Vertical = bRight ? kRimShade : kRimLeft;
    agg::path_storage Square = Rectangle(Piece.X, Piece.Y, Piece.X + kRadius, Piece.Y + kRadius);
    Piece.Picture.Fill(Square, [&](double x, double y) {
        // A ring two pixels wide just inside the corner's edge.
        const double d = std::hypot(x - cx, y - cy);
        const double Coverage = std::clamp(kRadius + 0.5 - d, 0.0, 1.0) * std::clamp(d - (kRadius - 2.0), 0.0, 1.0);
        // Along the arc: 0 at the vertical side, 1 at the horizontal one.
        const double Along = std::atan2(std::fabs(y - cy), std::fabs(x - cx)) / (kPi / 2.0);
        return WithAlpha(Mix(Vertical, Horizontal, static_cast<float>(Along)), static_cast<float>(Coverage));
    });
    return WriteFrame(std::string(kSkinFolder) + Name, Piece.Picture, PieceOptions());
}

// A straight rim piece tiled along one side: its rows (or columns) from the outer edge inwards, drawn opaque.
// (Left, Top): where it lies from the window's edge.
bool WriteStrip(const char* Name, bool bHorizontal, int Left, int Top, const std::vector<SColour>& Colours)
{
    const int Length = 8, Thickness = static_cast<int>(Colours.size());
    const bool bOuterLast = Left < 0 || Top < 0; // the right and bottom rims: the outer edge is the last line
    SPlacedPiece Piece(bHorizontal ? Length : Thickness, bHorizontal ? Thickness : Length, Left, Top);
    for (int i = 0; i < Thickness; ++i)
    {
        const SColour& Colour = Colours[static_cast<std::size_t>(bOuterLast ? Thickness - 1 - i : i)];
        agg::path_storage Line = bHorizontal ? Rectangle(Piece.X, Piece.Y + i, Piece.X + Length, Piece.Y + i + 1)
                                             : Rectangle(Piece.X + i, Piece.Y, Piece.X + i + 1, Piece.Y + Length);
        Piece.Picture.Fill(Line, Colour);
    }
    SFrameOptions Options = PieceOptions();
    // The wrapping blit that tiles strips takes plain frames.
    Options.bRunLength = false;
    Options.bDither = false;
    return WriteFrame(std::string(kSkinFolder) + Name, Piece.Picture, Options);
}

bool WriteFont(const char* Name, float PointSize, const SColour& Colour, bool bAllCaps)
{
    CFont Font;
    Font.SetPropertiesToDefaults();
    Font.m_PointSize = PointSize;
    Font.m_Color = CColor(static_cast<u8>(Colour.r * 255.f + 0.5f), static_cast<u8>(Colour.g * 255.f + 0.5f),
                          static_cast<u8>(Colour.b * 255.f + 0.5f), 255);
    Font.m_bAllCaps = bAllCaps ? 1 : 0;
    return WriteObject(&Font, std::string("Resources/Fonts/") + Name + ".FONT.TXT");
}

// The index of a written frame or font in its list; 0 (none), reported, when it is missing.
int IndexOf(CVirtualArray& List, const std::string& Name)
{
    const int Index = List.Find(Name.c_str(), -1);
    if (Index > 0) return Index;
    std::fprintf(stderr, "The skin's piece \"%s\" is %s\n", Name.c_str(),
                 Index == 0 ? "the first of its list, which stands for none" : "missing");
    return 0;
}

void SetClassicColours(CClassicSkinBorder* pBorder, const SColour& Fill, const CColor& TopOuter, const CColor& TopInner,
                       const CColor& BottomInner, const CColor& BottomOuter)
{
    pBorder->m_BackgroundColor = CColor(static_cast<u8>(Fill.r * 255.f + 0.5f), static_cast<u8>(Fill.g * 255.f + 0.5f),
                                        static_cast<u8>(Fill.b * 255.f + 0.5f), static_cast<u8>(Fill.a * 255.f + 0.5f));
    pBorder->m_TopOuterColor = TopOuter;
    pBorder->m_TopInnerColor = TopInner;
    pBorder->m_BottomInnerColor = BottomInner;
    pBorder->m_BottomOuterColor = BottomOuter;
}

CClassicSkinBorder* NewClassicBorder()
{
    CClassicSkinBorder* pBorder = JNEW CClassicSkinBorder;
    pBorder->SetPropertiesToDefaults();
    return pBorder;
}
} // namespace

bool MakeFonts()
{
    // The first font of the list stands for "the window's own font" in skins: a plain one takes that place.
    return WriteFont("!Default", 12.f, Rgb(255, 255, 255), false) &&
           WriteFont("Small Blue", 10.f, Rgb(120, 196, 255), false) &&
           WriteFont("Megovision", 22.f, Rgb(255, 214, 110), true) &&
           WriteFont("OCR Monospaced Numbers", 13.f, Rgb(232, 240, 255), false);
}

bool MakeSkin()
{
    // Skins name frames by their place in the frame list, the first place meaning none: "!None" sorts first and
    // takes it, so that no piece is ever read as none.
    CContentCanvas None(1, 1);
    None.Paint([](double, double) { return Rgb(0, 0, 0, 0); });
    SFrameOptions NoneOptions;
    NoneOptions.bRunLength = false;
    NoneOptions.bCropColour0 = false;
    if (!WriteFrame("Resources/!None", None, NoneOptions)) return false;
    SFrameOptions TextureOptions;
    TextureOptions.bRunLength = false; // tiled by the wrapping blit
    TextureOptions.bCropColour0 = false;
    TextureOptions.bDither = false; // dithering would break the seams
    const char* const MaskNames[4] = {"Mask Top Left", "Mask Top Right", "Mask Bottom Left", "Mask Bottom Right"};
    const char* const RimNames[4] = {"Rim Top Left", "Rim Top Right", "Rim Bottom Left", "Rim Bottom Right"};
    if (!WriteFrame(std::string(kSkinFolder) + "Panel", PanelTexture(), TextureOptions)) return false;
    for (int Corner = 0; Corner < 4; ++Corner)
        if (!WriteCornerMask(Corner, MaskNames[Corner]) || !WriteCornerHighlight(Corner, RimNames[Corner]))
            return false;
    if (!WriteStrip("Rim Top", true, 0, 0, {kRimTop, kRimTopInner}) ||
        !WriteStrip("Rim Bottom", true, 0, -2, {kRimShade, kRimShade}) ||
        !WriteStrip("Rim Left", false, 0, 0, {kRimLeft, kRimLeftInner}) ||
        !WriteStrip("Rim Right", false, -2, 0, {kRimShade, kRimShade}))
        return false;

    // The theme names its pieces: the lists are read from what was just written.
    g_FrameList.Init("Frames", "Resources", 0);
    g_FontList.Init("Fonts", "Resources|Fonts", 0);
    auto Frame = [](const char* Name) { return IndexOf(g_FrameList, std::string(kFramePrefix) + Name); };

    CJWindowAlphaTheme Theme;
    Theme.SetPropertiesToDefaults();
    CAlphaSkinData* pOptions = Theme.GetOptions();
    if (!pOptions || !pOptions->m_pWindowBorder || !pOptions->m_pWindowBorder->IsA(CAlphaSkinBorder::SGetClassInfo()))
    {
        std::fprintf(stderr, "The alpha theme's defaults lack their window border\n");
        return false;
    }
    pOptions->m_WindowHeadingFont = IndexOf(g_FontList, "Fonts/Megovision");
    pOptions->m_ShortcutKeyHighlightColor = CColor(255, 214, 110, 255);
    pOptions->m_BackgroundColor = CColor(14, 34, 66, 255);
    pOptions->m_SelectColor = CColor(46, 110, 176, 255);
    pOptions->m_SpaceBetweenControls = 8;
    pOptions->m_Margin = 10;
    pOptions->m_WindowHeadingOffset = 4;

    auto* pWindow = static_cast<CAlphaSkinBorder*>(pOptions->m_pWindowBorder);
    pWindow->m_BackgroundTexture = Frame("Panel");
    pWindow->m_BackgroundColor = CColor(14, 34, 66, 255);
    int* const pMasks[4] = {&pWindow->m_TopLeftAlpha, &pWindow->m_TopRightAlpha, &pWindow->m_BottomLeftAlpha,
                            &pWindow->m_BottomRightAlpha};
    int* const pRims[4] = {&pWindow->m_TopLeftHighlight, &pWindow->m_TopRightHighlight, &pWindow->m_BottomLeftHighlight,
                           &pWindow->m_BottomRightHighlight};
    for (int Corner = 0; Corner < 4; ++Corner)
    {
        *pMasks[Corner] = Frame(MaskNames[Corner]);
        *pRims[Corner] = Frame(RimNames[Corner]);
    }
    pWindow->m_TopCenterHighlight = Frame("Rim Top");
    pWindow->m_BottomCenterHighlight = Frame("Rim Bottom");
    pWindow->m_CenterLeftHighlight = Frame("Rim Left");
    pWindow->m_CenterRightHighlight = Frame("Rim Right");

    // Buttons: translucent blue glass, lighter while the pointer is over them, sunk while pressed.
    if (!pOptions->m_pButtonBorder || !pOptions->m_pButtonBorder->IsA(CClassicSkinBorder::SGetClassInfo()))
    {
        std::fprintf(stderr, "The alpha theme's defaults lack their button border\n");
        return false;
    }
    SetClassicColours(static_cast<CClassicSkinBorder*>(pOptions->m_pButtonBorder), Rgb(44, 100, 168, 170),
                      CColor(150, 210, 255, 210), CColor(96, 160, 230, 110), CColor(4, 10, 30, 110),
                      CColor(2, 6, 20, 200));
    CClassicSkinBorder* pHover = NewClassicBorder();
    SetClassicColours(pHover, Rgb(64, 136, 210, 190), CColor(190, 230, 255, 230), CColor(120, 190, 250, 130),
                      CColor(4, 10, 30, 110), CColor(2, 6, 20, 200));
    delete pOptions->m_pHoverButtonBorder;
    pOptions->m_pHoverButtonBorder = pHover;
    CClassicSkinBorder* pPressed = NewClassicBorder();
    SetClassicColours(pPressed, Rgb(24, 64, 120, 200), CColor(2, 6, 20, 200), CColor(4, 10, 30, 110),
                      CColor(96, 160, 230, 110), CColor(150, 210, 255, 210));
    delete pOptions->m_pPressedButtonBorder;
    pOptions->m_pPressedButtonBorder = pPressed;
    if (pOptions->m_pListBoxBorder && pOptions->m_pListBoxBorder->IsA(CClassicSkinBorder::SGetClassInfo()))
        SetClassicColours(static_cast<CClassicSkinBorder*>(pOptions->m_pListBoxBorder), Rgb(6, 16, 36, 200),
                          CColor(2, 6, 20, 200), CColor(4, 10, 30, 110), CColor(96, 160, 230, 90),
                          CColor(150, 210, 255, 160));
    return WriteObject(&Theme, "Resources/Skins/Tavolin.JWindowSkin");
}
