// Building a round: the layout's bricks onto the playfield, its background theme (recorded into demos), the power-up
// weights and picks, and the automatic power-ups.
#include "rounds/BrickLayout.h"

#include "foundation/Log.h"
#include "game/BrickBase.h"
#include "game/GameHost.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "object/BlockReader.h"
#include "object/ClassInfo.h"
#include "object/NetworkMessageStream.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteHooks.h"
#include "sprites/SpriteList.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_set>

namespace
{
CBlockReaderFunction s_ApplyBackgroundThemeReader("!CBrickLayout::ApplyBackgroundThemeFromStream", 3,
                                                  &CBrickLayout::ApplyBackgroundThemeFromStream);

int CountSprites(const CSpriteList* pList)
{
    int Count = 0;
    for (const CSprite* pSprite = pList->pHead; pSprite; pSprite = pSprite->pNext)
        ++Count;
    return Count;
}

// Puts pBrick on a new sprite at the end of the brick list, hidden until laid unless the brick layer skips it.
// Content cannot run away: past the playfield's brick cap the brick is deleted and false answered.
bool PlaceBrick(CPlayfield* pPlayfield, CBrickBase* pBrick, bool bHide, int* pNumBricks)
{
    if (*pNumBricks >= CPlayfield::kMaxBrickSprites)
    {
        if (*pNumBricks == CPlayfield::kMaxBrickSprites)
            Log(ELogLevel::Warning, "The round holds more than %d bricks: the rest are left out",
                static_cast<int>(CPlayfield::kMaxBrickSprites));
        ++*pNumBricks;
        return false;
    }
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pBrick->AttachToSprite(pSprite);
    if (bHide && !pBrick->IsSkippedByBrickLayer()) pSprite->SetVisible(false);
    pPlayfield->m_pBricks->AddSprite(pSprite);
    ++*pNumBricks;
    return true;
}

// Takes the sprite's brick behaviour out of its chain without deleting it. The brick no longer owns the rest of
// the chain (which stays on the sprite) nor refers to the sprite.
void DetachBrick(CSprite* pSprite)
{
    CSpriteAI* pAI = pSprite->RemoveAI(CBrickBase::SGetClassInfo());
    if (!pAI) return;
    pAI->m_pNext = nullptr;
    static_cast<CBrickBase*>(pAI)->m_pSprite = nullptr;
}

// A type's weight and karma class; a missing type weighs 10 in the neutral class.
u32 TypeWeight(const CPowerUpBase* pType)
{
    return pType ? pType->m_OccurrenceFrequencyWeighting : 10;
}
u32 TypeKarma(const CPowerUpBase* pType)
{
    return pType ? static_cast<u32>(pType->GetKarmaType()) : 0;
}

bool IsInList(const CArrayPOD<u32>& List, u32 Value)
{
    for (u32 i = 0; i < List.GetNumItems(); ++i)
        if (List[i] == Value) return true;
    return false;
}

} // namespace

// ---- Building ---------------------------------------------------------------------------------------------------

void CBrickLayout::BuildPlayfield(bool HideBricksUntilLaid)
{
    RebuildPowerUpWeights();
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    DetachOwnBricks();
    pPlayfield->m_pBackgroundSprites->DeleteAllSprites();
    pPlayfield->m_pForegroundSprites->DeleteAllSprites();
    pPlayfield->m_pBricks->DeleteAllSprites();
    int NumBricks = 0;
    for (u32 i = 0; i < m_InitialBrickLayout.GetNumItems(); ++i)
    {
        const CBrickBase* pTemplate = m_InitialBrickLayout[i];
        if (!pTemplate) continue;
        CObject* pCopy = pTemplate->Clone(__FILE__, __LINE__);
        if (!pCopy) continue;
        if (!PlaceBrick(pPlayfield, static_cast<CBrickBase*>(pCopy), HideBricksUntilLaid, &NumBricks)) delete pCopy;
    }
    ApplyBackgroundTheme(m_BackgroundType, false);
}

