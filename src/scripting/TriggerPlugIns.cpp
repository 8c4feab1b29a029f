// The trigger plug-ins.
#include "scripting/TriggerPlugIns.h"

#include "game/BrickBase.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"

// Runs an action chosen in the editor in answer to a message or when a time has passed. The
// destroyed and hit triggers work from OnMessage; the timer is armed by Start and counted down by
// Update. All three run the action through Fire and share one helper for drawing in the editor.
// The hit trigger measures its lockout in whole updates, the timer its wait in seconds as a float.
IMPLEMENT_CLASS_INFO(CBrickPlugInTriggerActionWhenDestroyed, CBrickPlugIn, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPlugInTriggerActionWhenHit, CBrickPlugIn, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPlugInTriggerActionEveryXSeconds, CBrickPlugIn, 1.0f)

namespace
{
// The single-precision value of 1/60 that the timer subtracts, whatever step the caller passes.
const float kUpdateSeconds = 0.016666668f;

// A trigger with no action set is legal and does nothing. Handled starts at 0 for every firing and
// is not read afterwards.
void Fire(CAction* pAction)
{
    if (!pAction) return;
    u32 Handled = 0;
    pAction->Execute(&Handled);
}

void DrawActionEditorInfo(CAction* pAction, CBrickPlugInEditorDrawContext* pContext)
{
    if (!pAction || !pContext || !pContext->m_pEditorDrawInfo) return;
    CActionEditorDrawInfo Info;
    Info.m_pDest = pContext->m_pEditorDrawInfo->m_pDest;
    pAction->DrawEditorInfo(&Info);
}

// Each class has its own m_pAction, so the offset is taken per class; C must have a member of that
// name.
template <class C> void DeclareAction()
{
    ADD_PROPERTY(C, JNEW CPObjectProperty("Action", JMEMBER_OFFSET(C, m_pAction), sizeof(void*), 0,
                                          CAction::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
}
} // namespace

s32 SecondsToUpdates(float Seconds)
{
    const float Product = Seconds * 60.0f;
    // Tested before the conversion: a float beyond the range (1e9 s is a legal setting) or not a number would be
    // undefined to convert.
    if (!(Product > 0.0f)) return 0;
    // 2147483520 is the largest float below 2 to the power 31. The next one up no longer fits an
    // s32, so everything from here on gets the maximum.
    if (Product >= 2147483520.0f) return 0x7FFFFFFF;
    // Adding a half and cutting off rounds to nearest: 0.025 s gives 1.5 and so 2 updates, 0.005 s
    // gives 0.3 and so 0.
    return static_cast<s32>(Product + 0.5f);
}

void CBrickPlugInTriggerActionWhenDestroyed::DeclareProperties()
{
    SGetClassInfo()->SetCategory("Trigger Action");
    DeclareAction<CBrickPlugInTriggerActionWhenDestroyed>();
}

CBrickPlugInTriggerActionWhenDestroyed::CBrickPlugInTriggerActionWhenDestroyed()
{
    InitializeProperties();
}

CBrickPlugInTriggerActionWhenDestroyed::~CBrickPlugInTriggerActionWhenDestroyed()
{
    DestroyProperties();
}

void CBrickPlugInTriggerActionWhenDestroyed::OnMessage(CMessage* pMessage)
{
    // There is no lockout or count, so a brick that hears this message repeatedly fires the action
    // each time.
    if (pMessage->GetType() == GetBrickDestroyedMessageType()) Fire(m_pAction);
}

void CBrickPlugInTriggerActionWhenDestroyed::DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext)
{
    DrawActionEditorInfo(m_pAction, pContext);
}

void CBrickPlugInTriggerActionWhenHit::DeclareProperties()
{
    using C = CBrickPlugInTriggerActionWhenHit;
    SGetClassInfo()->SetCategory("Trigger Action");
    DeclareAction<C>();
    ADD_PROPERTY(C,
                 JNEW CFloatProperty("Retrigger Disallow Time", "Seconds", JMEMBER_OFFSET(C, m_RetriggerDisallowTime),
                                     4, 0, EDIT_MODE_EDITABLE, 0.5f, nullptr, 0.0f, 1000000000.0f, 0.1f));
}

CBrickPlugInTriggerActionWhenHit::CBrickPlugInTriggerActionWhenHit()
{
    InitializeProperties();
}

CBrickPlugInTriggerActionWhenHit::~CBrickPlugInTriggerActionWhenHit()
{
    DestroyProperties();
}

void CBrickPlugInTriggerActionWhenHit::OnMessage(CMessage* pMessage)
{
    // A hit during the lockout is dropped and does not lengthen it. Without an action there is
    // neither a lockout nor a "Triggered" message.
    if (pMessage->GetType() != GetBrickHitByBallOrShotMessageType() || !m_pAction || m_RetriggerCountdown != 0) return;
    Fire(m_pAction);
    // The default 0.5 s becomes 30, so hits count again after 30 updates. A time of 0 gives no
    // lockout.
    m_RetriggerCountdown = SecondsToUpdates(m_RetriggerDisallowTime);
    if (m_pBrick)
    {
        // Sent after the countdown is set, so a hit that this message brings about already falls
        // within the lockout.
        CMessage Triggered(GetTriggeredMessageType());
        m_pBrick->SendMessage(&Triggered);
    }
}

void CBrickPlugInTriggerActionWhenHit::Update(CBrickPlugInUpdateContext*)
{
    // SecondsToUpdates does not return negative counts, so stepping down stops at 0.
    if (m_RetriggerCountdown != 0) --m_RetriggerCountdown;
}

void CBrickPlugInTriggerActionWhenHit::DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext)
{
    DrawActionEditorInfo(m_pAction, pContext);
}

