// The change-self-after-delay plug-in.
#include "bricks/ChangeSelfPlugIn.h"

#include "game/BrickBase.h"
#include "game/BrickChoiceProperty.h"
#include "game/BrickStyleSheet.h"
#include "properties/PropertyTypes.h"
#include "sprites/LayeredSprite.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

IMPLEMENT_CLASS_INFO(CBrickPlugInChangeSelfAfterDelay, CBrickPlugIn, 1.0f)

namespace
{
// Takes pPlugIn out of whichever container of the tree below pNode holds it; true when found.
bool RemoveFromTree(CBrickPlugIn* pNode, CBrickPlugIn* pPlugIn)
{
    CArrayPOD<CBrickPlugIn*>* pChildren = nullptr;
    if (auto* pSimultaneous = DynamicCast<CBrickPlugInSimultaneous>(pNode))
        pChildren = &pSimultaneous->m_PlugIns;
    else if (auto* pSequence = DynamicCast<CBrickPlugInSequence>(pNode))
        pChildren = &pSequence->m_PlugIns;
    if (!pChildren) return false;
    for (u32 i = 0; i < pChildren->GetNumItems(); ++i)
    {
        if ((*pChildren)[i] == pPlugIn)
        {
            pChildren->RemoveAt(i);
            return true;
        }
        if ((*pChildren)[i] && RemoveFromTree((*pChildren)[i], pPlugIn)) return true;
    }
    return false;
}

// Plug-ins that cannot be made by name (added at run time, such as the acid ball's) were copied as empty slots.
void DropEmptySlots(CBrickPlugIn* pNode)
{
    CArrayPOD<CBrickPlugIn*>* pChildren = nullptr;
    if (auto* pSimultaneous = DynamicCast<CBrickPlugInSimultaneous>(pNode))
        pChildren = &pSimultaneous->m_PlugIns;
    else if (auto* pSequence = DynamicCast<CBrickPlugInSequence>(pNode))
        pChildren = &pSequence->m_PlugIns;
    if (!pChildren) return;
    for (u32 i = pChildren->GetNumItems(); i-- > 0;)
    {
        if (!(*pChildren)[i])
            pChildren->RemoveAt(i);
        else
            DropEmptySlots((*pChildren)[i]);
    }
}
} // namespace

void CBrickPlugInChangeSelfAfterDelay::DeclareProperties()
{
    using C = CBrickPlugInChangeSelfAfterDelay;
    SGetClassInfo()->SetCategory("Internal");
    SGetClassInfo()->SetHelpText("This plug-in is automatically added to a bricks during game play when a Change Area "
                                 "brick is destroyed.  It is not design to be manually applied to brick in the level "
                                 "editor.");
    ADD_PROPERTY(C, JNEW CUintProperty("Updates Until Change", "60ths of a second",
                                       JMEMBER_OFFSET(C, m_UpdatesUntilChange), 4, 0, EDIT_MODE_EDITABLE, 10, nullptr,
                                       0, 0));
    ADD_PROPERTY(C,
                 JNEW CBrickChoiceProperty("Change To Brick Style", JMEMBER_OFFSET(C, m_ChangeToBrickStyle), 4, 0,
                                           CBrickStyleSheetArray::Instance(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBrickPlugInChangeSelfAfterDelay::CBrickPlugInChangeSelfAfterDelay()
{
    InitializeProperties();
}

CBrickPlugInChangeSelfAfterDelay::~CBrickPlugInChangeSelfAfterDelay()
{
    DestroyProperties();
}

CBrickPlugInChangeSelfAfterDelay* CBrickPlugInChangeSelfAfterDelay::Create(float Seconds, int StyleSheetIndex)
{
    auto* pPlugIn = JNEW CBrickPlugInChangeSelfAfterDelay;
    pPlugIn->SetPropertiesToDefaults();
    pPlugIn->m_ChangeToBrickStyle = StyleSheetIndex;
    const float Updates = Seconds * 60.0f;
    // Tested before converting: a delay beyond the count's range, or not a number, must not make it undefined.
    if (!(Updates > 0.0f))
        pPlugIn->m_UpdatesUntilChange = 0;
    else if (Updates >= 4294967040.0f)
        pPlugIn->m_UpdatesUntilChange = 0xFFFFFFFFu;
    else
        pPlugIn->m_UpdatesUntilChange = static_cast<u32>(Updates + 0.5f);
    return pPlugIn;
}

void CBrickPlugInChangeSelfAfterDelay::Update(CBrickPlugInUpdateContext*)
{
    if (m_UpdatesUntilChange > 0) --m_UpdatesUntilChange;
}

void CBrickPlugInChangeSelfAfterDelay::PostUpdate(CBrickPlugInPostUpdateContext* pContext)
{
    if (m_UpdatesUntilChange != 0) return;
    CBrickBase* pBrick = m_pBrick;
    // Out of the container that actually holds it, wherever that is in its brick's tree: the copy then leaves it
    // out, and the old brick's deletion does not reach it. Held by anything else, it has no owner it could leave
    // and stays as it is.
    if (!pBrick || !RemoveFromTree(&pBrick->m_PlugIns, this)) return;
    // The containers above end their walk at the stop word: their lists changed, and may go with the brick.
    pContext->m_bStop = 1;
    ReplaceBrickWithStyle(pBrick, m_ChangeToBrickStyle);
    delete this;
}

bool CBrickPlugInChangeSelfAfterDelay::ReplaceBrickWithStyle(CBrickBase* pBrick, int StyleSheetIndex)
{
    CSprite* pOldSprite = pBrick->GetSprite();
    CSpriteList* pList = pOldSprite ? pOldSprite->m_pList : nullptr;
    if (!pList) return false;
    CLayeredSprite* pNewSprite = CBrickStyleSheetArray::Instance()->CreateBrick(StyleSheetIndex);
    CBrickBase* pNewBrick = CBrickBase::GetBrick(pNewSprite);
    if (!pNewBrick)
    {
        delete pNewSprite;
        return false;
    }
    pNewBrick->CopyFrom(pBrick);
    DropEmptySlots(&pNewBrick->m_PlugIns);
    // The copy brought the old style sheet.
    pNewBrick->SetStyleSheet(StyleSheetIndex);
    pNewSprite->SetPosition(pOldSprite->m_Position);
    pList->ReplaceSprite(pOldSprite, pNewSprite);
    // In the middle of its own update: the sprite's destructor tells the update, which then touches nothing more.
    delete pOldSprite;
    pNewBrick->m_PlugIns.SetBrick(pNewBrick);
    return true;
}
