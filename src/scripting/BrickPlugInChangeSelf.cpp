// The change-self plug-in of bricks.
#include "scripting/BrickPlugInChangeSelf.h"

#include "bricks/BrickBase.h"
#include "bricks/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <cmath>

IMPLEMENT_CLASS_INFO(CBrickPlugInChangeSelfAfterDelay, CBrickPlugIn, 1.0f)

CBrickPlugInChangeSelfAfterDelay* CBrickPlugInChangeSelfAfterDelay::Create(float Seconds, int StyleSheetIndex)
{
    CBrickPlugInChangeSelfAfterDelay* pPlugIn = JNEW CBrickPlugInChangeSelfAfterDelay;
    pPlugIn->m_StyleSheetIndex = StyleSheetIndex;
    const float Updates = std::round(Seconds * 60.0f);
    pPlugIn->m_UpdatesLeft = Updates > 0.0f ? (Updates < 1e9f ? static_cast<u32>(Updates) : 1000000000u) : 0u;
    return pPlugIn;
}

void CBrickPlugInChangeSelfAfterDelay::Update(CBrickPlugInUpdateContext*)
{
    if (m_UpdatesLeft > 0) --m_UpdatesLeft;
}

void CBrickPlugInChangeSelfAfterDelay::PostUpdate(CBrickPlugInPostUpdateContext* pContext)
{
    if (m_UpdatesLeft > 0 || !m_pBrick) return;
    CBrickBase* pOld = m_pBrick;
    CSprite* pOldSprite = pOld->GetSprite();
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pOldSprite || !pPlayfield || pOldSprite->m_pList != pPlayfield->m_pBricks || pOld->IsDestroyed()) return;
    CLayeredSprite* pNewSprite = CBrickStyleSheetArray::Instance()->CreateBrick(m_StyleSheetIndex);
    // A style sheet that makes no brick leaves the brick as it is, and this plug-in waits on harmlessly.
    if (!pNewSprite) return;
    CBrickBase* pNew = CBrickBase::GetBrick(pNewSprite);
    pNew->m_BrickPosition = pOld->m_BrickPosition;
    pNew->m_Name = pOld->m_Name;
    pNewSprite->SetPosition(pOldSprite->m_Position);
    pNewSprite->SetVisible((pOldSprite->m_Flags & SPRITE_FLAG_VISIBLE) != 0);
    pContext->m_bStop = 1;
    // Held directly by the brick's list, this plug-in leaves it and deletes itself; held deeper (inside a sequence),
    // it goes with the old brick.
    bool bInBrickList = false;
    for (u32 i = 0; i < pOld->m_PlugIns.m_PlugIns.GetNumItems(); ++i)
        bInBrickList = bInBrickList || pOld->m_PlugIns.m_PlugIns[i] == this;
    if (bInBrickList) pOld->m_PlugIns.RemovePlugIn(this);
    pPlayfield->m_pBricks->ReplaceSprite(pOldSprite, pNewSprite);
    // The old brick goes with its sprite; the sprite update that called in here stops touching it.
    delete pOldSprite;
    if (bInBrickList) delete this;
}