void CBrickLayout::BuildPlayfieldForEditing(bool HideBricksUntilLaid)
{
    RebuildPowerUpWeights();
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    // The layout's own bricks may sit on the brick list from the last build: they are taken off before the sprites
    // go, so that deleting the sprites leaves them alive (copies from a playing build go with their sprites).
    DetachOwnBricks();
    pPlayfield->m_pBackgroundSprites->DeleteAllSprites();
    pPlayfield->m_pForegroundSprites->DeleteAllSprites();
    pPlayfield->m_pBricks->DeleteAllSprites();
    int NumBricks = 0;
    for (u32 i = 0; i < m_InitialBrickLayout.GetNumItems(); ++i)
        if (CBrickBase* pBrick = m_InitialBrickLayout[i])
            if (PlaceBrick(pPlayfield, pBrick, HideBricksUntilLaid, &NumBricks)) m_bOwnBricksPlaced = true;
    ApplyBackgroundTheme(m_BackgroundType, true);
}

void CBrickLayout::DetachOwnBricks()
{
    if (!m_bOwnBricksPlaced) return;
    m_bOwnBricksPlaced = false;
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    std::unordered_set<const CBrickBase*> Own;
    for (u32 i = 0; i < m_InitialBrickLayout.GetNumItems(); ++i)
        Own.insert(m_InitialBrickLayout[i]);
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite); pBrick && Own.count(pBrick))
        {
            DetachBrick(pSprite);
        }
}

void CBrickLayout::RemoveBrickAIs()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        DetachBrick(pSprite);
}

// ---- The background theme ---------------------------------------------------------------------------------------

void CBrickLayout::ApplyBackgroundTheme(int BackgroundIndex, bool BackgroundOnly)
{
    CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
    const bool bInList = BackgroundIndex >= 0 && static_cast<unsigned>(BackgroundIndex) < pList->GetNumItems();
    if (CNetworkMessageStream* pStream = GetSpriteRecordingStream(); pStream && bInList)
    {
        pStream->BeginBlock(&s_ApplyBackgroundThemeReader, 2);
        pStream->WriteListItemReference(BackgroundIndex, pList);
    }
    CBackgroundDefinition* pBackground = bInList ? pList->GetItem(BackgroundIndex) : nullptr;
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    pPlayfield->SetBackground(pBackground);
    if (BackgroundOnly || !pBackground) return;
    int NumBricks = CountSprites(pPlayfield->m_pBricks);
    for (u32 i = 0; i < pBackground->m_EveryLevelBricks.GetNumItems(); ++i)
    {
        const CObject* pTemplate = pBackground->m_EveryLevelBricks[i];
        // The engine's definition takes objects of any class; only bricks are laid.
        if (!pTemplate || !pTemplate->IsA(CBrickBase::SGetClassInfo())) continue;
        CObject* pCopy = pTemplate->Clone(__FILE__, __LINE__);
        if (!pCopy) continue;
        if (!PlaceBrick(pPlayfield, static_cast<CBrickBase*>(pCopy), true, &NumBricks)) delete pCopy;
    }
    const int DetailLevel = g_pGame ? g_pGame->GetBackgroundDetailLevel() : 0;
    pBackground->SpawnCreatures(pPlayfield->m_pForegroundSprites, pPlayfield->m_pBackgroundSprites, DetailLevel);
}

void CBrickLayout::ApplyBackgroundThemeFromStream(CNetworkMessageStream* pStream)
{
    // A demo is outside input: a background that cannot be found fails the playback, never the process.
    std::optional<CDataReadScope> Scope;
    if (!CDataReadScope::IsReading()) Scope.emplace("Demo");
    const int Index = pStream->ReadListItemReference(CBackgroundDefinitionList::Instance());
    if (Index < 0) return;
    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->DeleteAllSprites();
    ApplyBackgroundTheme(Index, false);
}

int CBrickLayout::FindBackgroundTheme(const char* Name)
{
    CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
    const CJString Wanted(Name ? Name : "");
    const int NumBackgrounds = static_cast<int>(pList->GetNumItems());
    for (int i = 0; i < NumBackgrounds; ++i)
        if (const CBackgroundDefinition* pBackground = pList->GetItem(i))
            if (pBackground->m_ThemeName.CompareNoCase(Wanted) == 0 ||
                pBackground->m_BackgroundName.CompareNoCase(Wanted) == 0)
                return i;
    return 0;
}

// ---- Power-ups ----------------------------------------------------------------------------------------------------