void CBrickPlugInTriggerActionEveryXSeconds::DeclareProperties()
{
    using C = CBrickPlugInTriggerActionEveryXSeconds;
    SGetClassInfo()->SetCategory("Trigger Action");
    ADD_PROPERTY(C, JNEW CFloatProperty("Time To Wait", "Seconds", JMEMBER_OFFSET(C, m_TimeToWait), 4, 0,
                                        EDIT_MODE_EDITABLE, 2.0f, nullptr, 0.0f, 9999999.0f, 0.1f));
    DeclareAction<C>();
    CUintProperty* pLimit = JNEW CUintProperty("Repeat Limit", nullptr, JMEMBER_OFFSET(C, m_RepeatLimit), 4, 0,
                                               EDIT_MODE_EDITABLE, 1, nullptr, 1, 9999999);
    // 0 lies outside the range of 1 to 9999999 and is offered as a named choice instead.
    pLimit->AddNamedValue(0, "Unlimited");
    pLimit->SetHelpText("This is how many times to trigger the action before signaling done (to a "
                        "sequence/simultaneous block)This repeat limit will also cause it to stop triggering if it is "
                        "a root plug-in for a brickIf this value is 0, it will never stop/signal done");
    ADD_PROPERTY(C, pLimit);
}

CBrickPlugInTriggerActionEveryXSeconds::CBrickPlugInTriggerActionEveryXSeconds()
{
    InitializeProperties();
}

CBrickPlugInTriggerActionEveryXSeconds::~CBrickPlugInTriggerActionEveryXSeconds()
{
    DestroyProperties();
}

// Arms the timer afresh, also for another run. Until the first Start m_bFinished is 1, so Update
// would report done without firing.
void CBrickPlugInTriggerActionEveryXSeconds::Start(CBrickPlugInStartContext*)
{
    m_bFinished = 0;
    m_RepeatsLeft = m_RepeatLimit;
    m_TimeLeft = m_TimeToWait;
}

void CBrickPlugInTriggerActionEveryXSeconds::Update(CBrickPlugInUpdateContext* pContext)
{
    if (!m_bFinished)
    {
        m_TimeLeft -= kUpdateSeconds;
        // Written as a negation so that a time that is not a number also counts as run out. A wait
        // of 0 fires at every update.
        if (!(m_TimeLeft > 0.0f))
        {
            Fire(m_pAction);
            // With a limit of 3 the action fires with 3, 2 and 1 repeats left, and the third
            // firing ends it.
            if (m_RepeatsLeft > 1 || m_RepeatLimit == 0)
            {
                --m_RepeatsLeft; // wraps from 0 with no limit, which is harmless: only the limit ends it
                m_TimeLeft = m_TimeToWait;
            }
            else
            {
                m_bFinished = 1;
            }
        }
    }
    // Stands outside the block above so that done is reported in the update of the last firing and
    // in every later one.
    if (m_bFinished) pContext->m_bDone = 1;
}

void CBrickPlugInTriggerActionEveryXSeconds::GetDescription(CJString* pText, const char*)
{
    CJString Value;
    // A wait of 2.5 reads "Trigger Action Every 2.5 Sec."; with no wait the count matters instead,
    // so a limit of 3 reads "Trigger Action 3 Times."
    if (m_TimeToWait != 0.0f)
    {
        *pText = "Trigger Action Every X Sec.";
        Value.Format("%g", static_cast<double>(m_TimeToWait));
    }
    else
    {
        *pText = "Trigger Action X Times.";
        Value.Format("%d", static_cast<int>(m_RepeatLimit));
    }
    pText->ReplaceAll("X", Value);
}

void CBrickPlugInTriggerActionEveryXSeconds::DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext)
{
    DrawActionEditorInfo(m_pAction, pContext);
}
