// The wait plug-ins.
#include "scripting/WaitPlugIns.h"

#include "foundation/StringUtil.h"
#include "game/Playfield.h"
#include "properties/ObjectProperty.h"
#include "properties/TemplateValueProperty.h"
#include "scripting/PlugInTime.h"

// Holds back completion until a time has run out or a brick can no longer be found. Both classes
// report by setting m_bDone in Update and go on doing so while the condition holds. The timed one
// needs Start first, which loads the time that Update counts down; the other stores no progress
// and looks its brick up at every update.
IMPLEMENT_CLASS_INFO(CBrickPlugInWaitXSeconds, CBrickPlugIn, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPlugInWaitForBrickToBeDestroyed, CBrickPlugIn, 1.0f)

void CBrickPlugInWaitXSeconds::DeclareProperties()
{
    using C = CBrickPlugInWaitXSeconds;
    SGetClassInfo()->AddAlternativeName("CBrickPlugInWait");
    ADD_PROPERTY(C, JNEW CFloatProperty("Time To Wait", "Seconds", JMEMBER_OFFSET(C, m_TimeToWait), 4, 0,
                                        EDIT_MODE_EDITABLE, 2.0f, nullptr, 0.0f, 9999999.0f, 0.1f));
}

CBrickPlugInWaitXSeconds::CBrickPlugInWaitXSeconds()
{
    InitializeProperties();
}

CBrickPlugInWaitXSeconds::~CBrickPlugInWaitXSeconds()
{
    DestroyProperties();
}

void CBrickPlugInWaitXSeconds::Start(CBrickPlugInStartContext*)
{
    // A time that could never run out (not a number, infinite) is done at once, as a time of 0 is.
    m_TimeLeft = SafePlugInSeconds(m_TimeToWait, 0.0f);
}

void CBrickPlugInWaitXSeconds::Update(CBrickPlugInUpdateContext* pContext)
{
    // Subtracting before the test makes a wait of 0 finish at the first update.
    m_TimeLeft -= kPlugInUpdateSeconds;
    if (!(m_TimeLeft > 0.0f)) pContext->m_bDone = 1;
}

void CBrickPlugInWaitXSeconds::GetDescription(CJString* pText, const char*)
{
    *pText = "Wait X Seconds";
    // A wait of 0 keeps the general text with its X; 2.5 gives "Wait 2.5 Seconds".
    if (m_TimeToWait == 0.0f) return;
    CJString Value;
    Value.Format("%g", static_cast<double>(m_TimeToWait));
    pText->ReplaceAll("X", Value);
}

void CBrickPlugInWaitForBrickToBeDestroyed::DeclareProperties()
{
    using C = CBrickPlugInWaitForBrickToBeDestroyed;
    ADD_PROPERTY(C, JNEW CObjectProperty("Trigger Brick", JMEMBER_OFFSET(C, m_TriggerBrick),
                                         JMEMBER_SIZE(C, m_TriggerBrick), 0, CScriptReferenceToTarget::SGetClassInfo(),
                                         EDIT_MODE_EDITABLE));
}

CBrickPlugInWaitForBrickToBeDestroyed::CBrickPlugInWaitForBrickToBeDestroyed()
{
    InitializeProperties();
}

CBrickPlugInWaitForBrickToBeDestroyed::~CBrickPlugInWaitForBrickToBeDestroyed()
{
    DestroyProperties();
}

void CBrickPlugInWaitForBrickToBeDestroyed::Update(CBrickPlugInUpdateContext* pContext)
{
    CPlayfield* pPlayfield = GetPlayfield();
    // The lookup cannot tell a destroyed brick from one that was never there, so either ends the
    // wait, as does having no playfield.
    if (!pPlayfield || !pPlayfield->FindBrick(&m_TriggerBrick)) pContext->m_bDone = 1;
}

void CBrickPlugInWaitForBrickToBeDestroyed::ReadCustomProperties(const char* Name, const char* Value,
                                                                 CObjectStream* pStream)
{
    // Takes a bare name under its own key, in any letter case, and puts it into the reference that
    // "Trigger Brick" otherwise holds. Other keys go to the base class.
    if (StrICmp(Name, "Trigger Brick Name") == 0)
    {
        m_TriggerBrick.m_Name = Value;
        return;
    }
    CBrickPlugIn::ReadCustomProperties(Name, Value, pStream);
}
