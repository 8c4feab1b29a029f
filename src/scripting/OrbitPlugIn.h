// CBrickPlugInOrbit: moves its brick round a centre point at a constant angular speed.
#pragma once

#include "game/BrickPlugIn.h"

class CScriptPosition;

// Circles the centre on the circle through where the brick stood at the plug-in's first start; "Seconds Per
// Rotation" sets the speed and, by its sign, the direction. With "Stop" above 0 it reports done once that many
// turns are made and leaves the brick where its last move put it.
class CBrickPlugInOrbit : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInOrbit)
    static void DeclareProperties();

public:
    CBrickPlugInOrbit();
    ~CBrickPlugInOrbit() override;
    // Everything to its default and the centre a relative point 50 pixels right of the brick's starting cell.
    void SetPropertiesToDefaults() override;
    // The older flat key "Center Point" ("x,y") is a relative centre.
    void ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream) override;
    // Takes the angle from where the brick is; the radius only the first time.
    void Start(CBrickPlugInStartContext* pContext) override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext) override;

    CScriptPosition* m_pCenter = nullptr;
    float m_SecondsPerRotation = 5.0f;
    float m_StopAfterRotations = 0.0f;

    float m_RotationsDone = 0.0f;
    u32 m_bRadiusKnown = 0;
    float m_Radius = 0.0f;
    float m_Angle = 0.0f;
};
