// The background behaviour base and the sprite generator of background definitions.
#include "sprites/BackgroundSprite.h"

#include "object/ClassInfo.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

// Turns a generator's data into live sprites: the generator clones its prototype behaviour once
// per sprite, wraps each clone in a new layered sprite and appends it to the list its layer
// selects. GetAnimatedLayer serves the behaviours themselves when they advance their frames; it
// gives null for a sprite that is not layered, has no layer yet or shows no sequence, so callers
// must test the result.
CSpriteLayer* GetAnimatedLayer(CSprite* pSprite)
{
    auto* pLayered = dynamic_cast<CLayeredSprite*>(pSprite);
    if (!pLayered || pLayered->GetNumLayers() == 0) return nullptr;
    CSpriteLayer* pLayer = pLayered->GetLayer(0);
    return pLayer->m_pSequence ? pLayer : nullptr;
}

IMPLEMENT_ABSTRACT_CLASS_INFO(CSpriteAIBackground, CSpriteAI, 1.0f)
IMPLEMENT_CLASS_INFO(CBackgroundSpriteGenerator, CObject, 1.0f)

void CBackgroundSpriteGenerator::DeclareProperties()
{
    using C = CBackgroundSpriteGenerator;
    // Restricting the type to CSpriteAIBackground is what lets SpawnSprites cast the clone without
    // a check.
    ADD_PROPERTY(C, JNEW CPObjectProperty("Type", JMEMBER_OFFSET(C, m_pType), sizeof(void*), 0,
                                          CSpriteAIBackground::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
    ADD_PROPERTY(C, JNEW CUintProperty("Count", JMEMBER_OFFSET(C, m_Count), 4, 0, EDIT_MODE_EDITABLE, 0));
    CUintProperty* pLayer = JNEW CUintProperty("Layer", JMEMBER_OFFSET(C, m_Layer), 4, 0, EDIT_MODE_EDITABLE, 0);
    pLayer->AddNamedValue(BACKGROUND_LAYER_FOREGROUND_SPRITES, "Foreground Sprites");
    pLayer->AddNamedValue(BACKGROUND_LAYER_BACKGROUND_SPRITES, "Background Sprites");
    ADD_PROPERTY(C, pLayer);
}

CBackgroundSpriteGenerator::CBackgroundSpriteGenerator()
{
    InitializeProperties();
}

CBackgroundSpriteGenerator::~CBackgroundSpriteGenerator()
{
    DestroyProperties();
}

void CBackgroundSpriteGenerator::SpawnSprites(CSpriteList* pForegroundSprites, CSpriteList* pBackgroundSprites) const
{
    if (!m_pType) return;
    // Any layer value other than the background one, even an unknown number, selects the
    // foreground list.
    CSpriteList* pList = m_Layer == BACKGROUND_LAYER_BACKGROUND_SPRITES ? pBackgroundSprites : pForegroundSprites;
    if (!pList) return;
    for (u32 i = 0; i < m_Count; ++i)
    {
        // Each sprite needs its own clone because behaviours keep state per creature, such as a
        // countdown. A failed clone ends the loop; sprites already added stay.
        CObject* pClone = m_pType->Clone(__FILE__, __LINE__);
        if (!pClone) return;
        auto* pSprite = JNEW CLayeredSprite;
        pSprite->m_Flags |= SPRITE_FLAG_NOT_RECORDED;
        pSprite->AddAI(static_cast<CSpriteAI*>(pClone));
        pList->AddSprite(pSprite);
    }
}
