// The test brick kind, test plug-in and test action.
#include "support/ScriptTestKinds.h"

#include "game/Playfield.h"
#include "properties/JStringProperty.h"
#include "properties/PropertyTypes.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

// Supplies a brick, a plug-in and an action that append to one shared log as they are called, so a
// test can check the order of calls across objects. What they answer comes from plain members that
// the test sets beforehand. The log lasts for the whole run and nothing here empties it, so
// earlier entries stay until a test clears them.
IMPLEMENT_CLASS_INFO(CTestBrickKind, CBrickBase, 1.0f)
IMPLEMENT_CLASS_INFO(CTestPlugIn, CBrickPlugIn, 1.0f)
IMPLEMENT_CLASS_INFO(CTestAction, CAction, 1.0f)

std::vector<std::string>& ScriptTestLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

EBrickHit CTestBrickKind::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&)
{
    ScriptTestLog().push_back("kind hit");
    return m_HitAnswer;
}

EBrickDestroyed CTestBrickKind::OnDestroyed(CHitterOfBricks*, u32)
{
    ScriptTestLog().push_back("kind destroyed");
    return m_DestroyAnswer;
}

void CTestPlugIn::DeclareProperties()
{
    using C = CTestPlugIn;
    // Properties reach their members by byte offset and size; the 4 given to the integers below is
    // the size of an s32.
    ADD_PROPERTY(
        C, JNEW CJStringProperty("Id", JMEMBER_OFFSET(C, m_Id), JMEMBER_SIZE(C, m_Id), 0, EDIT_MODE_EDITABLE, ""));
    ADD_PROPERTY(C, JNEW CIntProperty("Done After", JMEMBER_OFFSET(C, m_DoneAfter), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("Stop", JMEMBER_OFFSET(C, m_bStop), 4, 0, EDIT_MODE_EDITABLE, 0));
}

CTestPlugIn::CTestPlugIn()
{
    InitializeProperties();
}

CTestPlugIn::~CTestPlugIn()
{
    DestroyProperties();
}

void CTestPlugIn::OnMessage(CMessage* pMessage)
{
    const char* pName = CMessage::GetMessageTypeName(pMessage->GetType());
    ScriptTestLog().push_back(std::string(m_Id.GetpChars()) + " message " + (pName ? pName : "?"));
}

void CTestPlugIn::Update(CBrickPlugInUpdateContext* pContext)
{
    ++m_NumUpdates;
    ++m_NumUpdatesSinceStart;
    ScriptTestLog().push_back(std::string(m_Id.GetpChars()) + " update");
    // Start resets only the count since the start, while m_NumUpdates runs on. With m_DoneAfter at
    // 3, the third update after a start reports done, and so does each later one until the next
    // start.
    if (m_DoneAfter > 0 && m_NumUpdatesSinceStart >= m_DoneAfter) pContext->m_bDone = 1;
}

void CTestPlugIn::Start(CBrickPlugInStartContext*)
{
    ++m_NumStarts;
    m_NumUpdatesSinceStart = 0;
    ScriptTestLog().push_back(std::string(m_Id.GetpChars()) + " start");
}

void CTestPlugIn::PostUpdate(CBrickPlugInPostUpdateContext* pContext)
{
    ++m_NumPostUpdates;
    ScriptTestLog().push_back(std::string(m_Id.GetpChars()) + " post");
    // The stop word is only ever set here, never cleared, so a plug-in without m_bStop leaves
    // another's request standing.
    if (m_bStop) pContext->m_bStop = 1;
}

void CTestAction::DeclareProperties()
{
    using C = CTestAction;
    ADD_PROPERTY(
        C, JNEW CJStringProperty("Id", JMEMBER_OFFSET(C, m_Id), JMEMBER_SIZE(C, m_Id), 0, EDIT_MODE_EDITABLE, ""));
}

CTestAction::CTestAction()
{
    InitializeProperties();
}

CTestAction::~CTestAction()
{
    DestroyProperties();
}

void CTestAction::DoExecute(u32* pHandled)
{
    ++m_NumExecutions;
    // Keeps the deepest nesting met so far, which shows a test whether the action ran inside
    // itself.
    if (static_cast<s32>(m_ExecuteDepth) > m_MaxDepthSeen) m_MaxDepthSeen = static_cast<s32>(m_ExecuteDepth);
    ScriptTestLog().push_back(m_Id.GetpChars());
    // The Id is logged before the nested action runs, so the outer entry precedes the inner one.
    // The same pHandled is passed on, so both write to one flag.
    if (m_pThen) m_pThen->Execute(pHandled);
}

// The playfield must already have its brick list. The name and position are set before the brick
// is attached, and the sprite joins the list last, complete with its brick.
CTestBrickKind* AddTestBrick(CPlayfield* pPlayfield, const char* Name, const CFPoint& Position)
{
    CTestBrickKind* pBrick = JNEW CTestBrickKind;
    pBrick->m_Name = Name;
    pBrick->m_BrickPosition = Position;
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pBrick->AttachToSprite(pSprite);
    pPlayfield->m_pBricks->AddSprite(pSprite);
    return pBrick;
}
