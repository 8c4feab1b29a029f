// The wait plug-ins: steps of a sequence that report done after a time or once a named brick is gone.
#pragma once

#include "game/BrickPlugIn.h"
#include "game/ScriptTarget.h"

// Reports done from the update at which "Time To Wait" seconds have run out since its start, every update after.
class CBrickPlugInWaitXSeconds : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInWaitXSeconds)
    static void DeclareProperties();

public:
    CBrickPlugInWaitXSeconds();
    ~CBrickPlugInWaitXSeconds() override;
    // "Wait X Seconds" with the time in place of the X (left as it is for a time of 0).
    void GetDescription(CJString* pText, const char* Strip) override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void Start(CBrickPlugInStartContext* pContext) override;

    float m_TimeToWait = 2.0f;
    float m_TimeLeft = 0.0f;
};

// Reports done at every update in which the brick "Trigger Brick" names is not on the playfield.
class CBrickPlugInWaitForBrickToBeDestroyed : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInWaitForBrickToBeDestroyed)
    static void DeclareProperties();

public:
    CBrickPlugInWaitForBrickToBeDestroyed();
    ~CBrickPlugInWaitForBrickToBeDestroyed() override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    // The older flat key "Trigger Brick Name" is the reference's name.
    void ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream) override;

    CScriptReferenceToTarget m_TriggerBrick;
};