void CBrickLayout::RebuildPowerUpWeights()
{
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    const u32 NumTypes = pTypes->GetNumItems();
    while (m_PowerUpWeights.GetNumItems() < NumTypes)
        m_PowerUpWeights.Add(0);
    u64 Total[3] = {0, 0, 0};
    u64 Allowed[3] = {0, 0, 0};
    u64 Sum = 0;
    // A karma class outside the three counts as neutral.
    auto ClassOf = [](u32 Karma) { return Karma < 3 ? Karma : 0; };
    for (u32 t = 0; t < NumTypes; ++t)
    {
        const CPowerUpBase* pType = pTypes->GetItem(static_cast<int>(t));
        const u64 Weight = TypeWeight(pType);
        const u32 k = ClassOf(TypeKarma(pType));
        Total[k] += Weight;
        Sum += Weight;
        if (IsPowerUpAllowed(static_cast<int>(t))) Allowed[k] += Weight;
    }
    for (u32 t = 0; t < NumTypes; ++t)
    {
        unsigned Result = 0;
        const CPowerUpBase* pType = pTypes->GetItem(static_cast<int>(t));
        const u32 k = ClassOf(TypeKarma(pType));
        // Without an allowed weight in the class, or any weight at all, the share has no value: nothing falls.
        if (IsPowerUpAllowed(static_cast<int>(t)) && Allowed[k] != 0 && Sum != 0)
        {
            const float w = static_cast<float>(TypeWeight(pType));
            const float S = static_cast<float>(Sum);
            const float Share = S * (w / static_cast<float>(Allowed[k])) * (static_cast<float>(Total[k]) / S);
            const double Rounded = std::round(static_cast<double>(Share));
            Result = Rounded >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<unsigned>(Rounded);
        }
        m_PowerUpWeights[t] = Result;
    }
    if (m_AdditionalChanceOfExtraLife != 0)
    {
        const int ExtraBall = pTypes->Find("Extra Ball", -1);
        // The chance comes from a round file: without the type there is nothing to raise (a drop refuses to run
        // without it anyway).
        if (ExtraBall < 0)
            LogOnce(ELogLevel::Warning, "The power-up type \"Extra Ball\" is missing: the round's extra-life chance is "
                                        "ignored");
        else
        {
            const u64 Raised =
                static_cast<u64>(m_PowerUpWeights[static_cast<u32>(ExtraBall)]) + m_AdditionalChanceOfExtraLife;
            m_PowerUpWeights[static_cast<u32>(ExtraBall)] =
                Raised > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(Raised);
        }
    }
}

bool CBrickLayout::IsPowerUpAllowed(int TypeIndex) const
{
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    if (m_bDisallowAllLevelBreakers && TypeIndex >= 0 && static_cast<unsigned>(TypeIndex) < pTypes->GetNumItems())
        if (const CPowerUpBase* pType = pTypes->GetItem(TypeIndex); pType && pType->m_bIsALevelBreaker) return false;
    if (m_bDisallowAutomaticPowerUps && IsInList(m_AutomaticPowerUps, static_cast<u32>(TypeIndex))) return false;
    return !IsInList(m_PowerUpBlackList, static_cast<u32>(TypeIndex));
}

unsigned CBrickLayout::GetTotalPowerUpWeight() const
{
    // Saturating: the playfield draws a number below it.
    u64 Total = 0;
    for (u32 i = 1; i < m_PowerUpWeights.GetNumItems(); ++i)
        Total += m_PowerUpWeights[i];
    return Total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(Total);
}

int CBrickLayout::PickPowerUpByWeight(unsigned Value) const
{
    u64 Sum = 0;
    for (u32 i = 1; i < m_PowerUpWeights.GetNumItems(); ++i)
    {
        Sum += m_PowerUpWeights[i];
        if (Sum > Value) return static_cast<int>(i);
    }
    return 0;
}

int CBrickLayout::ActivateAutomaticPowerUps(CSprite* pShip)
{
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    int NumActivated = 0;
    for (u32 i = 0; i < m_AutomaticPowerUps.GetNumItems(); ++i)
    {
        const u32 Type = m_AutomaticPowerUps[i];
        if (Type == 0 || Type >= pTypes->GetNumItems()) continue;
        CPowerUpBase* pType = pTypes->GetItem(static_cast<int>(Type));
        if (!pType) continue;
        CPowerUpActivateInfo Info;
        Info.m_pShipSprite = pShip;
        Info.m_bQuiet = 1;
        pType->Activate(Info);
        ++NumActivated;
    }
    return NumActivated;
}
