// The straight-line movers: back and forth between two script positions, and once to a script position, with eased
// starts and stops.
#pragma once

#include "game/BrickPlugIn.h"
#include "math/FPoint.h"

class CScriptPosition;

// Travels the line from "Point 1" to "Point 2" and back, one leg per "Time To Complete One Leg" seconds, keeping
// the offset from the line it measured at its start. "Stop" above 0 ends after that many legs counted in time,
// "At End" (-1) at the first end reached; 0 and "Never" run for ever.
class CBrickPlugInMoveBetweenPoints : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInMoveBetweenPoints)
    static void DeclareProperties();

public:
    enum
    {
        kStartFromRelativePosition = 0,
        kStayInSync = 1,
        kStartFromPoint1 = 2
    };

    CBrickPlugInMoveBetweenPoints();
    ~CBrickPlugInMoveBetweenPoints() override;
    // Both points relative to the starting cell: "Point 1" at its centre, "Point 2" 100 pixels to the right.
    void SetPropertiesToDefaults() override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void Start(CBrickPlugInStartContext* pContext) override;
    void DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext) override;

    CScriptPosition* m_pPoint1 = nullptr;
    CScriptPosition* m_pPoint2 = nullptr;
    float m_EaseInOutPercent = 20.0f;
    float m_TimeToCompleteOneLeg = 2.0f;
    s32 m_StartType = kStartFromRelativePosition;
    float m_StopAfterLegs = 0.0f;

    float m_LegsDone = 0.0f;
    float m_LineFraction = 0.0f;
    float m_Direction = 1.0f;
    CFPoint m_Offset;
};

// Glides once from where the brick stands at the start to "End Point" (asked anew each update, so it may chase a
// brick), in "Time To Complete" seconds, and reports done from its arrival on.
class CBrickPlugInMoveToPoint : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInMoveToPoint)
    static void DeclareProperties();

public:
    CBrickPlugInMoveToPoint();
    ~CBrickPlugInMoveToPoint() override;
    // "End Point" relative to the starting cell, 100 pixels to the right of its centre.
    void SetPropertiesToDefaults() override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void Start(CBrickPlugInStartContext* pContext) override;
    void DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext) override;

    CScriptPosition* m_pEndPoint = nullptr;
    float m_EaseInOutPercent = 20.0f;
    float m_TimeToComplete = 2.0f;

    float m_Progress = 0.0f;
    CFPoint m_StartPosition;
};

// The eased fraction of a movement plug-in's "Ease InOut" percentage: 0 gives t itself. Percentages outside
// 0 to 100 (a damaged round) are held to that range.
float EasePlugInFraction(float t, float EaseInOutPercent);
