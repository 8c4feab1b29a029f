// The path-polygon brick: a path placed in a round for other bricks' movement plug-ins to follow; and its style
// sheet.
#pragma once

#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "math/Polygon2D.h"

class CColor;

// Gives the path brick its editor picture; its collision and grid polygons are empty.
class CBrickStyleSheetPathPolygon : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CBrickStyleSheetPathPolygon)
    static void DeclareProperties();

public:
    CBrickStyleSheetPathPolygon();
    ~CBrickStyleSheetPathPolygon() override;
    CClassInfo* GetBrickClassInfo() override;
};

// A polyline of points relative to the brick's position, straight or curved through its points as control points.
// In play it is invisible, lets balls and shots through, refuses every destruction and does not count for round
// completion; the level editor shows its picture and, for the selected brick, its path.
class CBrickPathPolygon : public CBrickBase
{
    DECLARE_CLASS_INFO(CBrickPathPolygon)
    static void DeclareProperties();

public:
    CBrickPathPolygon();
    ~CBrickPathPolygon() override;

    // The path itself; the sprite takes no part in collisions.
    CPolygon2D* GetCollisionPolygon(CSprite* pSprite) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo* pInfo) override;
    const char* GetBrickTypeName() override { return "Path Polygon"; }
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    bool IsSkippedByBrickLayer() override { return true; }
    bool LetsBallPassThrough() override { return true; }
    bool CountsForRoundCompletion() override { return false; }
    bool IsSolid() override { return false; }
    EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) override { return EBrickDestroyed::Refuse; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetPathPolygon::SGetClassInfo(); }
    // The picture only while the round is shown for editing; never part of collisions.
    void OnAttachedToSprite() override;

    // The polygon editor's change stays with this brick (saved with the round).
    void SetCollisionPolygon(const CPolygon2D& Polygon) override { m_Polygon.CopyFrom(Polygon); }
    // In the editor the path itself is the grid: drawn in the grid's green and what other bricks snap to.
    CJString GetEditorLabel() const override { return CJString("Path"); }
    const CPolygon2D* GetGridPolygon() const override { return &m_Polygon; }

    // The playfield point at Fraction (0 to 1) of the path's length. Open leaves the last edge out of the length
    // (it still carries a fraction above 1). A negative TotalLength is measured here; callers asking many points
    // pass the length once measured. A path of one point answers that point, of none the brick's position.
    void GetPointAtFraction(float Fraction, bool bOpen, float TotalLength, CFPoint* pOut) const;
    // The number of edges a travel runs over and their summed length.
    u32 GetNumTravelEdges(bool bOpen) const;
    float GetTravelLength(bool bOpen) const;
    // Draws the path at the brick's position: straight edges as lines, a curve as one dot per pixel of length
    // (at most 20,000).
    void DrawPath(CFrameInterface* pDest, bool bOpen, const CColor& Colour) const;

    CPolygon2D m_Polygon;
    u32 m_bCurvedPath = 0;

private:
    CFPoint GetOrigin() const;
};
