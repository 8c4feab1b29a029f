// The trigger plug-ins: they run their action when their brick is destroyed, when it is hit, or on a timer. They
// are the only code that starts the execution of actions.
#pragma once

#include "game/Action.h"
#include "game/BrickPlugIn.h"

// Seconds as a count of updates of 1/60 s: the product in single precision, halves away from zero, limited to the
// range of a signed 32-bit count (negative gives 0).
s32 SecondsToUpdates(float Seconds);

class CBrickPlugInTriggerActionWhenDestroyed : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInTriggerActionWhenDestroyed)
    static void DeclareProperties();

public:
    CBrickPlugInTriggerActionWhenDestroyed();
    ~CBrickPlugInTriggerActionWhenDestroyed() override;
    void OnMessage(CMessage* pMessage) override;
    void DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext) override;

    CAction* m_pAction = nullptr;
};

// Fires on a hit unless it fired less than "Retrigger Disallow Time" ago, then sends "Triggered" to its brick.
class CBrickPlugInTriggerActionWhenHit : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInTriggerActionWhenHit)
    static void DeclareProperties();

public:
    CBrickPlugInTriggerActionWhenHit();
    ~CBrickPlugInTriggerActionWhenHit() override;
    void OnMessage(CMessage* pMessage) override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext) override;

    CAction* m_pAction = nullptr;
    float m_RetriggerDisallowTime = 0.5f;
    s32 m_RetriggerCountdown = 0;
};

// Fires every "Time To Wait" seconds, "Repeat Limit" times (0: for ever), then reports done at every update.
class CBrickPlugInTriggerActionEveryXSeconds : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInTriggerActionEveryXSeconds)
    static void DeclareProperties();

public:
    CBrickPlugInTriggerActionEveryXSeconds();
    ~CBrickPlugInTriggerActionEveryXSeconds() override;
    void GetDescription(CJString* pText, const char* Strip) override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void Start(CBrickPlugInStartContext* pContext) override;
    void DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext) override;

    CAction* m_pAction = nullptr;
    float m_TimeToWait = 2.0f;
    float m_TimeLeft = 0.0f;
    u32 m_RepeatLimit = 1;
    u32 m_RepeatsLeft = 0;
    u32 m_bFinished = 1;
};
