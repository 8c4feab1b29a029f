// Skin borders: the data from which the alpha theme paints one panel and its edge (a tiled texture or a flat colour,
// then a two-pixel bevel or alpha-shaped corners, highlight strips and decals).
#pragma once

#include "frames/Color.h"
#include "object/Object.h"

class CFrame;

// The background every border has. Abstract: only the two kinds below are created.
class CSkinBorder : public CObject
{
    DECLARE_CLASS_INFO(CSkinBorder)
    static void DeclareProperties();

public:
    CSkinBorder();
    ~CSkinBorder() override;

    // Index in the global frame list, 0 for none; power-of-two frames only.
    s32 m_BackgroundTexture = 0;
    CColor m_BackgroundColor{255, 255, 255, 24};
};

// A flat bevel of two one-pixel rings, and the background inset by the texture margin.
class CClassicSkinBorder : public CSkinBorder
{
    DECLARE_CLASS_INFO(CClassicSkinBorder)
    static void DeclareProperties();

public:
    CClassicSkinBorder();
    ~CClassicSkinBorder() override;

    CColor m_TopOuterColor{255, 255, 255, 24};
    CColor m_TopInnerColor{255, 255, 255, 24};
    CColor m_BottomInnerColor{0, 0, 0, 128};
    CColor m_BottomOuterColor{0, 0, 0, 128};
    s32 m_TextureMargin = 0;
};

// Alpha-masked texture corners, highlight pieces along the edges and decals at the middle of each side. Every frame
// member is an index in the global frame list, 0 for none.
class CAlphaSkinBorder : public CSkinBorder
{
    DECLARE_CLASS_INFO(CAlphaSkinBorder)
    static void DeclareProperties();

public:
    CAlphaSkinBorder();
    ~CAlphaSkinBorder() override;

    s32 m_TopLeftAlpha = 0;
    s32 m_TopRightAlpha = 0;
    s32 m_BottomLeftAlpha = 0;
    s32 m_BottomRightAlpha = 0;
    // How far the tiled texture reaches beyond each side around the corner masks.
    s32 m_LeftSideOffset = 0;
    s32 m_TopSideOffset = 0;
    s32 m_RightSideOffset = 0;
    s32 m_BottomSideOffset = 0;
    s32 m_TopLeftHighlight = 0;
    s32 m_TopCenterHighlight = 0;
    s32 m_TopRightHighlight = 0;
    s32 m_CenterLeftHighlight = 0;
    s32 m_CenterRightHighlight = 0;
    s32 m_BottomLeftHighlight = 0;
    s32 m_BottomCenterHighlight = 0;
    s32 m_BottomRightHighlight = 0;
    s32 m_TopCenterDecal = 0;
    s32 m_BottomCenterDecal = 0;
    s32 m_LeftCenterDecal = 0;
    s32 m_RightCenterDecal = 0;
    // Replaces the top right highlight on frame windows with a close button.
    s32 m_SpecialTopRightHighlight = 0;
    // The edge strips run under the corner pieces instead of between them.
    s32 m_bOverlapCorners = 0;
    // The top strip reaches this much further at both ends.
    s32 m_TopOverlapAmount = 0;
};

// The frame a skin member names: null for 0 and for any index the global frame list does not hold (skin data comes
// from object files; the list itself answers its first frame for a bad index).
CFrame* GetSkinFrame(int Index);
// The frame a background texture member names: as above, and null for a frame the power-of-two wrapping blit cannot
// tile (a skin file may name any frame), so that the border falls back to its colour.
CFrame* GetSkinTexture(int Index);
