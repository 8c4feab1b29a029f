// The stand-in layout, round list and round set.
#include "rounds/BrickLayout.h"

#include "game/Playfield.h"
#include "properties/JStringProperty.h"
#include "properties/PropertyTypes.h"
#include "sprites/SpriteList.h"

IMPLEMENT_CLASS_INFO(CBrickLayout, CObject, 1.0f)

void CBrickLayout::DeclareProperties()
{
    using C = CBrickLayout;
    ADD_PROPERTY(C,
                 JNEW CJStringProperty("Display Name", JMEMBER_OFFSET(C, m_DisplayName), 0, 0, EDIT_MODE_EDITABLE, ""));
    ADD_PROPERTY(C, JNEW CIntProperty("Power-Ups/Additional Chance Of Getting Conditional Extra Life",
                                      JMEMBER_OFFSET(C, m_AdditionalChanceOfExtraLife), 4, 0, EDIT_MODE_EDITABLE, 0));
}

CBrickLayout::CBrickLayout()
{
    InitializeProperties();
}

CBrickLayout::~CBrickLayout()
{
    DestroyProperties();
}

void CBrickLayout::BuildPlayfield(bool)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    pPlayfield->m_pForegroundSprites->DeleteAllSprites();
    pPlayfield->m_pBackgroundSprites->DeleteAllSprites();
    pPlayfield->m_pBricks->DeleteAllSprites();
}

unsigned CBrickLayout::GetTotalPowerUpWeight() const
{
    unsigned Total = 0;
    for (u32 i = 1; i < m_PowerUpWeights.GetNumItems(); ++i)
        Total += m_PowerUpWeights[i];
    return Total;
}

int CBrickLayout::PickPowerUpByWeight(unsigned R) const
{
    unsigned Sum = 0;
    for (u32 i = 1; i < m_PowerUpWeights.GetNumItems(); ++i)
    {
        Sum += m_PowerUpWeights[i];
        if (Sum > R) return static_cast<int>(i);
    }
    return 0;
}

CRoundList* GetRoundList()
{
    static CRoundList s_List;
    return &s_List;
}

CRoundSet* GetCurrentRoundSet()
{
    static CRoundSet s_Set;
    return &s_Set;
}
