// The plug-in containers and the sequence-advance action.
#include "scripting/BrickPlugInContainers.h"

#include "bricks/BrickBase.h"
#include "foundation/VirtualArray.h"
#include "game/Playfield.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/ObjectProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"

// Lets one plug-in slot of a brick hold several plug-ins, and lets a script move a sequence on.
// The proxy passes each call to its children: SetBrick and DrawEditorInfo reach all of them, the
// other calls only the active ones. A sequence adds a current step, which moves on when an update
// comes back with m_bDone set or when an advance message arrives. The action at the end sends that
// message to the bricks it refers to and learns from the message's m_Word whether a sequence took
// it.
IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickPlugInProxy, CBrickPlugIn, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPlugInSequence, CBrickPlugInProxy, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPlugInSimultaneous, CBrickPlugInProxy, 1.0f)
IMPLEMENT_CLASS_INFO(CAdvanceToNextItemInSequence, CAction, 1.0f)

namespace
{
// The row of nulls ends the table. The name "Repeat Sequence" is also the default given in
// CBrickPlugInSequence::DeclareProperties, so the two have to change together.
const SCodeTableRow kWhenDoneRows[] = {{CBrickPlugInSequence::kRepeatSequence, "Repeat Sequence", nullptr},
                                       {CBrickPlugInSequence::kStop, "Stop", nullptr},
                                       {0, nullptr, nullptr}};

CCodeTableList& WhenDoneList()
{
    // Built on first use and kept from then on, because the "When Done" property holds its
    // address.
    static CCodeTableList s_List(kWhenDoneRows);
    return s_List;
}

CPropertyArrayProperty* NewPlugInArray(const char* Name, const char* ElementName, int Offset, int Size)
{
    // The offset is 0 because each array item is itself the pointer, with no record around it.
    CPObjectProperty* pElement = JNEW CPObjectProperty(ElementName, 0, sizeof(CObject*), 0,
                                                       CBrickPlugIn::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr);
    return NewArrayPODProperty<CBrickPlugIn*>(Name, Offset, Size, "m_PlugIns", pElement, EDIT_MODE_EDITABLE);
}
} // namespace

void CBrickPlugInProxy::DeclareProperties()
{
    SGetClassInfo()->SetCategory("Script");
}

void CBrickPlugInProxy::OnMessage(CMessage* pMessage)
{
    CBrickPlugIn::OnMessage(pMessage);
    for (u32 i = 0; i < GetNumActivePlugIns(); ++i)
        if (CBrickPlugIn* pPlugIn = GetActivePlugIn(i)) pPlugIn->OnMessage(pMessage);
}

// Goes to inactive children too, so a later step already knows its brick when AdvanceStep starts
// it.
void CBrickPlugInProxy::SetBrick(CBrickBase* pBrick)
{
    CBrickPlugIn::SetBrick(pBrick);
    for (u32 i = 0; i < GetNumPlugIns(); ++i)
        if (CBrickPlugIn* pPlugIn = GetPlugIn(i)) pPlugIn->SetBrick(pBrick);
}

// The children share one context, so m_bDone set by a single child is what the caller sees;
// nothing here clears it.
void CBrickPlugInProxy::Update(CBrickPlugInUpdateContext* pContext)
{
    CBrickPlugIn::Update(pContext);
    for (u32 i = 0; i < GetNumActivePlugIns(); ++i)
        if (CBrickPlugIn* pPlugIn = GetActivePlugIn(i)) pPlugIn->Update(pContext);
}

void CBrickPlugInProxy::Start(CBrickPlugInStartContext* pContext)
{
    CBrickPlugIn::Start(pContext);
    for (u32 i = 0; i < GetNumActivePlugIns(); ++i)
        if (CBrickPlugIn* pPlugIn = GetActivePlugIn(i)) pPlugIn->Start(pContext);
}

// The stop word lies in the caller's record, so it can still be read when a child such as
// CBrickPlugInChangeSelfAfterDelay has deleted the brick. The test has to come before the loop
// condition, which calls a method of this object.
void CBrickPlugInProxy::PostUpdate(CBrickPlugInPostUpdateContext* pContext)
{
    CBrickPlugIn::PostUpdate(pContext);
    for (u32 i = 0; i < GetNumActivePlugIns(); ++i)
    {
        if (CBrickPlugIn* pPlugIn = GetActivePlugIn(i)) pPlugIn->PostUpdate(pContext);
        // This container may be gone with its brick: touch nothing of it again.
        if (pContext->m_bStop) return;
    }
}

