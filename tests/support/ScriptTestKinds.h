// A test brick kind with settable answers, a test plug-in that records what reaches it, and a helper that puts
// test bricks on the playfield.
#pragma once

#include "game/Action.h"
#include "game/BrickBase.h"

#include <string>
#include <vector>

class CPlayfield;

// What the test kinds saw, in order ("P1 Start", "P1 Update", "kind hit", ...).
std::vector<std::string>& ScriptTestLog();

class CTestBrickKind : public CBrickBase
{
    DECLARE_CLASS_INFO(CTestBrickKind)
    static void DeclareProperties() {}

public:
    EBrickHit OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&) override;
    EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) override;
    bool IsIndestructible() override { return m_bIndestructible != 0; }

    EBrickHit m_HitAnswer = EBrickHit::Destroy;
    EBrickDestroyed m_DestroyAnswer = EBrickDestroyed::GoOn;
    int m_bIndestructible = 0;
};

// Logs its calls under its "Id"; reports done at its "Done After"-th update after a start (0: never); sets the stop
// word in the post-update when "Stop" is set.
class CTestPlugIn : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CTestPlugIn)
    static void DeclareProperties();

public:
    CTestPlugIn();
    ~CTestPlugIn() override;
    void OnMessage(CMessage* pMessage) override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void Start(CBrickPlugInStartContext* pContext) override;
    void PostUpdate(CBrickPlugInPostUpdateContext* pContext) override;

    CJString m_Id;
    s32 m_DoneAfter = 0;
    s32 m_bStop = 0;
    s32 m_NumUpdatesSinceStart = 0;
    s32 m_NumStarts = 0;
    s32 m_NumUpdates = 0;
    s32 m_NumPostUpdates = 0;
};

// An action that logs "Id" and counts its executions; optionally runs "Then" inside its own execution.
class CTestAction : public CAction
{
    DECLARE_CLASS_INFO(CTestAction)
    static void DeclareProperties();

public:
    CTestAction();
    ~CTestAction() override;
    void DoExecute(u32* pHandled) override;

    CJString m_Id;
    CAction* m_pThen = nullptr; // not owned
    s32 m_NumExecutions = 0;
    s32 m_MaxDepthSeen = 0;
};

// A test brick named Name whose "Debug/Brick Position" is Position, on a new layered sprite at the end of the
// playfield's brick list.
CTestBrickKind* AddTestBrick(CPlayfield* pPlayfield, const char* Name, const CFPoint& Position);
