// The power-up brick and its style sheet.
#include "bricks/BrickPowerup.h"

#include "game/BrickChoiceProperty.h"
#include "game/BrickInfo.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "math/Random.h"
#include "properties/ArrayProperty.h"
#include "properties/PropertyTypes.h"

#include <strings.h>

// Implements a brick that drops a power-up once, either when its destruction goes through or when
// a countdown started by an acid ball runs out. Both routes end in ReleasePowerUp, whose
// m_PowerUpReleased flag makes the second one do nothing. The forced and disallowed lists hold
// indexes into the power-up type array, filled from properties or from an older key. The style
// sheet adds only the link to the brick class and a filter on the records it accepts.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetPowerup, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPowerup, CBrickBasicDestructible, 1.0f)

namespace
{
const s32 kPowerUpRecord = 1;

// Declares one of the brick's s32 lists as an array property. Offset locates the list in
// CBrickPowerup, so the offsets of the array's own count, capacity and data members are added to
// it.
void AddTypeList(const char* Name, const char* ElementName, int Offset, const char* MemberName)
{
    using C = CBrickPowerup;
    using A = CArrayPOD<s32>;
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(Name, Offset + JMEMBER_OFFSET(A, m_NumItems), 4, 0,
                                                Offset + JMEMBER_OFFSET(A, m_NumAllocatedSlots), 4, 0,
                                                Offset + JMEMBER_OFFSET(A, m_pData), sizeof(void*), 0, Offset,
                                                sizeof(A), 0, MemberName, 1,
                                                JNEW CBrickChoiceProperty(ElementName, 0, 4, 0, GetPowerUpTypeArray(),
                                                                          EDIT_MODE_EDITABLE, nullptr, nullptr, 0),
                                                EDIT_MODE_EDITABLE, nullptr));
}
} // namespace

CClassInfo* CBrickStyleSheetPowerup::GetBrickClassInfo()
{
    return CBrickPowerup::SGetClassInfo();
}

bool CBrickStyleSheetPowerup::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    // Refusing comes before the base reads anything, so a rejected record leaves this style sheet
    // unchanged.
    if (pInfo->m_BrickType != kPowerUpRecord || pInfo->GetProblem().IsNotEmpty()) return false;
    CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
    return true;
}

void CBrickPowerup::DeclareProperties()
{
    using C = CBrickPowerup;
    AddTypeList("Forced Power-Ups", "Forced Power-Up", JMEMBER_OFFSET(C, m_PowerUpWhiteList), "m_PowerUpWhiteList");
    ADD_PROPERTY(C, JNEW CBoolProperty("Power-Ups/Disallowed Level Breakers",
                                       JMEMBER_OFFSET(C, m_bDisallowLevelBreakers), 4, 0, EDIT_MODE_EDITABLE, 0));
    AddTypeList("Power-Ups/Disallowed Power-Ups", "Power-Ups/Disallowed", JMEMBER_OFFSET(C, m_PowerUpBlackList),
                "m_PowerUpBlackList");
}

CBrickPowerup::CBrickPowerup()
{
    InitializeProperties();
}

CBrickPowerup::~CBrickPowerup()
{
    DestroyProperties();
}

void CBrickPowerup::ReleasePowerUp()
{
    if (m_PowerUpReleased) return;
    // Set before the drop, so a nested call returns at once. It also stays set when there is no
    // playfield or sprite, and the release is then used up.
    m_PowerUpReleased = 1;
    CArrayPOD<int> Forced, Excluded;
    // Index 0 and negative values mean no type: a list of 0, 5, -1 leaves just 5.
    for (u32 i = 0; i < m_PowerUpWhiteList.GetNumItems(); ++i)
        if (m_PowerUpWhiteList[i] > 0) Forced.Add(m_PowerUpWhiteList[i]);
    for (u32 i = 0; i < m_PowerUpBlackList.GetNumItems(); ++i)
        if (m_PowerUpBlackList[i] > 0) Excluded.Add(m_PowerUpBlackList[i]);
    // A type listed twice fills two slots and so has two chances. With nothing forced, 0 leaves
    // the choice to DropPowerUp.
    const int Type = Forced.GetNumItems() > 0 ? Forced[g_Random.GetRandom(Forced.GetNumItems())] : 0;
    if (CPlayfield* pPlayfield = GetPlayfield(); pPlayfield && GetSprite())
        pPlayfield->DropPowerUp(GetSprite(), Type, m_bDisallowLevelBreakers != 0, &Excluded);
}

void CBrickPowerup::StartAcidCountdown()
{
    if (m_AcidCountdown == 0) m_AcidCountdown = ACID_DELAY_UPDATES;
}

void CBrickPowerup::PreMotionUpdate()
{
    CBrickBasicDestructible::PreMotionUpdate();
    if (m_AcidCountdown == 0) return;
    if (--m_AcidCountdown == 0) ReleasePowerUp();
}

EBrickDestroyed CBrickPowerup::OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags)
{
    const EBrickDestroyed Result = CBrickBasicDestructible::OnDestroyed(pDestroyer, Flags);
    // A refused destruction must not cost the brick its power-up.
    if (Result != EBrickDestroyed::GoOn) return Result;
    if (GetSprite()) ReleasePowerUp();
    return EBrickDestroyed::GoOn;
}

void CBrickPowerup::ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream)
{
    if (!Name || strcasecmp(Name, "Which Power-up") != 0)
    {
        CBrickBasicDestructible::ReadCustomProperties(Name, Value, pStream);
        return;
    }
    const int Index = Value ? GetPowerUpTypeArray()->Find(Value, -1) : -1;
    // Rejects both -1, for a name not found, and entry 0.
    if (Index > 0) m_PowerUpWhiteList.Add(Index);
}