void CBrickPlugInProxy::DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext)
{
    CBrickPlugIn::DrawEditorInfo(pContext);
    for (u32 i = 0; i < GetNumPlugIns(); ++i)
        if (CBrickPlugIn* pPlugIn = GetPlugIn(i)) pPlugIn->DrawEditorInfo(pContext);
}

void CBrickPlugInProxy::Draw(CBrickPlugInDrawContext* pContext)
{
    CBrickPlugIn::Draw(pContext);
    for (u32 i = 0; i < GetNumActivePlugIns(); ++i)
        if (CBrickPlugIn* pPlugIn = GetActivePlugIn(i)) pPlugIn->Draw(pContext);
}

void CBrickPlugInSequence::DeclareProperties()
{
    using C = CBrickPlugInSequence;
    ADD_PROPERTY(C, NewPlugInArray("Steps", "Step", JMEMBER_OFFSET(C, m_PlugIns), JMEMBER_SIZE(C, m_PlugIns)));
    CUintProperty* pIndex =
        JNEW CUintProperty("Current Step Index", JMEMBER_OFFSET(C, m_CurrentStepIndex), 4, 0, EDIT_MODE_EDITABLE, 0);
    pIndex->SetHelpText("0 based");
    ADD_PROPERTY(C, pIndex);
    CListProperty* pWhenDone = JNEW CListProperty("When Done", JMEMBER_OFFSET(C, m_WhenDone), 4, 0, &WhenDoneList(),
                                                  EDIT_MODE_EDITABLE, "Repeat Sequence", nullptr, 0);
    // A damaged or newer file's unknown choice must not fail the whole round.
    pWhenDone->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pWhenDone);
}

CBrickPlugInSequence::CBrickPlugInSequence()
{
    InitializeProperties();
}

CBrickPlugInSequence::~CBrickPlugInSequence()
{
    DestroyProperties();
}

void CBrickPlugInSequence::Start(CBrickPlugInStartContext* pContext)
{
    // Reset before the call is passed on, so a sequence that is started again, for instance as a
    // step of a repeating one, begins at its first step.
    m_CurrentStepIndex = 0;
    CBrickPlugInProxy::Start(pContext);
}

// m_bDone has two meanings here. After the proxy's update it says that the step is done, and it is
// cleared so that an outer container doesn't take this for the end of the whole sequence. It is
// set again only when the index is past the end: with three steps and "Stop", finishing step 2
// makes the index 3 and reports done, while "Repeat Sequence" goes back to 0 and doesn't. An empty
// sequence reports done at every update.
void CBrickPlugInSequence::Update(CBrickPlugInUpdateContext* pContext)
{
    CBrickPlugInProxy::Update(pContext);
    if (pContext->m_bDone)
    {
        pContext->m_bDone = 0;
        AdvanceStep();
    }
    if (m_CurrentStepIndex >= m_PlugIns.GetNumItems()) pContext->m_bDone = 1;
}

void CBrickPlugInSequence::AdvanceStep()
{
    // Saturates rather than wraps: advance messages to a finished "Stop" sequence only move it further past the end.
    if (m_CurrentStepIndex != 0xFFFFFFFFu) ++m_CurrentStepIndex;
    // Only "Repeat Sequence" starts over: a code a damaged file holds stops the sequence like "Stop".
    if (m_CurrentStepIndex >= m_PlugIns.GetNumItems() && m_WhenDone == kRepeatSequence) m_CurrentStepIndex = 0;
    // The new step is started at once, also when a sequence of one step repeats and comes back to
    // the same plug-in. An empty slot becomes current without a start.
    if (m_CurrentStepIndex < m_PlugIns.GetNumItems() && m_PlugIns[m_CurrentStepIndex])
    {
        CBrickPlugInStartContext Start;
        m_PlugIns[m_CurrentStepIndex]->Start(&Start);
    }
}

