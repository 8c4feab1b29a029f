// CBrickPlugInBlendPositions: ties its brick to the line between two script positions.
#pragma once

#include "game/BrickPlugIn.h"
#include "math/FPoint.h"

class CScriptPosition;

// At its start the plug-in measures where the brick lies along the line from "Point 1" to "Point 2" and its offset
// from that point of the line; every update puts the brick back at the same fraction plus the offset (turned with
// the line when "Rotate" is set), so it follows the points as they move. It never reports done.
class CBrickPlugInBlendPositions : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInBlendPositions)
    static void DeclareProperties();

public:
    CBrickPlugInBlendPositions();
    ~CBrickPlugInBlendPositions() override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void Start(CBrickPlugInStartContext* pContext) override;
    void DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext) override;

    // The fraction of the way from p1 to p2, limited to [0, 1], at which q projects onto the segment; 0 for a
    // segment at most 1 pixel long that q does not project beyond. *pAngleOut gets the direction of the segment.
    static float GetBlendFraction(const CFPoint& p1, const CFPoint& p2, const CFPoint& q, float* pAngleOut);
    // The line point of a fraction, each coordinate rounded to a whole pixel.
    static CFPoint GetBlendPoint(const CFPoint& p1, const CFPoint& p2, float t);

    CScriptPosition* m_pPoint1 = nullptr;
    CScriptPosition* m_pPoint2 = nullptr;
    u32 m_bRotate = 0;

    CFPoint m_Offset;
    float m_BlendFraction = 0.0f;
    float m_StartAngle = 0.0f;
    u32 m_bPointsEqual = 0;
};
