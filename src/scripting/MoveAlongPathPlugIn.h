// CBrickPlugInMoveAlongPath: moves its brick along the path of a path-polygon brick named by "Path".
#pragma once

#include "game/BrickPlugIn.h"
#include "game/ScriptTarget.h"

class CBrickPathPolygon;

// Travels the path's length once per "Time To Complete One Loop" seconds: round and round ("Loop Forward",
// "Loop Backwards"), or to and fro over the path without its last edge with eased turns ("Back And Forth",
// "Forth And Back"). "Stop" above 0 ends after that many loops, "At End" (-1) at the first end reached; 0 and
// "Never" run for ever. It starts from the point of the path nearest the brick.
class CBrickPlugInMoveAlongPath : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInMoveAlongPath)
    static void DeclareProperties();

public:
    enum
    {
        kLoopForward = 0,
        kLoopBackwards = 1,
        kBackAndForth = 2,
        kForthAndBack = 3
    };

    CBrickPlugInMoveAlongPath();
    ~CBrickPlugInMoveAlongPath() override;
    // The older flat key "Path Name" is the path reference's name.
    void ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream) override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void Start(CBrickPlugInStartContext* pContext) override;
    void DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext) override;

    bool IsBackAndForth() const { return m_LoopType == kBackAndForth || m_LoopType == kForthAndBack; }
    // The path brick "Path" names, when it is one.
    CBrickPathPolygon* FindPath() const;

    CScriptReferenceToTarget m_Path;
    float m_TimeToCompleteOneLoop = 5.0f;
    float m_StopAfterLoops = 0.0f;
    s32 m_LoopType = kLoopForward;
    float m_EaseInOutPercent = 20.0f;

    float m_PathFraction = 0.0f;
    float m_Direction = 1.0f;
    float m_LoopsDone = 0.0f;
};