// Children get the message first and m_Word marks it as taken, so one message advances a single
// sequence. If the current step is itself a sequence, the inner one advances and sets the word to
// 1, and the outer one stays where it is.
void CBrickPlugInSequence::OnMessage(CMessage* pMessage)
{
    CBrickPlugInProxy::OnMessage(pMessage);
    if (pMessage->GetType() == GetAdvanceToNextItemInSequenceMessageType() && pMessage->m_Word == 0)
    {
        AdvanceStep();
        pMessage->m_Word = 1;
    }
}

void CBrickPlugInSimultaneous::DeclareProperties()
{
    using C = CBrickPlugInSimultaneous;
    ADD_PROPERTY(C, NewPlugInArray("Simultaneous PlugIns", "Simultaneous PlugIn", JMEMBER_OFFSET(C, m_PlugIns),
                                   JMEMBER_SIZE(C, m_PlugIns)));
}

CBrickPlugInSimultaneous::CBrickPlugInSimultaneous()
{
    InitializeProperties();
}

CBrickPlugInSimultaneous::~CBrickPlugInSimultaneous()
{
    DestroyProperties();
}

// A null entry is stored as an empty slot, which the proxy's loops skip.
void CBrickPlugInSimultaneous::AddPlugIn(CBrickPlugIn* pPlugIn)
{
    m_PlugIns.Add(pPlugIn);
    if (pPlugIn) pPlugIn->SetBrick(m_pBrick);
}

// Takes out the first match without deleting it: CBrickPlugInChangeSelfAfterDelay removes itself
// this way and then deletes itself. An unknown plug-in changes nothing.
void CBrickPlugInSimultaneous::RemovePlugIn(CBrickPlugIn* pPlugIn)
{
    for (u32 i = 0; i < m_PlugIns.GetNumItems(); ++i)
        if (m_PlugIns[i] == pPlugIn)
        {
            m_PlugIns.RemoveAt(i);
            return;
        }
}

// Replaces the whole content. A simultaneous group is dissolved, its entries moving in directly,
// but only one level deep; any other plug-in, a sequence included, becomes the single entry. The
// brick isn't handed on here as it is in AddPlugIn; that takes a SetBrick on this container.
void CBrickPlugInSimultaneous::SetPlugIns(CBrickPlugIn* pPlugIn)
{
    m_PlugIns.DeleteAll();
    if (CBrickPlugInSimultaneous* pGroup = DynamicCast<CBrickPlugInSimultaneous>(pPlugIn))
    {
        for (u32 i = 0; i < pGroup->m_PlugIns.GetNumItems(); ++i)
            m_PlugIns.Add(pGroup->m_PlugIns[i]);
        // The entries now belong to this list, so the group has to forget them before its
        // destructor runs.
        pGroup->m_PlugIns.m_NumItems = 0;
        delete pGroup;
    }
    else
    {
        m_PlugIns.Add(pPlugIn);
    }
}

void CAdvanceToNextItemInSequence::DeclareProperties()
{
    using C = CAdvanceToNextItemInSequence;
    // The reference is a member held in place, not a pointer, hence the object property with the
    // member's own size.
    ADD_PROPERTY(C, JNEW CObjectProperty("Brick With Sequence", JMEMBER_OFFSET(C, m_BrickWithSequence),
                                         JMEMBER_SIZE(C, m_BrickWithSequence), 0,
                                         CScriptReferenceToTarget::SGetClassInfo(), EDIT_MODE_EDITABLE));
}

CAdvanceToNextItemInSequence::CAdvanceToNextItemInSequence()
{
    InitializeProperties();
}

CAdvanceToNextItemInSequence::~CAdvanceToNextItemInSequence()
{
    DestroyProperties();
}

// *pHandled is only ever raised to 1, so without a playfield, a matching brick or a sequence that
// advances it keeps the caller's value.
void CAdvanceToNextItemInSequence::DoExecute(u32* pHandled)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    CArrayPOD<CBrickBase*> Bricks;
    pPlayfield->FindBricksByReference(&m_BrickWithSequence, Bricks);
    for (u32 i = 0; i < Bricks.GetNumItems(); ++i)
    {
        // Each brick needs a message of its own: a word set by the first brick would keep the
        // sequences of the next ones from advancing.
        CMessage Advance(GetAdvanceToNextItemInSequenceMessageType());
        Bricks[i]->SendMessage(&Advance);
        if (Advance.m_Word) *pHandled = 1;
    }
}
